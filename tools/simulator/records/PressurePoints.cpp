/*
 * Writes pressure readings as four-character fields in Pa × 10. putPoints fills the body, and
 * pointExtensions builds each extension record. The starting reading shifts by 20 for the body and
 * then by 30 per record.
 */
#include "simulator/records/PressurePoints.h"

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

namespace {
constexpr int kPointWidth = 4;
constexpr double kPointFactor = 10;
} // namespace

void putPoints(RecordText& record, int pos, const QList<std::optional<double>>& points, int from,
               int count, EncodeErrors& errors)
{
    // The loop stops at the end of the list, so the fields after the last reading stay blank. A
    // reading without a value becomes dashes.
    for (int i = 0; i < count && from + i < points.size(); ++i) {
        const std::optional<double>& point = points.at(from + i);
        const ValueField field{u"pressure reading", pos + i * kPointWidth, kPointWidth,
                               kPointFactor};
        const FieldValue value = point ? FieldValue::ofNumber(*point) : FieldValue::missingValue();
        putValue(record, field, &value, errors);
    }
}

QStringList pointExtensions(const QList<std::optional<double>>& points, int records,
                            EncodeErrors& errors)
{
    QStringList out;
    // Record 1 starts at 20 + 1 × 30 = 50, which covers readings 51 to 80. A record beyond the
    // readings is returned all blank.
    for (int r = 0; r < records; ++r) {
        RecordText record(kExtensionLength);
        putPoints(record, 1, points, kBodyPoints + r * kPointsPerExtension, kPointsPerExtension,
                  errors);
        out.append(record.text());
    }
    return out;
}

} // namespace fluxport::sim
