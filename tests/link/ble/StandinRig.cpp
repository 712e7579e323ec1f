/*
 * Builds a private system bus for tests in a fixed order: write a bus configuration into the
 * temporary folder, run dbus-daemon and read its address from the first output line, run
 * fluxport-bluez-standin with that address and wait for its "ready" line, then open a named
 * control connection. Only when all of this succeeded does DBUS_SYSTEM_BUS_ADDRESS in this process
 * point at the new bus. call() and its helpers send control methods over the named connection;
 * stop() closes it before ending both processes.
 */
#include "StandinRig.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

namespace fluxport::bletest {

namespace {

// Limit for each child's start-up line, in milliseconds.
constexpr int kStartMs = 20000;

const QString kService = QStringLiteral("org.bluez");
const QString kControlPath = QStringLiteral("/standin");
const QString kControlInterface = QStringLiteral("org.fluxport.BluezStandin1");

// Everything allowed, for whoever runs the test: the bus is private.
QByteArray busConfiguration(const QString& socket)
{
    // The socket lives in the temporary folder, so the bus is gone when the folder is removed.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>system</type>\n"
           "  <listen>unix:path=" +
           socket.toUtf8() +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow user=\"*\"/>\n"
           "    <allow own=\"*\"/>\n"
           "    <allow send_type=\"method_call\"/>\n"
           "    <allow send_type=\"signal\"/>\n"
           "    <allow send_type=\"method_return\"/>\n"
           "    <allow send_type=\"error\"/>\n"
           "    <allow receive_type=\"method_call\"/>\n"
           "    <allow receive_type=\"signal\"/>\n"
           "    <allow receive_type=\"method_return\"/>\n"
           "    <allow receive_type=\"error\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// The child gets SIGKILL when this process ends, however it ends.
void dieWithParent(QProcess& process)
{
    // The modifier runs in the child between fork and exec; PR_SET_PDEATHSIG is Linux-specific.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Waits for one line on the process's standard output.
QString firstLine(QProcess& process, QString* why)
{
    const QDeadlineTimer deadline(kStartMs);
    while (!process.canReadLine()) {
        if (process.state() == QProcess::NotRunning || deadline.hasExpired() ||
            !process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            // Rechecked because the process may have printed its line just before exiting or
            // timing out; stderr is added to the reason.
            if (!process.canReadLine()) {
                *why = process.program() + QStringLiteral(": no start-up line: ") +
                       QString::fromLocal8Bit(process.readAllStandardError());
                return {};
            }
        }
    }
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

void end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // Polite SIGTERM first, SIGKILL if it has not ended within 5 seconds.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

StandinRig::~StandinRig()
{
    stop();
}

bool StandinRig::start(QString* why, const QStringList& standinArguments)
{
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        *why = QStringLiteral("dbus-daemon not found (scripts/setup installs it)");
        return false;
    }
    const QString config = m_dir.filePath(QStringLiteral("system-bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(busConfiguration(m_dir.filePath(QStringLiteral("system_bus_socket")))) < 0) {
        *why = config + QStringLiteral(": ") + file.errorString();
        return false;
    }
    file.close();

    dieWithParent(m_daemon);
    m_daemon.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    // --print-address makes the daemon's first line the bus address; empty means firstLine already
    // filled `why`.
    m_address = firstLine(m_daemon, why);
    if (m_address.isEmpty())
        return false;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
    m_standin.setProcessEnvironment(environment);
    dieWithParent(m_standin);
    m_standin.start(qEnvironmentVariable("FLUXPORT_BIN_DIR") +
                        QStringLiteral("/fluxport-bluez-standin"),
                    standinArguments);
    // If the program printed some other line, `why` is still empty and gets a generic reason.
    if (firstLine(m_standin, why) != QLatin1String("ready")) {
        if (why->isEmpty())
            *why = QStringLiteral("the stand-in did not start");
        return false;
    }

    // The folder path makes the connection name unique for each rig, so two rigs do not share a
    // connection.
    m_connectionName = QStringLiteral("standin-control-") + m_dir.path();
    const QDBusConnection control = QDBusConnection::connectToBus(m_address, m_connectionName);
    if (!control.isConnected()) {
        *why = QStringLiteral("cannot reach the bus: ") + control.lastError().message();
        return false;
    }
    // Set last, so a failed start leaves this process's system bus untouched.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_address.toLocal8Bit());
    return true;
}

void StandinRig::stop()
{
    // Calling stop() again does no more: the name is cleared and end() returns for processes that
    // are not running.
    if (!m_connectionName.isEmpty()) {
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connectionName.clear();
    }
    end(m_standin);
    end(m_daemon);
}

bool StandinRig::call(const QString& method, const QVariantList& arguments, QVariantList* result)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kControlPath, kControlInterface, method);
    message.setArguments(arguments);
    // Looks up the connection opened by start() by its name; any reply other than a normal return
    // counts as failure.
    const QDBusMessage reply = QDBusConnection(m_connectionName).call(message);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_lastError = method + QStringLiteral(": ") + reply.errorMessage();
        return false;
    }
    if (result)
        *result = reply.arguments();
    return true;
}

QStringList StandinRig::strings(const QString& method, const QString& address)
{
    QVariantList result;
    // An empty address sends no arguments (as Calls needs). A failure returns a single "<error>"
    // entry so a test comparison shows the bus error.
    if (!call(method, address.isEmpty() ? QVariantList{} : QVariantList{address}, &result))
        return {QStringLiteral("<") + m_lastError + QStringLiteral(">")};
    return result.value(0).toStringList();
}

QVariantMap StandinRig::totals(const QString& address)
{
    QVariantList result;
    if (!call(QStringLiteral("Totals"), {address}, &result))
        return {};
    // qdbus_cast converts the reply whether it arrived as a map or as a D-Bus argument; a failed
    // call gives an empty map.
    return qdbus_cast<QVariantMap>(result.value(0));
}

} // namespace fluxport::bletest
