/*
 * Drives unattended work from one periodic tick. Each Timer1Timer counts down to Auto, ticks the
 * link's answer-wait timer, services a pending Bluetooth LE open and, once no job runs and
 * linkReady holds, starts a requested fetch or send. Auto writes the request flags into the shared
 * JobState, and a later tick acts on them. A started job runs synchronously inside the tick;
 * finish then emits jobFinished and leaves the timer off.
 */
#include "app/core/UnattendedDriver.h"

#include "app/core/AutoCommand.h"
#include "app/core/BleLink.h"
#include "app/core/JobState.h"
#include "app/core/JobTexts.h"
#include "app/core/Jobs.h"
#include "app/core/SettingNames.h"
#include "common/MessageSink.h"
#include "common/Settings.h"
#include "link/InstrumentLink.h"

namespace fluxport::app {

UnattendedDriver::UnattendedDriver(link::InstrumentLink& link, BleLink& ble, Jobs& jobs,
                                   JobState& state, TransferFiles& files,
                                   common::UserSettings& settings, common::MessageSink& messages,
                                   QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_ble(ble)
    , m_jobs(jobs)
    , m_state(state)
    , m_files(files)
    , m_settings(settings)
    , m_messages(messages)
{
    m_timer1.setInterval(kTimer1Ms);
    connect(&m_timer1, &QTimer::timeout, this, &UnattendedDriver::Timer1Timer);
}

void UnattendedDriver::setArguments(const QStringList& arguments)
{
    m_arguments = arguments;
}

void UnattendedDriver::setRequest(const AutoRequest& request)
{
    m_request = request;
}

void UnattendedDriver::requestBleOpen(int index)
{
    m_btleOpenIndex = index;
    m_btleOpenRequest = true;
}

bool UnattendedDriver::linkReady() const
{
    if (!m_link.bleSelected())
        return true;
    return m_ble.IsConnected() && m_ble.bMldpReady();
}

void UnattendedDriver::Auto()
{
    // A request given through setRequest always wins over the positional arguments; applyAuto
    // writes the result into the shared state, transfer files and settings.
    applyAuto(m_request ? *m_request : evaluateAuto(m_arguments), m_state, m_files, m_settings);
}

void UnattendedDriver::Timer1Timer()
{
    if (m_finished)
        return;
    // The timer is restarted at the end only when no job was started, so after finish it stays off
    // for good.
    m_timer1.stop();

    // A count of 0 means nothing is pending and is never decremented. Example: a count of 5
    // reaches 0 and runs Auto on the fifth tick, about 500 ms later.
    if (m_timecntr > 0) {
        --m_timecntr;
        if (m_timecntr == 0)
            Auto();
    }
    m_link.TimeoutTimerTimer();
    serviceBleOpenRequest();
    m_ble.serviceLostConnection(m_state.bTransferInArbeit);

    // A fetch takes precedence. When both request flags are set, only Holen runs, and the driver
    // then finishes without ever sending.
    if (!m_state.bTransferInArbeit) {
        if (m_state.bReadRequest && linkReady()) {
            m_state.remote = true;
            // The driver marks itself busy around the synchronous job so the lost-connection
            // service and a closing window both see a job running.
            m_state.bTransferInArbeit = true;
            emit jobStarting();
            const JobOutcome outcome = m_jobs.Holen();
            m_state.bTransferInArbeit = false;
            finish(outcome);
            return;
        }
        if (m_state.bSendRequest && linkReady()) {
            m_state.remote = true;
            m_state.bTransferInArbeit = true;
            emit jobStarting();
            const JobOutcome outcome = m_jobs.Senden();
            m_state.bTransferInArbeit = false;
            // Bluetooth LE write errors and a user cancel are shown after the send, but they do
            // not alter the outcome that is passed on.
            if (m_ble.bError() || m_ble.disconnectedError())
                m_messages.ShowError(texts::bleWriteError.toString());
            if (m_jobs.shutdownRequested())
                m_messages.ShowError(texts::cancelledByUser.toString());
            finish(outcome);
            return;
        }
    }
    m_timer1.start();
}

void UnattendedDriver::serviceBleOpenRequest()
{
    // The instrument chosen in the device list.
    switch (m_ble.serviceOpenRequest()) {
    case BleLink::OpenResult::Opened:
        // After a successful open, Auto follows five ticks later, but only while Bluetooth LE is
        // the selected link.
        if (m_link.bleSelected())
            m_timecntr = 5;
        return;
    case BleLink::OpenResult::Failed:
        return;
    case BleLink::OpenResult::None:
        break;
    }
    // A new open is tried only for a pending request with a valid index while the data path is not
    // yet ready. The request is consumed before BTOpen, so a failure is not retried on every tick.
    if (!m_btleOpenRequest || m_ble.bMldpReady() || m_btleOpenIndex < 0)
        return;
    m_btleOpenRequest = false;
    QString error;
    if (!m_ble.BTOpen(m_btleOpenIndex, &error)) {
        m_messages.ShowError(texts::bleMustPair.toString());
        return;
    }
    // The opened instrument's label is remembered as the Bluetooth LE device setting.
    m_settings.write(settingBtleDevice.toString(), m_ble.labels().value(m_btleOpenIndex));
    if (m_link.bleSelected())
        m_timecntr = 5;
}

void UnattendedDriver::finish(const JobOutcome& outcome)
{
    // The flag is set before emitting, so any tick that arrives while receivers handle jobFinished
    // returns at once.
    m_finished = true;
    emit jobFinished(outcome);
}

} // namespace fluxport::app
