/*
 * Encodes a pressure test of the older instruments, kind 14. Unlike NX41, the body itself names
 * the index of its first extension record. Three extension records are always produced, and the
 * header count stays 0.
 */
#include "simulator/records/PressureTestRecord.h"

#include "simulator/records/PressurePoints.h"

namespace fluxport::sim {

namespace {
constexpr int kPressureFirstExtensionPos = 14;
constexpr int kPressureCountPos = 17;
constexpr int kPressureRatingPos = 19;
// The PC takes no extension record beyond this index for a pressure test.
constexpr int kLastFirstExtension = 213;
} // namespace

KindOutput encodePressureTest(const Measurement& m, int firstExtension, EncodeErrors& errors)
{
    checkUnused(m, usesRating | usesPressures, errors);
    RecordText body = bodyStart(m, errors);
    const int z = static_cast<int>(m.pressures.size());
    if (z < kMinPoints || z > kMaxPoints)
        errors.add(QStringLiteral("a pressure test holds 2 to 91 readings, not %1").arg(z));
    // Such an index is reported but still written. Up to 999 fits the three digits, and anything
    // wider is starred.
    if (firstExtension > kLastFirstExtension)
        errors.add(QStringLiteral("extension record %1 is beyond what the instrument addresses")
                       .arg(firstExtension));
    putDigits(body, kPressureFirstExtensionPos, 3, firstExtension, errors,
              QStringLiteral("first extension record"));
    putDigits(body, kPressureCountPos, 2, z, errors, QStringLiteral("number of readings"));
    if (m.rating)
        body.put(kPressureRatingPos, *m.rating ? QStringLiteral("1") : QStringLiteral("0"), errors);
    putPoints(body, kBodyPointsPos, m.pressures, 0, kBodyPoints, errors);
    // The header count is 0 because the older headers carry none. extensionCount is not among the
    // uses, so any value given for it is reported.
    return {body.text(), pointExtensions(m.pressures, kPressureExtensions, errors), 0};
}

} // namespace fluxport::sim
