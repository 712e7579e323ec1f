/*
 * Compares profiles member by member; of the codes only serviceCode, unlockCode and clearCode are
 * compared, so other InstrumentCodes members do not affect equality.
 */
#include "simulator/Profile.h"

namespace fluxport::sim {

bool operator==(const Profile& a, const Profile& b)
{
    return a.name == b.name && a.generation == b.generation && a.testerProbe == b.testerProbe &&
           a.identity == b.identity && a.codes.serviceCode == b.codes.serviceCode &&
           a.codes.unlockCode == b.codes.unlockCode && a.codes.clearCode == b.codes.clearCode &&
           a.testers == b.testers && a.fuels == b.fuels && a.customers == b.customers &&
           a.measurements == b.measurements && a.faults == b.faults;
}

} // namespace fluxport::sim
