#include "common/Version.h"

namespace fluxport::common {

QString programVersion()
{
    // Defined for this file alone, so a new release number recompiles one
    // file.
    return QStringLiteral(FLUXPORT_PROGRAM_VERSION);
}

} // namespace fluxport::common
