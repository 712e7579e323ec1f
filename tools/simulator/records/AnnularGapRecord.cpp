/*
 * Encodes the older annular-gap measurement as the shared body start plus four scaled values, with
 * no extension record.
 */
#include "simulator/records/AnnularGapRecord.h"

namespace fluxport::sim {

namespace {
// Entries are name, first position, width and factor: an O2 of 20.9 becomes 209 in positions
// 14-16.
constexpr ValueField kAnnularGapFields[] = {
    {u"O2", 14, 3, 10}, {u"O2-Diff", 17, 3, 10}, {u"CO-VL", 20, 4, 1}, {u"P-Ring", 24, 5, 100}};
} // namespace

KindOutput encodeAnnularGap(const Measurement& m, int, EncodeErrors& errors)
{
    checkUnused(m, 0, errors);
    RecordText body = bodyStart(m, errors);
    putValues(body, kAnnularGapFields, m.values, errors);
    return {body.text(), {}, 0};
}

} // namespace fluxport::sim
