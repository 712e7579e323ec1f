/*
 * Encodes an NX41 pressure test, kind 9. It writes the rating, the count and the first 20 readings
 * into the body and puts the remaining readings into extension records. The header, not the body,
 * names these records, so firstExtension goes unused. The count of records returned becomes the
 * header's extension count.
 */
#include "simulator/records/PressureTestNx41Record.h"

#include "simulator/records/PressurePoints.h"

#include <algorithm>

namespace fluxport::sim {

namespace {
constexpr int kPressureNx41RatingPos = 14;
constexpr int kPressureNx41CountPos = 17;
} // namespace

KindOutput encodePressureTestNx41(const Measurement& m, int, EncodeErrors& errors)
{
    checkUnused(m, usesRating | usesPressures | usesExtensionCount, errors);
    RecordText body = bodyStart(m, errors);
    const int z = static_cast<int>(m.pressures.size());
    // A count out of range is reported but still written. A count of 92 fits two digits, while 100
    // gives "**".
    if (z < kMinPoints || z > kMaxPoints)
        errors.add(QStringLiteral("a pressure test holds 2 to 91 readings, not %1").arg(z));
    // With no rating, position 14 stays blank.
    if (m.rating)
        body.put(kPressureNx41RatingPos, *m.rating ? QStringLiteral("1") : QStringLiteral("0"),
                 errors);
    putDigits(body, kPressureNx41CountPos, 2, z, errors, QStringLiteral("number of readings"));
    putPoints(body, kBodyPointsPos, m.pressures, 0, kBodyPoints, errors);
    // A negative extensionCount means none was given, so all three records are kept. A request for
    // 5 is reported and capped at 3. A request for 1 keeps only readings 21 to 50.
    const int records = m.extensionCount >= 0 ? m.extensionCount : kPressureExtensions;
    if (records > kPressureExtensions)
        errors.add(QStringLiteral("a pressure test has at most 3 extension records"));
    const int stored = std::min(records, kPressureExtensions);
    return {body.text(), pointExtensions(m.pressures, stored, errors), stored};
}

} // namespace fluxport::sim
