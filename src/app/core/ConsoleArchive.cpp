/*
 * Reads the positional arguments after --archive as a list or export command and runs it against
 * the fetch archive. parseArchiveCommand stops at the first fault and appends exactly one sentence
 * to errors. runArchiveCommand gets the archive from FetchArchiving. It then writes either the
 * tab-separated listing into out or the exported document into the named file.
 */
#include "app/core/ConsoleArchive.h"

#include "app/core/FetchArchiving.h"
#include "common/WriteTarget.h"

namespace fluxport::app {

std::optional<ArchiveCommand> parseArchiveCommand(const QStringList& positional,
                                                  QStringList& errors)
{
    const auto fault = [&errors](const QString& text) -> std::optional<ArchiveCommand> {
        errors.append(text);
        return std::nullopt;
    };
    if (positional.isEmpty())
        return fault(QStringLiteral("--archive: list or export ID FILE is missing"));
    const QString& verb = positional.first();
    // The command words are compared with exact case, unlike the job options.
    if (verb == u"list") {
        if (positional.size() > 1)
            return fault(QStringLiteral("unexpected argument \"%1\"").arg(positional.at(1)));
        return ArchiveCommand{};
    }
    if (verb != u"export")
        return fault(
            QStringLiteral("--archive: unknown command \"%1\" (list or export)").arg(verb));
    if (positional.size() < 3)
        return fault(QStringLiteral("--archive export: the ID and the file are needed"));
    if (positional.size() > 3)
        return fault(QStringLiteral("unexpected argument \"%1\"").arg(positional.at(3)));
    bool ok = false;
    // Text with trailing characters such as "12x" fails the conversion, and zero or negative
    // numbers are refused as IDs.
    const qint64 id = positional.at(1).toLongLong(&ok);
    if (!ok || id <= 0)
        return fault(
            QStringLiteral("--archive export: \"%1\" is no archive ID").arg(positional.at(1)));
    if (positional.at(2).isEmpty())
        return fault(QStringLiteral("--archive export: the file is empty"));
    return ArchiveCommand{ArchiveCommand::Kind::exportDocument, id, positional.at(2)};
}

bool runArchiveCommand(const ArchiveCommand& command, FetchArchiving& archiving, QString& out,
                       QString& error)
{
    archive::FetchArchive* a = archiving.archive(true);
    // problem() supplies the reason the archive could not be had, appended to the German message.
    if (!a) {
        error = QStringLiteral("Archiv nicht verfügbar: ") + archiving.problem();
        return false;
    }
    if (command.kind == ArchiveCommand::Kind::list) {
        out = QStringLiteral(
            "ID\tZeit\tSeriennummer\tTyp\tKunden\tFeuerstätten\tMessungen\tStatus\n");
        // Rows come in the order list() returns them; each fetch time is converted to local time
        // before formatting.
        for (const archive::ArchivedFetch& f : a->list())
            out +=
                QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\n")
                    .arg(f.id)
                    .arg(f.fetchedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         f.serialNumber, f.instrumentType)
                    .arg(f.customers)
                    .arg(f.fireplaces)
                    .arg(f.measurements)
                    .arg(f.state);
        return true;
    }
    // The target is checked before anything is exported, so an unwritable path gives the German
    // message with its reason and the archive is not asked to export.
    const QString problem = common::writeTargetProblem(command.file);
    if (!problem.isEmpty()) {
        error = QStringLiteral("Kann Datei: %1 nicht erzeugen! %2").arg(command.file, problem);
        return false;
    }
    if (!a->exportTo(command.id, command.file)) {
        // A failed export reports the archive's own error text.
        error = a->error();
        return false;
    }
    return true;
}

} // namespace fluxport::app
