#pragma once
// "fluxportxml --view FILE": the window program opens only the viewer.

#include <QString>
#include <QStringList>

#include <optional>

namespace fluxport::app {

// The option, matched without regard to letter case like the program's
// other options.
inline const QString kViewOption = QStringLiteral("--view");

// The file to view when `arguments` (without the program name) start with
// "--view"; an empty file name when the option stands alone (the viewer then
// says the file is missing). Nothing when the viewer is not asked for.
std::optional<QString> viewFileArgument(const QStringList& arguments);

} // namespace fluxport::app
