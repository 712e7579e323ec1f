#pragma once
#include <QString>

namespace fluxport::common {

// The program's version text as the window, the console tool and the
// documents' trailing comment show it. Part of the document format: it does
// not follow the release number.
inline QString versionText()
{
    return QStringLiteral("2.1,001");
}

// The release number of the build ("2.1.1", the project's version in
// CMake), as --version prints it and the package carries it.
QString programVersion();

} // namespace fluxport::common
