#pragma once
// The console tool's view of the archive of fetch documents
// (app/archive/FetchArchive.h), after the option --archive:
//
//   fluxport --archive list               every archived fetch, newest first
//   fluxport --archive export ID FILE     the document of fetch ID into FILE,
//                                         byte for byte as archived
//
// The list is one header line and one line per fetch, fields separated by
// a tab: ID, time (local, "yyyy-MM-dd HH:mm:ss"), serial number, type,
// customers, fireplaces, measurements, state. The archive is read also when
// archiving is switched off.

#include <QString>
#include <QStringList>

#include <optional>

namespace fluxport::app {

class FetchArchiving;

struct ArchiveCommand
{
    enum class Kind { list, exportDocument };
    Kind kind = Kind::list;
    qint64 id = 0;
    QString file;
};

// The command the positional arguments after --archive name, or nullopt
// with one English sentence per fault in `errors`.
std::optional<ArchiveCommand> parseArchiveCommand(const QStringList& positional,
                                                  QStringList& errors);

// Runs `command`; the text for the output stream goes to `out`, a failure
// (German, for the user) to `error`. True on success.
bool runArchiveCommand(const ArchiveCommand& command, FetchArchiving& archiving, QString& out,
                       QString& error);

} // namespace fluxport::app
