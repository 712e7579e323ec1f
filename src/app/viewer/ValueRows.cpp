/*
 * Turns each value of a measurement into one row of display texts, by running its name, unit and
 * averaging code through the German text lookups.
 */
#include "app/viewer/ValueRows.h"

#include "app/viewer/CodeWordTexts.h"
#include "app/viewer/UnitTexts.h"
#include "app/viewer/ValueNames.h"
#include "zivexport/document/XmlTags.h"

namespace fluxport::app {

QList<ValueRow> valueRows(const FetchMeasurement& m)
{
    QList<ValueRow> rows;
    rows.reserve(m.values.size());
    for (const FetchValue& v : m.values) {
        QString value = valueDisplayText(v.value);
        // The instrument flags a value it could not measure properly.
        if (!v.error.isEmpty() && v.error != zivexport::XML_MEASURE_TYPE_ERROR_NO_ERROR)
            value += QStringLiteral(" (Fehler: ") + v.error + u')';
        rows.append({valueDisplayName(v.name), value, unitDisplayText(v.unit),
                     averageDisplayText(v.average)});
    }
    return rows;
}

} // namespace fluxport::app
