/*
 * Turns each decoded measurement into stored rows in three tables: the measurement row first, then
 * its values in vector order, then the optional health-check row. Each add method follows the same
 * steps on its table: open it if needed, append a record, set the fields the row carries, and
 * post. The sink sets no key itself. The MID already in each row is what links the three tables,
 * so the decoder must have filled it. The only state is the three table references, shared by
 * every call.
 */
#include "acquisition/measurements/MeasurementStoreSink.h"

#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/Table.h"
#include "acquisition/store/TableOps.h"

#include <QVariant>

namespace fluxport::acquisition {

using store::TableOf;
using store::schema::Hcheck;
using store::schema::Messung;
using store::schema::Messwert;

// Binds the three tables by reference and copies nothing, so every later row goes into the
// caller's tables.
MeasurementStoreSink::MeasurementStoreSink(TableOf<Messung>& TableMess, TableOf<Messwert>& TableMW,
                                           TableOf<Hcheck>& TableHCheck)
    : m_mess(TableMess)
    , m_mw(TableMW)
    , m_hcheck(TableHCheck)
{}

// Delegates with the three tables the scratch set holds, so both constructors behave the same.
MeasurementStoreSink::MeasurementStoreSink(store::ScratchTables& tables)
    : MeasurementStoreSink(tables.TableMess, tables.TableMW, tables.TableHCheck)
{}

void MeasurementStoreSink::addMeasurement(const DecodedMeasurement& m)
{
    // The measurement row is written before its values, so a store failure on a value leaves the
    // measurement row posted without its later values.
    addMessung(m.messung);
    for (const MesswertRow& row : m.messwerte)
        addMesswert(row);
    // A measurement without a health check writes no Hcheck row at all, not an empty one.
    if (m.hcheck)
        addHcheck(*m.hcheck);
}

void MeasurementStoreSink::addMessung(const MessungRow& row)
{
    // Called on every row rather than once in the constructor, so a table closed between
    // measurements is reopened before the append.
    store::TableOpen(m_mess);
    TableOf<Messung>& t = m_mess;
    // Fields set between append and post belong to the new record; post stores it, and any field
    // left unset stays null.
    t.append();
    t.field(Messung::MID).setInteger(row.MID);
    t.field(Messung::Messart).setInteger(row.Messart);
    t.field(Messung::Version).setInteger(row.Version);
    t.field(Messung::Bezeichnung).setText(row.Bezeichnung);
    // The store keeps the wall-clock date and time, whatever the time spec.
    t.field(Messung::Zeit).setDateTime(row.Zeit);
    t.field(Messung::KndNr).setText(row.KndNr);
    t.field(Messung::ANr).setText(row.ANr);
    t.field(Messung::PrNr).setText(row.PrNr);
    t.post();
}

void MeasurementStoreSink::addMesswert(const MesswertRow& row)
{
    store::TableOpen(m_mw);
    TableOf<Messwert>& t = m_mw;
    t.append();
    t.field(Messwert::MID).setInteger(row.MID);
    t.field(Messwert::Nr).setInteger(row.Nr);
    t.field(Messwert::Bezeichnung).setText(row.Bezeichnung);
    t.field(Messwert::Wert).setText(row.Wert);
    t.field(Messwert::Einheit).setText(row.Einheit);
    // An empty optional skips the setter, so the field stays null rather than becoming 0.
    if (row.Dez)
        t.field(Messwert::Dez).setInteger(*row.Dez);
    t.field(Messwert::Drucken).setBoolean(row.Drucken);
    t.post();
}

void MeasurementStoreSink::addHcheck(const HcheckRow& row)
{
    store::TableOpen(m_hcheck);
    TableOf<Hcheck>& t = m_hcheck;
    t.append();
    t.field(Hcheck::MID).setInteger(row.MID);
    t.field(Hcheck::datum).setValue(QVariant(row.datum));
    // With hasValues false, none of the scores or results below are set, and the row keeps only
    // MID and datum.
    if (row.hasValues) {
        t.field(Hcheck::psumme1).setInteger(row.psumme1);
        t.field(Hcheck::psumme2).setInteger(row.psumme2);
        t.field(Hcheck::psumme3).setInteger(row.psumme3);
        t.field(Hcheck::psumme).setInteger(row.psumme);
        t.field(Hcheck::pqa).setInteger(row.pqa);
        t.field(Hcheck::pof).setInteger(row.pof);
        t.field(Hcheck::pvl).setInteger(row.pvl);
        t.field(Hcheck::pbrennwert).setInteger(row.pbrennwert);
        t.field(Hcheck::pkesseldim).setInteger(row.pkesseldim);
        t.field(Hcheck::pkesselregelung).setInteger(row.pkesselregelung);
        t.field(Hcheck::phydrab).setInteger(row.phydrab);
        t.field(Hcheck::ppumpe).setInteger(row.ppumpe);
        t.field(Hcheck::prohrdaemm).setInteger(row.prohrdaemm);
        t.field(Hcheck::pheizventil).setInteger(row.pheizventil);
        t.field(Hcheck::pfussb).setInteger(row.pfussb);
        t.field(Hcheck::resqa).setFloat(row.resqa);
        t.field(Hcheck::resof).setFloat(row.resof);
        t.field(Hcheck::resvl).setFloat(row.resvl);
        t.field(Hcheck::resbrennwert).setInteger(row.resbrennwert);
        t.field(Hcheck::reskessldim).setInteger(row.reskessldim);
        t.field(Hcheck::reskesselregelung).setInteger(row.reskesselregelung);
        t.field(Hcheck::resphdrab).setInteger(row.resphdrab);
        t.field(Hcheck::respumpe).setInteger(row.respumpe);
        t.field(Hcheck::resrohrdaemm).setInteger(row.resrohrdaemm);
        t.field(Hcheck::resheizventil).setInteger(row.resheizventil);
        t.field(Hcheck::resfussb).setInteger(row.resfussb);
        t.field(Hcheck::zheizventil).setBoolean(row.zheizventil);
        t.field(Hcheck::zregelung).setBoolean(row.zregelung);
    }
    // Posted whether or not values were set, so every health check in a measurement leaves exactly
    // one row.
    t.post();
}

} // namespace fluxport::acquisition
