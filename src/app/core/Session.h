#pragma once
// The non-visual parts of one run, composed once and handed to each other by
// reference: the diagnostic log, the user settings, the instrument link, the
// Bluetooth LE link, the data exchange (TFormXZIV), the job state and file
// names, the job frames and the unattended driver. The window and the
// console tool each own one Session and give it their message and status
// sinks. It holds no logic of its own beyond start-up steps and the stop
// flags.
//
// Must not be destroyed while a job runs. Single-threaded.

#include "app/core/BleLink.h"
#include "app/core/CommandLine.h"
#include "app/core/FetchArchiving.h"
#include "app/core/JobState.h"
#include "app/core/Jobs.h"
#include "app/core/SendBackup.h"
#include "app/core/TFormXZIV.h"
#include "app/core/TransferFiles.h"
#include "app/core/UnattendedDriver.h"
#include "common/DiagnosticLog.h"
#include "common/Settings.h"
#include "link/InstrumentLink.h"
#include "link/PortDiscovery.h"
#include "link/TSerial.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <memory>

namespace fluxport::link::ble {
class BleTransport;
}

namespace fluxport::app {

struct SessionOptions
{
    // The program's arguments without the program name.
    QStringList arguments;
    // Where the settings live; empty: the platform's per-user store.
    common::UserSettings::Opener settingsOpener;
    // The serial ports discovery looks at; empty: the system's.
    link::PortLister portLister;
    // How a port name becomes a device; empty: the platform's serial port.
    link::TSerial::DeviceFactory deviceFactory;
    // Folder of the scratch store; empty: the platform's private folder.
    QString storeFolder;
    // Folder of the archive of fetch documents; empty: as the settings say
    // (app/archive/ArchivePolicy.h).
    QString archiveFolder;
    // Where FLUXPORT_PORT and FLUXPORT_PROTOCOL are read.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A Bluetooth LE link (not owned, must outlive the session); null: none
    // (NoBleLink).
    BleLink* bleLink = nullptr;
    // The platform's Bluetooth LE stack (not owned, must outlive the
    // session): without bleLink, the session builds its Bluetooth LE link
    // (RadioBleLink) on it. Null and no bleLink: NoBleLink.
    link::ble::BleTransport* bleTransport = nullptr;
};

class Session
{
public:
    // `messages` and `status` must outlive the session. Nothing is opened or
    // created here: the owner runs the start-up steps below in its order.
    Session(common::MessageSink& messages, common::StatusSink& status, SessionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const CommandLine& commandLine() const { return m_commandLine; }
    // Malformed "--" options and FLUXPORT_* variables, one English sentence
    // each; the line they named is not used.
    const QStringList& commandLineErrors() const { return m_commandLineErrors; }

    // --- start-up steps ---------------------------------------------------
    // "VON" and "ZUM" into the file names, "BTLE_DEVICE" into
    // verbundenesBTLEGeraet; a missing setting reads as "-1". The serial
    // port chosen by hand ("SERIAL_PORT", "SERIAL_PROTOCOL") goes to the
    // link (InstrumentLink::setChosenPort).
    void readSettings();
    // Opens the link once to see whether a USB instrument is there (a named
    // --port counts as one); clears TdaError afterwards. A port that was
    // found stays open. True when one was found.
    bool detectUsbInstrument();
    // Creates the scratch store; false when it was refused (the reason is
    // xziv().storeProblem()).
    bool createStore();

    // The serial port to use when the USB search finds no adapter, from now
    // on and in later runs (stored as settings); nullopt forgets it.
    void chooseSerialPort(const std::optional<link::PortOverride>& port);
    // The serial ports of the machine as discovery sees them.
    QList<link::PortInfo> serialPorts() const;

    // Closing: TdaError on the link and bShutdown on the data exchange and on
    // the Bluetooth LE link, so a running job stops at its next check.
    void setStopFlags();

    const QString& verbundenesBTLEGeraet() const { return m_verbundenesBTLEGeraet; }

    common::DiagnosticLog& log() { return m_log; }
    common::UserSettings& settings() { return m_settings; }
    link::InstrumentLink& link() { return m_link; }
    BleLink& ble() { return *m_ble; }
    TFormXZIV& xziv() { return m_xziv; }
    JobState& state() { return m_state; }
    TransferFiles& files() { return m_files; }
    Jobs& jobs() { return m_jobs; }
    FetchArchiving& archiving() { return m_archiving; }
    UnattendedDriver& driver() { return m_driver; }

private:
    SessionOptions m_options;
    CommandLine m_commandLine;
    QStringList m_commandLineErrors;
    QString m_verbundenesBTLEGeraet;

    common::DiagnosticLog m_log;
    common::UserSettings m_settings;
    link::InstrumentLink m_link;
    NoBleLink m_noBle;
    std::unique_ptr<BleLink> m_radioBle;
    BleLink* m_ble;
    TFormXZIV m_xziv;
    JobState m_state;
    TransferFiles m_files;
    Jobs m_jobs;
    UnattendedDriver m_driver;
    FetchArchiving m_archiving;
    SendBackup m_sendBackup;
};

} // namespace fluxport::app
