// CO measurements (kind 5) as OilGasMeasurement records.

#include "zivexport/MeasureEntries.h"
#include "zivexport/MeasurementExport.h"

namespace fluxport::zivexport {

void MeasurementExport::xziv_ad_co_measure(XmlElement* node, qint32 mid)
{
    if (m_state.bShutdown)
        return;
    TZIVOil_Gas_Measurement m;
    const MeasureStamp stamp = currentStamp();
    m.Date = stamp.Date;
    m.Time = stamp.Time;
    // The office software receives CO measurements without an instrument
    // identifier: deviceID stays empty, InstrumentId is written empty.
    for (const StoredValue& v : readValues(mid))
        appendMeasure(m, value_conv_co(v.Bezeichnung, v.Wert), QString());
    m_builder.ziv_insert_oil_gas_measure(node, QString(), m);
}

} // namespace fluxport::zivexport
