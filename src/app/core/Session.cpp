/*
 * Composes one run's components and wires them together. The chosen Bluetooth LE link, the
 * recovery limits, the send read-back flag and the port override are set up from the options,
 * settings and environment. It then offers the start-up steps the owner calls in its own order.
 * The constructor also hooks the jobs to the archive and to the send backup check, so fetches are
 * archived and sends are guarded.
 */
#include "app/core/Session.h"

#include "app/core/RadioBleLink.h"
#include "app/core/SettingNames.h"
#include "common/InstrumentCodes.h"
#include "link/Protocol.h"

namespace fluxport::app {

namespace {

// A whole number from 0 to `most`; anything else (no setting) is `fallback`.
int countSetting(const common::UserSettings& settings, QStringView name, int fallback, int most)
{
    // Anything other than a whole number in range gives the fallback. For example, with most 10:
    // "5" gives 5, while "11", "-1" or "abc" give the fallback.
    bool ok = false;
    const int value = settings.read(name.toString()).trimmed().toInt(&ok);
    return ok && value >= 0 && value <= most ? value : fallback;
}

link::RecoverySettings recoveryFrom(const common::UserSettings& settings)
{
    constexpr int kMostRetries = 10;
    constexpr int kMostSeconds = 3600;
    // Retries are capped at 10 and the wait for a lost line at 3600 seconds.
    return {.readRetries = countSetting(settings, settingReadRetries,
                                        link::RecoverySettings::kDefaultReadRetries, kMostRetries),
            .reconnectSeconds =
                countSetting(settings, settingReconnectSeconds,
                             link::RecoverySettings::kDefaultReconnectSeconds, kMostSeconds)};
}

} // namespace

// Members are built in their declaration order. m_radioBle is built only when no bleLink is given
// and a transport is; m_ble takes bleLink first, then the radio link, then m_noBle.
Session::Session(common::MessageSink& messages, common::StatusSink& status, SessionOptions options)
    : m_options(std::move(options))
    , m_commandLine(parseCommandLine(m_options.arguments))
    , m_commandLineErrors(m_commandLine.errors)
    , m_settings(messages, m_options.settingsOpener)
    , m_link(messages, m_log)
    , m_radioBle(!m_options.bleLink && m_options.bleTransport
                     ? std::make_unique<RadioBleLink>(*m_options.bleTransport, m_link, m_settings,
                                                      messages, m_log)
                     : nullptr)
    , m_ble(m_options.bleLink ? m_options.bleLink
            : m_radioBle      ? m_radioBle.get()
                              : &m_noBle)
    , m_xziv(m_link, messages, status, m_log, common::InstrumentCodes::fromSettings(m_settings))
    , m_jobs(m_link, *m_ble, m_xziv, messages, status, m_state, m_files)
    , m_driver(m_link, *m_ble, m_jobs, m_state, m_files, m_settings, messages)
    , m_archiving(m_settings, m_log, m_options.archiveFolder)
    , m_sendBackup(m_link, *m_ble, m_xziv, m_archiving, status)
{
    // Every fetch document goes into the archive as well; a send may first
    // fetch what would be erased (both as the settings say).
    m_jobs.setFetchDocumentHook([this](const QString& document) {
        // The reading and only_info are taken at call time, from the fetch that just wrote
        // `document`.
        m_archiving.documentWritten(document, m_xziv.lastReading(), m_state.only_info);
    });
    // The send erases only when the check returns nullopt.
    m_jobs.setSendGuard([this] { return m_sendBackup.beforeErase(); });

    if (m_options.portLister)
        m_link.setPortLister(m_options.portLister);
    if (m_options.deviceFactory)
        m_link.setDeviceFactory(m_options.deviceFactory);

    QString error;
    const std::optional<link::PortOverride> port =
        portOverrideFor(m_commandLine, m_options.environment, &error);
    // A malformed override is reported among the command-line errors; whatever portOverrideFor
    // returned is still passed to the link.
    if (!error.isEmpty())
        m_commandLineErrors.append(error);
    m_link.setPortOverride(port);

    m_driver.setArguments(m_commandLine.positional);
    // Only the exact text "1" turns read-back on.
    m_xziv.setSendReadBack(m_settings.read(settingSendReadBack.toString()) == u"1");
    m_link.setRecovery(recoveryFrom(m_settings));
    // Retries and the wait for a lost line show in the status line.
    QObject::connect(&m_link, &link::InstrumentLink::recoveryStatus, &m_link,
                     [&status](const QString& text) { status.setStatus(text); });
}

Session::~Session() = default;

void Session::readSettings()
{
    m_files.setFetchFile(m_settings.read(settingVon.toString()));
    m_files.setSendFile(m_settings.read(settingZum.toString()));
    m_verbundenesBTLEGeraet = m_settings.read(settingBtleDevice.toString());

    const QString port = m_settings.read(settingSerialPort.toString());
    // Both empty and the missing marker "-1" mean no chosen port.
    if (port.isEmpty() || port == settingMissing) {
        m_link.setChosenPort(std::nullopt);
        return;
    }
    // A protocol that cannot be read is taken as the default, the NX41 family.
    const std::optional<link::Protocol> protocol =
        link::protocolFromName(m_settings.read(settingSerialProtocol.toString()));
    // The protocol is stored by name, so an unknown name falls back to nx41 here.
    m_link.setChosenPort(link::PortOverride{port, protocol.value_or(link::Protocol::nx41)});
}

void Session::chooseSerialPort(const std::optional<link::PortOverride>& port)
{
    // An empty text, not "-1", is what "none" reads as.
    m_settings.write(settingSerialPort.toString(), port ? port->device : QString());
    m_settings.write(settingSerialProtocol.toString(),
                     port ? link::protocolName(port->protocol) : QString());
    m_link.setChosenPort(port);
}

QList<link::PortInfo> Session::serialPorts() const
{
    // An injected lister replaces the system's, as it does for the link.
    return m_options.portLister ? m_options.portLister() : link::systemPorts();
}

bool Session::detectUsbInstrument()
{
    m_link.OpenRs232();
    // Opening for detection may set TdaError; it is cleared so a later job does not start as
    // failed.
    m_link.setTdaError(false);
    return m_link.verbindungsTypUSB();
}

bool Session::createStore()
{
    m_xziv.FormCreate(m_options.storeFolder);
    // FormCreate records a refusal as text; an empty problem means the store exists.
    return m_xziv.storeProblem().isEmpty();
}

void Session::setStopFlags()
{
    // TdaError doubles as the stop signal on the link.
    m_link.setTdaError(true);
    m_xziv.setShutdown(true);
    m_ble->setShutdown(true);
}

} // namespace fluxport::app
