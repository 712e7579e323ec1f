#pragma once
#include <QString>

namespace fluxport::common {

// The program's version text as the window, the console tool and the
// documents' trailing comment show it.
inline QString versionText()
{
    return QStringLiteral("2.1,001");
}

} // namespace fluxport::common
