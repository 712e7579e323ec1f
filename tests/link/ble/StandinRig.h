#pragma once
// A private system bus with the BlueZ stand-in on it, for tests of the
// QtBluetooth transport on machines without Bluetooth.
//
// start() runs dbus-daemon with a configuration of its own (a socket in a
// temporary folder) and build/bin/fluxport-bluez-standin on it, waits until
// the stand-in serves, and points this process's system bus at it
// (DBUS_SYSTEM_BUS_ADDRESS): call it before anything in this process uses
// the system bus, because Qt connects to it once per process. The test
// drives the stand-in through its control interface (tools/bluez-standin/
// BluezStandin.h).
//
// Both processes end with the rig, and with this process if it dies first
// (they get SIGKILL when their parent goes), so a failing or crashing test
// leaves nothing running.

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>

namespace fluxport::bletest {

class StandinRig
{
public:
    StandinRig() = default;
    ~StandinRig();
    StandinRig(const StandinRig&) = delete;
    StandinRig& operator=(const StandinRig&) = delete;

    // `standinArguments` go to the stand-in (devices, scenario). False with
    // the reason in `why`.
    bool start(QString* why, const QStringList& standinArguments = {});
    void stop();

    // The bus address (also in DBUS_SYSTEM_BUS_ADDRESS once started).
    const QString& address() const { return m_address; }

    // One call of the control interface; false with the bus error in
    // lastError(). `result` receives the reply's arguments.
    bool call(const QString& method, const QVariantList& arguments = {},
              QVariantList* result = nullptr);
    const QString& lastError() const { return m_lastError; }

    bool reset() { return call(QStringLiteral("Reset")); }
    bool addDevice(const QString& name, const QString& address,
                   const QString& kind = QStringLiteral("analyser"), const QString& profile = {})
    {
        return call(QStringLiteral("AddDevice"), {name, address, kind, profile});
    }
    bool setPowered(bool on) { return call(QStringLiteral("SetPowered"), {on}); }
    bool setConfirmations(const QString& mode, int delayMs = 0, const QString& from = {})
    {
        return call(QStringLiteral("SetConfirmations"), {mode, delayMs, from});
    }
    bool setNotifications(int pieceBytes, int intervalMs)
    {
        return call(QStringLiteral("SetNotifications"), {pieceBytes, intervalMs});
    }
    bool setDropOn(const QString& address, const QString& commandPrefix)
    {
        return call(QStringLiteral("SetDropOn"), {address, commandPrefix});
    }
    bool setReachable(const QString& address, bool reachable)
    {
        return call(QStringLiteral("SetReachable"), {address, reachable});
    }
    QStringList wireLog(const QString& address)
    {
        return strings(QStringLiteral("WireLog"), address);
    }
    QStringList dataWrites(const QString& address)
    {
        return strings(QStringLiteral("DataWrites"), address);
    }
    QStringList calls() { return strings(QStringLiteral("Calls"), {}); }
    QVariantMap totals(const QString& address);

private:
    QStringList strings(const QString& method, const QString& address);

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_standin;
    QString m_address;
    QString m_connectionName;
    QString m_lastError;
};

} // namespace fluxport::bletest
