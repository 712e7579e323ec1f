#pragma once
// The main periodic timer Timer1 (100 ms) and its handler Timer1Timer: the
// count-down to the evaluation of the command line (Auto), the second
// count-down of the answer wait (the link's TimeoutTimerTimer), the opening
// of a Bluetooth LE instrument chosen in the device list, and the start of a
// pending unattended job once the link is ready. After an unattended job it
// reports jobFinished and stays stopped; the owner ends the program.
//
// Timer1 switches itself off while its handler runs, so a job started here
// runs with only the link's own time-out timer ticking: an answer wait lasts
// about 1 s (0.5 s during a button job, when both timers tick).
//
// A pending job does not start while another job runs (a button job is
// still pumping events); it starts at a later tick.

#include "app/core/AutoCommand.h"
#include "app/core/JobOutcome.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace fluxport::common {
class MessageSink;
class UserSettings;
} // namespace fluxport::common

namespace fluxport::link {
class InstrumentLink;
}

namespace fluxport::app {

class BleLink;
class Jobs;
class TransferFiles;
struct JobState;

inline constexpr int kTimer1Ms = 100;

class UnattendedDriver : public QObject
{
    Q_OBJECT
public:
    // Everything is held by reference and must outlive the driver. Timer1 is
    // created stopped.
    UnattendedDriver(link::InstrumentLink& link, BleLink& ble, Jobs& jobs, JobState& state,
                     TransferFiles& files, common::UserSettings& settings,
                     common::MessageSink& messages, QObject* parent = nullptr);

    // The positional arguments Auto evaluates (see AutoCommand.h).
    void setArguments(const QStringList& arguments);
    const QStringList& arguments() const { return m_arguments; }
    // What Auto applies instead of evaluating the arguments: the console
    // tool's job, read by its own stricter grammar (ConsoleArguments.h).
    void setRequest(const AutoRequest& request);

    // Ticks until Auto runs; 0 = nothing pending. The window sets 1 when it
    // is shown with arguments.
    int timecntr() const { return m_timecntr; }
    void setTimecntr(int ticks) { m_timecntr = ticks; }

    // The device list asks for the instrument at `index` to be opened at the
    // next tick.
    void requestBleOpen(int index);
    bool btleOpenRequest() const { return m_btleOpenRequest; }

    QTimer& Timer1() { return m_timer1; }

    // USB selected; or Bluetooth LE selected, connected and its data path ready.
    bool linkReady() const;
    // True once an unattended job has run; the timer then stays off.
    bool finished() const { return m_finished; }

    void Timer1Timer();
    void Auto();

signals:
    // An unattended job starts now (the window disables its job buttons).
    void jobStarting();
    // An unattended job has ended; the program terminates now.
    void jobFinished(const fluxport::app::JobOutcome& outcome);

private:
    void serviceBleOpenRequest();
    void finish(const JobOutcome& outcome);

    link::InstrumentLink& m_link;
    BleLink& m_ble;
    Jobs& m_jobs;
    JobState& m_state;
    TransferFiles& m_files;
    common::UserSettings& m_settings;
    common::MessageSink& m_messages;

    QTimer m_timer1;
    QStringList m_arguments;
    std::optional<AutoRequest> m_request;
    int m_timecntr = 0;
    bool m_btleOpenRequest = false;
    int m_btleOpenIndex = -1;
    bool m_finished = false;
};

} // namespace fluxport::app
