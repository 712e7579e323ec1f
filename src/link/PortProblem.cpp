/*
 * Turns a failed open, refused line settings or a fruitless USB search into German sentences for
 * the user. describeOpenFailure checks causes from the most basic up: whether the path exists,
 * whether it is a folder or a plain file, and whether this user lacks read and write access (on
 * Unix). Next it checks whether a lock file names a holder, and only then falls back on the port's
 * error code. withReason appends the system's reason in parentheses before the closing full stop.
 */
#include "link/PortProblem.h"

#include "link/PortDiscovery.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace fluxport::link {

namespace {

// The folders where serial port lock files are kept, in the order the
// serial port library looks for them.
constexpr const char* kLockFolders[] = {"/var/lock",         "/etc/locks", "/var/spool/locks",
                                        "/var/spool/uucp",   "/tmp",       "/var/tmp",
                                        "/var/lock/lockdev", "/run/lock"};

// A bare port name ("ttyUSB0") stands for a device under /dev, as the serial
// port library opens it.
QString systemLocation(const QString& device)
{
#ifdef Q_OS_UNIX
    // Absolute paths and paths relative to the current folder stay as given; only a bare name such
    // as "ttyUSB0" becomes "/dev/ttyUSB0".
    if (device.startsWith(u'/') || device.startsWith(QLatin1String("./")) ||
        device.startsWith(QLatin1String("../")))
        return device;
    return QStringLiteral("/dev/") + device;
#else
    return device;
#endif
}

QString withReason(const QString& sentence, const QString& reason)
{
    // An empty reason gives "X." rather than "X ().".
    if (reason.isEmpty())
        return sentence + u'.';
    return sentence + QStringLiteral(" (") + reason + QStringLiteral(").");
}

QString lockHolder(const QString& lockFile)
{
    QLockFile lock(lockFile);
    qint64 pid = 0;
    QString host;
    QString application;
    // A lock file that cannot be read, or that carries no positive process id, is still named by
    // its path.
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return QStringLiteral("Sperrdatei ") + lockFile;
    QString holder = QStringLiteral("Sperrdatei ") + lockFile + QStringLiteral(" von Prozess ") +
                     QString::number(pid);
    if (!application.isEmpty())
        holder += QStringLiteral(" (") + application + u')';
    return holder;
}

} // namespace

QString lockFileFor(const QString& device)
{
    QString name = systemLocation(device);
    // The lock name drops the /dev/ prefix and turns further slashes into underscores:
    // "/dev/ttyUSB0" gives "LCK..ttyUSB0", and "/dev/pts/3" gives "LCK..pts_3".
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    name.replace(u'/', u'_');
    // The first existing file in folder order wins; the file's mere existence counts, whatever its
    // contents.
    for (const char* folder : kLockFolders) {
        const QString path = QLatin1String(folder) + QStringLiteral("/LCK..") + name;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString describeOpenFailure(const QString& device, QSerialPort::SerialPortError error,
                            const QString& reason)
{
    const QString path = systemLocation(device);
    const QFileInfo info(path);
    if (!info.exists())
        return withReason(path + QStringLiteral(": diese Schnittstelle gibt es nicht"), reason) +
               QStringLiteral(" Ist das Messgerät angeschlossen und der Name richtig?");
    if (info.isDir())
        return withReason(path + QStringLiteral(" ist ein Ordner, keine serielle Schnittstelle"),
                          reason);
    if (info.isFile())
        return withReason(
            path + QStringLiteral(" ist eine gewöhnliche Datei, keine serielle Schnittstelle"),
            reason);
#ifdef Q_OS_UNIX
    // Only EACCES counts as missing permission; any other access failure falls through to the lock
    // and error-code checks.
    if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES)
        return withReason(path + QStringLiteral(": keine Berechtigung"), reason) +
               QStringLiteral(" Abhilfe: den Benutzer in die Gruppe dialout aufnehmen (sudo "
                              "usermod -aG dialout BENUTZER, danach neu anmelden) oder die "
                              "udev-Regel des Pakets einrichten.");
#endif
    // `path` is already a system location, so lockFileFor leaves it unchanged before stripping
    // /dev/.
    const QString lockFile = lockFileFor(path);
    if (!lockFile.isEmpty())
        return withReason(path + QStringLiteral(" ist belegt: ") + lockHolder(lockFile), reason) +
               QStringLiteral(" Abhilfe: das andere Programm beenden.");
    // With no lock file found, a PermissionError is read as another program holding the port.
    if (error == QSerialPort::PermissionError)
        return withReason(path + QStringLiteral(" ist belegt: ein anderes Programm hat die "
                                                "Schnittstelle geöffnet"),
                          reason) +
               QStringLiteral(" Abhilfe: das andere Programm beenden.");
    // Fallback for errors none of the checks above explain; the reason carries the detail.
    return withReason(path + QStringLiteral(": die Schnittstelle lässt sich nicht öffnen"), reason);
}

QString describeSettingsRefused(const QString& device, const QString& reason)
{
    return withReason(systemLocation(device) +
                          QStringLiteral(": die Schnittstelle nimmt die Leitungseinstellungen "
                                         "nicht an"),
                      reason);
}

QString describeNoAdapter()
{
    QStringList identities;
    // Each table identity appears as "VID:PID", the pairs joined by " oder ", so the message
    // follows kAdapterIdentities.
    for (const AdapterIdentity& identity : kAdapterIdentities)
        identities << QLatin1String(identity.vendorId) + u':' + QLatin1String(identity.productId);
    return QStringLiteral("Kein USB-Adapter des Messgeräts gefunden (USB ") +
           identities.join(QStringLiteral(" oder ")) +
           QStringLiteral("); ist das Messgerät angeschlossen und eingeschaltet? Eine "
                          "Schnittstelle lässt sich auch mit --port GERÄT nennen.");
}

} // namespace fluxport::link
