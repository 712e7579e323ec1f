/*
 * Detects a help or version request among the arguments and builds the line that --version prints.
 */
#include "app/core/InfoOption.h"

#include "common/Version.h"

namespace fluxport::app {

InfoOption infoOption(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Both tests run on each argument in turn, so in "-V --help" the version request at index
        // 0 wins.
        if (argument == QLatin1String("--help") || (i == 0 && argument == QLatin1String("-h")))
            return InfoOption::help;
        if (argument == QLatin1String("--version") || (i == 0 && argument == QLatin1String("-V")))
            return InfoOption::version;
    }
    return InfoOption::none;
}

QString versionLine(const QString& program)
{
    return program + u' ' + common::programVersion() + u'\n';
}

} // namespace fluxport::app
