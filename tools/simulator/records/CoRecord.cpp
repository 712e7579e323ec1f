/*
 * Encodes the older CO measurement as the shared body start plus three values, with no extension
 * record.
 */
#include "simulator/records/CoRecord.h"

namespace fluxport::sim {

namespace {
// CO and CO-0 have factor 1, so they are written unscaled in five places.
constexpr ValueField kCoRecordFields[] = {
    {u"O2", 14, 3, 10}, {u"CO", 17, 5, 1}, {u"CO-0", 22, 5, 1}};
} // namespace

KindOutput encodeCo(const Measurement& m, int, EncodeErrors& errors)
{
    checkUnused(m, 0, errors);
    RecordText body = bodyStart(m, errors);
    putValues(body, kCoRecordFields, m.values, errors);
    return {body.text(), {}, 0};
}

} // namespace fluxport::sim
