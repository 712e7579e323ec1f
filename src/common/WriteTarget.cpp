/*
 * Checks, before anything is opened, whether a path may take a document by asking what kind of
 * entry stands there, and turns a refused kind into a German sentence for the user. On Unix, stat
 * tells every file type apart. Elsewhere, QFileInfo only separates folders from other entries that
 * are not regular files.
 */
#include "common/WriteTarget.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace fluxport::common {

namespace {

// What stands at `path` (links followed), as the sentence names it; empty
// for nothing or a regular file.
QString refusedKind(const QString& path, const QFileInfo& info)
{
#ifdef Q_OS_UNIX
    Q_UNUSED(info);
    struct stat st
    {
    };
    // stat follows links, so a missing path or a dangling link fails here and counts as writable.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("ein Ordner");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("eine Gerätedatei");
    if (S_ISBLK(st.st_mode))
        return QStringLiteral("ein Blockgerät");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("eine benannte Pipe (FIFO)");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("ein Socket");
    return QStringLiteral("ein besonderer Eintrag des Dateisystems");
#else
    Q_UNUSED(path);
    if (!info.exists() || info.isFile())
        return {};
    if (info.isDir())
        return QStringLiteral("ein Ordner");
    return QStringLiteral("ein besonderer Eintrag des Dateisystems");
#endif
}

} // namespace

QString writeTargetProblem(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    const QString kind = refusedKind(path, info);
    if (kind.isEmpty())
        return {};
    // A link is shown with its target, as in "a (Verweis auf b) ist ein Ordner, ...", so the user
    // sees why a path that looks like a file is refused.
    const QString shown =
        info.isSymLink() ? path + QStringLiteral(" (Verweis auf ") + info.symLinkTarget() + u')'
                         : path;
    return shown + QStringLiteral(" ist ") + kind + QStringLiteral(", keine gewöhnliche Datei.");
}

} // namespace fluxport::common
