/*
 * Routes a stored measurement to the record operation of its kind, reads its value rows, and gives
 * records their Date and Time. The time comes from a "Zeit" the caller hands in, or else from the
 * row TableMess currently stands on. beginExport clears the annular-gap values kept from an
 * earlier walk.
 */
#include "zivexport/MeasurementExport.h"

#include "acquisition/measurements/MeasurementKind.h"

namespace fluxport::zivexport {

using acquisition::store::schema::Messwert;

MeasurementExport::MeasurementExport(acquisition::store::ScratchTables& tables,
                                     const acquisition::InstrumentReading& reading,
                                     ZivBuilder& builder, const common::CancelRequest& cancel)
    : m_tables(tables)
    , m_reading(reading)
    , m_cancel(cancel)
    , m_builder(builder)
{}

void MeasurementExport::beginExport()
{
    // The next emission-ordinance record reads the annular-gap query afresh instead of using rows
    // from an earlier walk.
    m_ringSpalt.reset();
}

void MeasurementExport::xziv_add_xml_messung(const QString& aid, const QString& kid, qint32 mess_nr,
                                             XmlElement* node, qint32 mid)
{
    // Checked here before dispatch, and again by each record operation.
    if (m_cancel.requested())
        return;
    using K = acquisition::MeasurementKind;
    // A kind that matches no case below writes nothing.
    switch (static_cast<K>(mess_nr)) {
    case K::Emission:
    case K::FlueGas:
    case K::AnnularGap:
    case K::Emission44:
        xziv_ad_oil_gas_measure(aid, kid, node, mid, mess_nr);
        break;
    case K::SolidFuel:
        xziv_ad_solid_measure(node, mid);
        break;
    case K::Co:
        xziv_ad_co_measure(node, mid);
        break;
    case K::PressureTestNx41:
    case K::PressureTest:
        xziv_ad_4pa(node, mid);
        break;
    case K::HeatingCheck:
        xziv_ad_heating(node, mid);
        break;
    case K::VisualCheck:
        xziv_ad_sicht(node, mid);
        break;
    }
}

void MeasurementExport::xziv_add_xml_messung(const QString& aid, const QString& kid, qint32 mess_nr,
                                             XmlElement* node, qint32 mid, const QDateTime& zeit)
{
    // Puts back the previous pointer on every way out, a thrown StoreError included, so m_zeit
    // never keeps pointing at the caller's zeit after return. A nested call restores the outer
    // value.
    struct Restore
    {
        const QDateTime*& slot;
        const QDateTime* saved;
        ~Restore() { slot = saved; }
    } restore{m_zeit, m_zeit};
    m_zeit = &zeit;
    xziv_add_xml_messung(aid, kid, mess_nr, node, mid);
}

std::vector<StoredValue> MeasurementExport::readValues(qint32 mid)
{
    // Only the three fields the export uses: reading whole rows through a
    // filtered walk cost more than the rest of the export together.
    const std::vector<QList<QVariant>> rows = m_tables.TableMW.selectWhere(
        {{Messwert::MID, mid}}, {Messwert::Bezeichnung, Messwert::Wert, Messwert::Dez});
    std::vector<StoredValue> values;
    values.reserve(rows.size());
    for (const QList<QVariant>& row : rows)
        values.push_back({row[0].toString(), row[1].toString(), row[2].toInt()});
    return values;
}

MeasureStamp MeasurementExport::currentStamp() const
{
    // m_zeit is set only while the overload with "Zeit" runs. Otherwise the current row of
    // TableMess is read, so the caller must have positioned it on the measurement.
    return measureStamp(
        m_zeit ? *m_zeit
               : m_tables.TableMess.field(acquisition::store::schema::Messung::Zeit).asDateTime());
}

} // namespace fluxport::zivexport
