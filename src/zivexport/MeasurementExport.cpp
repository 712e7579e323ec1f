#include "zivexport/MeasurementExport.h"

#include "zivexport/FilteredWalk.h"

namespace fluxport::zivexport {

MeasurementExport::MeasurementExport(acquisition::store::ScratchTables& tables,
                                     const acquisition::XzivState& state, ZivBuilder& builder)
    : m_tables(tables)
    , m_state(state)
    , m_builder(builder)
{}

void MeasurementExport::beginExport()
{
    m_ringSpalt.reset();
}

void MeasurementExport::xziv_add_xml_messung(const QString& aid, const QString& kid, qint32 mess_nr,
                                             XmlElement* node, qint32 mid)
{
    if (m_state.bShutdown)
        return;
    switch (mess_nr) {
    case 1:  // emission-ordinance measurement
    case 2:  // flue-gas analysis
    case 6:  // annular gap
    case 23: // emission-ordinance measurement, variant 44
        xziv_ad_oil_gas_measure(aid, kid, node, mid, mess_nr);
        break;
    case 4:
        xziv_ad_solid_measure(node, mid);
        break;
    case 5:
        xziv_ad_co_measure(node, mid);
        break;
    case 9:  // pressure test, newer instruments
    case 14: // pressure test, older instruments
        xziv_ad_4pa(node, mid);
        break;
    case 15:
        xziv_ad_heating(node, mid);
        break;
    case 20:
        xziv_ad_sicht(node, mid);
        break;
    default:
        break;
    }
}

std::vector<StoredValue> MeasurementExport::readValues(qint32 mid)
{
    acquisition::store::Table& mw = m_tables.TableMW;
    startFilteredWalk(mw, {{"MID", mid}});
    const acquisition::store::Field& bezeichnung = mw.field("Bezeichnung");
    const acquisition::store::Field& wert = mw.field("Wert");
    const acquisition::store::Field& dez = mw.field("Dez");
    std::vector<StoredValue> values;
    for (; !mw.eof(); mw.next())
        values.push_back({bezeichnung.asText(), wert.asText(), dez.asInteger()});
    return values;
}

MeasureStamp MeasurementExport::currentStamp() const
{
    return measureStamp(m_tables.TableMess.field("Zeit").asDateTime());
}

} // namespace fluxport::zivexport
