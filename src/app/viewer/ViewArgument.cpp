/*
 * Detects the view option as the first argument and returns the file name that follows it.
 */
#include "app/viewer/ViewArgument.h"

namespace fluxport::app {

std::optional<QString> viewFileArgument(const QStringList& arguments)
{
    // The option must be the first argument.
    if (arguments.isEmpty() || arguments.first().compare(kViewOption, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return arguments.size() > 1 ? arguments.at(1) : QString();
}

} // namespace fluxport::app
