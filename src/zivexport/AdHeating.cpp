// Heating checks (kind 15) as HeatingCheck records.

#include "zivexport/MeasureEntries.h"
#include "zivexport/MeasurementExport.h"

namespace fluxport::zivexport {

// Builds one heating-check record from measurement `mid`, stamped with the current date and time
// and the instrument's ID. Each stored value goes through value_conv_heating before it is
// appended. After a shutdown nothing is written.
void MeasurementExport::xziv_ad_heating(XmlElement* node, qint32 mid)
{
    if (m_state.bShutdown)
        return;
    TZIVOil_Gas_Measurement m;
    const MeasureStamp stamp = currentStamp();
    m.Date = stamp.Date;
    m.Time = stamp.Time;
    m.deviceID = m_state.xziv_instr.InstrumentID;
    for (const StoredValue& v : readValues(mid))
        appendMeasure(m, value_conv_heating(v.Bezeichnung, v.Wert), QString());
    m_builder.ziv_insert_heating_check(node, QString(), m);
}

} // namespace fluxport::zivexport
