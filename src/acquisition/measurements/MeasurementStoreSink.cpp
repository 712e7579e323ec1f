#include "acquisition/measurements/MeasurementStoreSink.h"

#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/Table.h"
#include "acquisition/store/TableOps.h"

#include <QVariant>

namespace fluxport::acquisition {

using store::Table;

MeasurementStoreSink::MeasurementStoreSink(Table& TableMess, Table& TableMW, Table& TableHCheck)
    : m_mess(TableMess)
    , m_mw(TableMW)
    , m_hcheck(TableHCheck)
    , m_messFields{&TableMess.field("MID"),     &TableMess.field("Messart"),
                   &TableMess.field("Version"), &TableMess.field("Bezeichnung"),
                   &TableMess.field("Zeit"),    &TableMess.field("KndNr"),
                   &TableMess.field("ANr"),     &TableMess.field("PrNr")}
    , m_mwFields{&TableMW.field("MID"),    &TableMW.field("Nr"),      &TableMW.field("Bezeichnung"),
                 &TableMW.field("Wert"),   &TableMW.field("Einheit"), &TableMW.field("Dez"),
                 &TableMW.field("Drucken")}
{}

MeasurementStoreSink::MeasurementStoreSink(store::ScratchTables& tables)
    : MeasurementStoreSink(tables.TableMess, tables.TableMW, tables.TableHCheck)
{}

void MeasurementStoreSink::addMeasurement(const DecodedMeasurement& m)
{
    addMessung(m.messung);
    for (const MesswertRow& row : m.messwerte)
        addMesswert(row);
    if (m.hcheck)
        addHcheck(*m.hcheck);
}

void MeasurementStoreSink::addMessung(const MessungRow& row)
{
    store::TableOpen(m_mess);
    m_mess.append();
    const MessungFields& f = m_messFields;
    f.MID->setInteger(row.MID);
    f.Messart->setInteger(row.Messart);
    f.Version->setInteger(row.Version);
    f.Bezeichnung->setText(row.Bezeichnung);
    // The store keeps the wall-clock date and time, whatever the time spec.
    f.Zeit->setDateTime(row.Zeit);
    f.KndNr->setText(row.KndNr);
    f.ANr->setText(row.ANr);
    f.PrNr->setText(row.PrNr);
    m_mess.post();
}

void MeasurementStoreSink::addMesswert(const MesswertRow& row)
{
    store::TableOpen(m_mw);
    m_mw.append();
    const MesswertFields& f = m_mwFields;
    f.MID->setInteger(row.MID);
    f.Nr->setInteger(row.Nr);
    f.Bezeichnung->setText(row.Bezeichnung);
    f.Wert->setText(row.Wert);
    f.Einheit->setText(row.Einheit);
    if (row.Dez)
        f.Dez->setInteger(*row.Dez);
    f.Drucken->setBoolean(row.Drucken);
    m_mw.post();
}

void MeasurementStoreSink::addHcheck(const HcheckRow& row)
{
    store::TableOpen(m_hcheck);
    Table& t = m_hcheck;
    t.append();
    t.field("MID").setInteger(row.MID);
    t.field("datum").setValue(QVariant(row.datum));
    if (row.hasValues) {
        t.field("psumme1").setInteger(row.psumme1);
        t.field("psumme2").setInteger(row.psumme2);
        t.field("psumme3").setInteger(row.psumme3);
        t.field("psumme").setInteger(row.psumme);
        t.field("pqa").setInteger(row.pqa);
        t.field("pof").setInteger(row.pof);
        t.field("pvl").setInteger(row.pvl);
        t.field("pbrennwert").setInteger(row.pbrennwert);
        t.field("pkesseldim").setInteger(row.pkesseldim);
        t.field("pkesselregelung").setInteger(row.pkesselregelung);
        t.field("phydrab").setInteger(row.phydrab);
        t.field("ppumpe").setInteger(row.ppumpe);
        t.field("prohrdaemm").setInteger(row.prohrdaemm);
        t.field("pheizventil").setInteger(row.pheizventil);
        t.field("pfussb").setInteger(row.pfussb);
        t.field("resqa").setFloat(row.resqa);
        t.field("resof").setFloat(row.resof);
        t.field("resvl").setFloat(row.resvl);
        t.field("resbrennwert").setInteger(row.resbrennwert);
        t.field("reskessldim").setInteger(row.reskessldim);
        t.field("reskesselregelung").setInteger(row.reskesselregelung);
        t.field("resphdrab").setInteger(row.resphdrab);
        t.field("respumpe").setInteger(row.respumpe);
        t.field("resrohrdaemm").setInteger(row.resrohrdaemm);
        t.field("resheizventil").setInteger(row.resheizventil);
        t.field("resfussb").setInteger(row.resfussb);
        t.field("zheizventil").setBoolean(row.zheizventil);
        t.field("zregelung").setBoolean(row.zregelung);
    }
    t.post();
}

} // namespace fluxport::acquisition
