/*
 * Appends one converted value to a measurement record and keeps countOfMeasures equal to the
 * length of its list.
 */
#include "zivexport/MeasureEntries.h"

#include "common/Funcs.h"
#include "common/TbTools.h"
#include "zivexport/document/XmlTags.h"

namespace fluxport::zivexport {

void appendMeasure(TZIVOil_Gas_Measurement& m, const t_new_measure& v, const QString& averagingCode)
{
    // A value without a ZIV name is dropped and does not count.
    if (v.name.isEmpty())
        return;
    TZIVMeasuretype entry;
    entry.name = v.name;
    entry.unit_ = v.unit_;
    entry.error = XML_MEASURE_TYPE_ERROR_NO_ERROR;
    entry.value = common::xml_conv_float(v.val);
    entry.avg = ZivAbsent;
    // The averaging code wins over cutting to a whole number: an averaged value keeps its decimals
    // even when int_ is set.
    if (!averagingCode.isEmpty() && v.mw)
        entry.avg = averagingCode;
    else if (v.int_)
        entry.value = common::Intstr(common::StrInt(entry.value), 0);
    m.MeasureList.append(entry);
    m.countOfMeasures = static_cast<qint32>(m.MeasureList.size());
}

} // namespace fluxport::zivexport
