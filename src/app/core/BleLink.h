#pragma once
// What the window and the jobs need of the Bluetooth LE link besides the
// command transaction (link/BleChannel.h): its readiness, its error and
// shutdown flags, the instrument discovery and opening, and the labels of
// the instruments found. Everything runs on the user-interface thread.
//
// NoBleLink stands in until the Bluetooth LE transport is built: it is never
// connected and its data path is never ready, so a job over Bluetooth LE is
// refused with "... Schnittstelle ist noch nicht initialisiert!" and an
// unattended job waits.

#include <QString>
#include <QStringList>

namespace fluxport::link::ble {
class BtleDeviceList;
}

namespace fluxport::app {

class BleLink
{
public:
    virtual ~BleLink() = default;

    // The data path is set up (services found, notifications on).
    virtual bool bMldpReady() const = 0;
    virtual bool IsConnected() const = 0;
    // Error latch of the link (time-out, refused write, lost link).
    virtual bool bError() const = 0;
    // Set when the program is closing; ends every wait at its next check.
    virtual bool bShutdown() const = 0;
    virtual void setShutdown(bool on) = 0;

    // Starts the instrument discovery; ends by itself after `timeoutMs`.
    virtual void BTinit(int timeoutMs) = 0;
    // Labels of the instruments discovered so far, in discovery order.
    virtual QStringList labels() const = 0;
    // Opens the instrument at `index` of labels(); readiness follows later.
    // False with `error` set when it cannot be opened.
    virtual bool BTOpen(int index, QString* error) = 0;
    // Disconnects the instrument and releases the link.
    virtual void disconnectAndRelease() = 0;

    // --- the instrument list (a link without one keeps these defaults) ------
    // The list behind the device popup; null when there is none.
    virtual link::ble::BtleDeviceList* deviceList() { return nullptr; }
    enum class OpenResult { None, Opened, Failed };
    // One tick of the main periodic timer: opens the instrument chosen in the
    // list once the data path is not ready (the list shows "Das Gerät muss
    // erstmal gekoppelt werden!" itself and stores "BTLE_DEVICE").
    virtual OpenResult serviceOpenRequest() { return OpenResult::None; }
    // The open instrument dropped its link without being asked to: while
    // set, transactions fail at once.
    virtual bool disconnectedError() const { return false; }
    // One tick of the main periodic timer: tells the user about a dropped
    // link ("Bluetooth LE Verbindung getrennt!") unless a job runs.
    virtual void serviceLostConnection(bool /*jobRunning*/) {}
};

class NoBleLink : public BleLink
{
public:
    bool bMldpReady() const override { return false; }
    bool IsConnected() const override { return false; }
    bool bError() const override { return false; }
    bool bShutdown() const override { return m_shutdown; }
    void setShutdown(bool on) override { m_shutdown = on; }
    void BTinit(int) override {}
    QStringList labels() const override { return {}; }
    bool BTOpen(int, QString* error) override
    {
        if (error)
            *error = QStringLiteral("Bluetooth LE is not available in this build");
        return false;
    }
    void disconnectAndRelease() override {}

private:
    bool m_shutdown = false;
};

} // namespace fluxport::app
