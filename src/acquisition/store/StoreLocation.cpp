/*
 * Computes the per-platform folder for the scratch store and prepares it. On Windows it only
 * creates the folder with its parents. Elsewhere it creates the folder owner-only, then checks
 * what actually sits at that path before accepting it. A refusal comes back as a StoreFolder with
 * an empty path and a German reason; success carries the cleaned absolute path and no reason.
 */
#include "acquisition/store/StoreLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace fluxport::acquisition::store {

QString defaultStoreFolder()
{
#ifdef Q_OS_WIN
    // TEMP has no trailing backslash; unset, the folder lands at the root of
    // the current drive.
    return qEnvironmentVariable("TEMP") + QStringLiteral("\\vkm");
#else
    // For example, XDG_RUNTIME_DIR=/run/user/1000 gives /run/user/1000/fluxportxml.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative runtime folder is invalid and must be ignored.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return QDir::cleanPath(runtime + QStringLiteral("/fluxportxml"));
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // The effective user id in the name gives each user a separate folder; with a temp location of
    // /tmp and user id 1000 this is /tmp/vkm-1000.
    return QDir::cleanPath(temp + QStringLiteral("/vkm-") + QString::number(::geteuid()));
#endif
}

namespace {

StoreFolder refused(const QString& text)
{
    return {QString(), text};
}

} // namespace

StoreFolder preparePrivateFolder(const QString& folder)
{
    if (folder.isEmpty())
        return refused(QStringLiteral("Für die Zwischendatei ist kein Ordner angegeben."));
    // A relative folder is resolved against the current directory, and dot segments are removed.
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
#ifdef Q_OS_WIN
    if (!QDir().mkpath(path))
        return refused(
            QStringLiteral("Der Ordner %1 für die Zwischendatei kann nicht angelegt werden.")
                .arg(QDir::toNativeSeparators(path)));
    return {path, QString()};
#else
    const QString parent = QFileInfo(path).absolutePath();
    // Only the parent is created with mkpath, so its mode follows the process umask. The last
    // folder is made with mkdir so that its mode is set here.
    if (!QDir().mkpath(parent))
        return refused(
            QStringLiteral("Der Ordner %1 für die Zwischendatei kann nicht angelegt werden.")
                .arg(parent));
    const QByteArray native = QFile::encodeName(path);
    // EEXIST is accepted because an existing entry is judged by the checks below, whatever it is.
    // The umask can narrow the 0700 mode but never widen it.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return refused(
            QStringLiteral("Der Ordner %1 für die Zwischendatei kann nicht angelegt werden: %2.")
                .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // lstat: a symbolic link is judged itself, never followed.
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) != 0)
        return refused(
            QStringLiteral("Der Ordner %1 für die Zwischendatei kann nicht geprüft werden: %2.")
                .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (S_ISLNK(st.st_mode))
        return refused(QStringLiteral("Der Ordner %1 für die Zwischendatei ist ein symbolischer "
                                      "Verweis und wird nicht benutzt.")
                           .arg(path));
    if (!S_ISDIR(st.st_mode))
        return refused(
            QStringLiteral("%1 ist kein Ordner; die Zwischendatei kann dort nicht angelegt werden.")
                .arg(path));
    // A folder owned by another user is refused even when its mode bits are strict.
    if (st.st_uid != ::geteuid())
        return refused(QStringLiteral("Der Ordner %1 für die Zwischendatei gehört einem anderen "
                                      "Benutzer und wird nicht benutzt.")
                           .arg(path));
    // Any group or other bit refuses the folder. For example, mode 0750 gives st_mode & 077 = 050
    // and is reported as "0750".
    if ((st.st_mode & 077) != 0)
        return refused(
            QStringLiteral("Der Ordner %1 für die Zwischendatei ist auch anderen "
                           "Benutzern zugänglich (Rechte %2) und wird nicht benutzt.")
                .arg(path, QString::number(st.st_mode & 0777, 8).rightJustified(4, u'0')));
    return {path, QString()};
#endif
}

StoreFolder prepareStoreFolder()
{
    return preparePrivateFolder(defaultStoreFolder());
}

} // namespace fluxport::acquisition::store
