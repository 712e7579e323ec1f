/*
 * Builds the twenty-character answer to the counts request from four counts.
 */
#include "simulator/records/CountsRecord.h"

#include "common/Funcs.h"

#include <algorithm>

namespace fluxport::sim {

namespace {
constexpr int kCountWidth = 5;
constexpr int kMaxCount = 99999;
} // namespace

QString encodeCounts(int measurements, int customerRecords, int extensionRecords, int testers)
{
    QString out;
    // Each count is clamped to 0..99999 and zero-filled to five places: 123 gives "00123", -4
    // gives "00000", 123456 gives "99999".
    for (int n : {measurements, customerRecords, extensionRecords, testers})
        out += common::Int0str(std::clamp(n, 0, kMaxCount), kCountWidth);
    return out;
}

} // namespace fluxport::sim
