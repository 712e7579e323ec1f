// Solid-fuel measurements (kind 4) as SolidMeasurement records.

#include "zivexport/MeasureEntries.h"
#include "zivexport/MeasurementExport.h"

namespace fluxport::zivexport {

// Builds one solid-fuel record from measurement `mid`, stamped with the current date and time and
// the instrument's ID. Each stored value is converted with value_conv_fest and then appended.
// After a shutdown no record is inserted.
void MeasurementExport::xziv_ad_solid_measure(XmlElement* node, qint32 mid)
{
    if (m_state.bShutdown)
        return;
    TZIVOil_Gas_Measurement m;
    const MeasureStamp stamp = currentStamp();
    m.Date = stamp.Date;
    m.Time = stamp.Time;
    m.deviceID = m_state.xziv_instr.InstrumentID;
    for (const StoredValue& v : readValues(mid))
        appendMeasure(m, value_conv_fest(v.Bezeichnung, v.Wert), QString());
    m_builder.ziv_insert_solid_measure(node, QString(), m);
}

} // namespace fluxport::zivexport
