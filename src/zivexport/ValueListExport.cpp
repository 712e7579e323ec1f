// The record kinds whose values form one list, converted by a table of their
// own: solid-fuel measurements (kind 4) as SolidMeasurement, CO measurements
// (kind 5) as OilGasMeasurement, heating checks (kind 15) as HeatingCheck.
// They differ only in the row below.

#include "zivexport/MeasureEntries.h"
#include "zivexport/MeasurementExport.h"

namespace fluxport::zivexport {

struct ValueListKind
{
    // The conversion of one stored value.
    t_new_measure (*convert)(const QString& old_name, const QString& val);
    // The builder operation that appends the record.
    void (ZivBuilder::*insert)(XmlElement* node, const QString& path,
                               const TZIVOil_Gas_Measurement& measure);
    // The record carries the instrument's ZIV identifier. The office
    // software receives CO measurements without one: deviceID stays empty,
    // InstrumentId is written empty.
    bool withInstrumentId;
};

namespace {

constexpr ValueListKind solidFuel{value_conv_fest, &ZivBuilder::ziv_insert_solid_measure, true};
constexpr ValueListKind co{value_conv_co, &ZivBuilder::ziv_insert_oil_gas_measure, false};
constexpr ValueListKind heatingCheck{value_conv_heating, &ZivBuilder::ziv_insert_heating_check,
                                     true};

} // namespace

void MeasurementExport::addValueList(XmlElement* node, qint32 mid, const ValueListKind& kind)
{
    if (m_cancel.requested())
        return;
    TZIVOil_Gas_Measurement m;
    stampRecord(m);
    if (kind.withInstrumentId)
        m.deviceID = m_reading.identity.InstrumentID;
    for (const StoredValue& v : readValues(mid))
        appendMeasure(m, kind.convert(v.Bezeichnung, v.Wert), QString());
    (m_builder.*kind.insert)(node, QString(), m);
}

void MeasurementExport::xziv_ad_solid_measure(XmlElement* node, qint32 mid)
{
    addValueList(node, mid, solidFuel);
}

void MeasurementExport::xziv_ad_co_measure(XmlElement* node, qint32 mid)
{
    addValueList(node, mid, co);
}

void MeasurementExport::xziv_ad_heating(XmlElement* node, qint32 mid)
{
    addValueList(node, mid, heatingCheck);
}

} // namespace fluxport::zivexport
