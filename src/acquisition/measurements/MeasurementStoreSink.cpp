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
    m_mess.field("MID").setInteger(row.MID);
    m_mess.field("Messart").setInteger(row.Messart);
    m_mess.field("Version").setInteger(row.Version);
    m_mess.field("Bezeichnung").setText(row.Bezeichnung);
    // The store keeps the wall-clock date and time, whatever the time spec.
    m_mess.field("Zeit").setDateTime(row.Zeit);
    m_mess.field("KndNr").setText(row.KndNr);
    m_mess.field("ANr").setText(row.ANr);
    m_mess.field("PrNr").setText(row.PrNr);
    m_mess.post();
}

void MeasurementStoreSink::addMesswert(const MesswertRow& row)
{
    store::TableOpen(m_mw);
    m_mw.append();
    m_mw.field("MID").setInteger(row.MID);
    m_mw.field("Nr").setInteger(row.Nr);
    m_mw.field("Bezeichnung").setText(row.Bezeichnung);
    m_mw.field("Wert").setText(row.Wert);
    m_mw.field("Einheit").setText(row.Einheit);
    if (row.Dez)
        m_mw.field("Dez").setInteger(*row.Dez);
    m_mw.field("Drucken").setBoolean(row.Drucken);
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
