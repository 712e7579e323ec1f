#pragma once
// --help and --version of the programs, answered before anything else is
// made: no window, no display, no settings, no instrument.
//
// "--help" and "--version" may stand anywhere, like every "--" option; the
// short forms "-h" and "-V" count only as argument 1, the place of the job
// option, so that a file of that name at places 2 and 3 stays a file.

#include <QString>
#include <QStringList>

namespace fluxport::app {

enum class InfoOption { none, help, version };

// `arguments` without the program name. The first of them that asks wins.
InfoOption infoOption(const QStringList& arguments);

// What --version prints: "<program> <release number>" and a newline.
QString versionLine(const QString& program);

} // namespace fluxport::app
