#pragma once
// The command transaction: one command line out, one answer line back, on
// any ByteTransport. Every exchange with the instrument is one run(); the
// serial link (InstrumentLink, Tda) and the Bluetooth LE link (TFormbtle,
// BTTDA) each own one transaction on their transport and differ only where
// the transport's traits say so (ByteTransport.h).
//
// Time-out: `answerTicks` calls of tick() (the owner's 100 ms timers) after
// the command has gone out completely; a write that waits for the line's
// confirmations first counts against the same number of ticks. Arriving
// bytes do not restart the wait.
//
// The error latch (error(), the link's TdaError or bError): a time-out, a
// line that goes away, a refused write, an error the transport reports at
// any time, a run refused because another one is still running. While it is
// set, run() sends nothing and fails at once. Only the owner clears it: the
// serial link at every link selection, the Bluetooth LE link at a new set-up.
//
// Stop (setStopped, for good, the program is closing): a running wait ends
// at its next check without error; later runs send nothing and return at
// once with an empty answer.
//
// Waiting never spins: the event loop runs (sleeping until the next event)
// between checks, so code around a transaction must expect queued events
// (clicks, timers, closing the window) to run inside it. A run or drain
// started while another one runs is refused: it fails, sets the latch, and
// so ends the running one as an error. Destroying the transaction during a
// wait ends the wait; the interrupted call returns without touching it.
//
// A retry, or a reconnection after a lost line, belongs here: run() tells
// every outcome apart (Outcome), drain() removes a late answer from the
// line, and the transport can be opened again (ByteTransport::open).
//
// Everything runs on the thread that owns the transaction (the GUI thread).

#include "link/LineFramer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace fluxport::common {
class DiagnosticLog;
class MessageSink;
} // namespace fluxport::common

namespace fluxport::link {

class ByteTransport;

class CommandTransaction : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Answered,    // the answer line is in answer()
        Sent,        // no answer was awaited
        Latched,     // the latch was set: nothing sent
        ShutDown,    // the program is closing: nothing (more) sent, no error
        Refused,     // another run or drain is running: nothing sent
        TimedOut,    // no answer line (or no write confirmation) within the ticks
        LineLost,    // the line went away before or during the wait
        WriteFailed, // the transport refused the command
        Stopped,     // the latch was set during the wait, or there is no event loop
        Destroyed    // the transaction went away during the wait
    };

    // How long this side kept the line idle between transactions: from the
    // end of an answer to the next command written, summed over the
    // transactions that directly follow an answer (a drain or a failure in
    // between starts anew).
    struct Turnaround
    {
        qint64 totalNs = 0;
        qint64 count = 0;
    };

    // `messages` gets "Keine Antwort vom Messgerät" (on a transport that
    // tells it), `log` one line per command sent and per failure. All three
    // must outlive the transaction.
    CommandTransaction(ByteTransport& transport, common::MessageSink& messages,
                       common::DiagnosticLog& log, int answerTicks, QObject* parent = nullptr);
    ~CommandTransaction() override;

    // Sends `command` and its terminator, then (with `awaitAnswer`) waits for
    // the answer line. answer() holds it without its terminator after
    // Answered; after any other outcome it is empty, or, on a transport that
    // tells a missing answer, holds what arrived (it must not be used).
    Outcome run(const QString& command, bool awaitAnswer = true);

    enum class DrainOrder { EventsFirst, DiscardFirst };
    // Discards whatever the line receives during `ticks` ticks; ends early
    // when the latch is set or the line goes away. Nothing is sent.
    void drain(DrainOrder order, int ticks);

    enum class Quiet {
        Silent,     // nothing arrived
        Discarded,  // bytes arrived and were discarded, then the line fell silent
        Chattering, // the line never stayed silent long enough within the limit
        Stopped     // the latch was set, the program is closing, the line went away,
                    // another call was running, or the transaction went away
    };
    // Discards whatever arrives until the line has been silent for
    // `quietTicks` ticks in a row, for at most `limitTicks` ticks. Nothing
    // is sent. What it drops a late answer cannot bring back: a line that
    // arrives after it must have waited more than `quietTicks` behind the
    // last byte before it.
    Quiet drainUntilQuiet(int quietTicks, int limitTicks);

    // Held: a missing answer does not show "Keine Antwort vom Messgerät"
    // (whoever tries again tells it once, with tellNoAnswer, when giving up).
    void setNoAnswerHeld(bool held) { m_noAnswerHeld = held; }
    // Shows "Keine Antwort vom Messgerät" on a transport that tells it.
    void tellNoAnswer();
    // The command of the last run went out (its answer may belong to it).
    bool commandWentOut() const { return m_commandWentOut; }
    int answerTicks() const { return m_answerTicks; }

    // One timer tick: counts the wait down while above 0.
    void tick();
    // Remaining ticks of the last wait (0 once it ran out).
    int TimeOut() const { return m_timeOut; }

    const QString& answer() const { return m_answer; }
    // The last byte received by the last run: the terminator after an
    // answer, 0 when nothing arrived.
    quint8 answerByte() const { return m_framer.lastByte(); }
    Outcome lastOutcome() const { return m_lastOutcome; }

    bool error() const { return m_error; }
    // True ends a running wait as an error.
    void setError(bool error) { m_error = error; }
    bool stopped() const { return m_stopped; }
    // Never cleared once set.
    void setStopped() { m_stopped = true; }

    // True while a run or a drain is running.
    bool busy() const { return m_busy; }
    // When busy: logs "refused while busy: " + `what` and sets the latch,
    // which ends the running call as an error; true then.
    bool refuseWhenBusy(const QString& what);

    // Work done once in each run, right after the command has left and
    // before the wait for its answer: time the instrument needs anyway. It
    // must not throw and must not use the link. Empty: none.
    void setWhileWaiting(std::function<void()> work) { m_whileWaiting = std::move(work); }

    Turnaround turnaround() const { return m_turnaround; }

    ByteTransport& transport() { return m_transport; }

signals:
    // Every command line that went out (without terminator), in order.
    void commandSent(const QString& command);
    // Every answer line (without terminator).
    void answerReceived(const QString& answer);

private:
    enum class Wait { Answered, Sent, TimedOut, LineLost, Stopped, ShutDown, Destroyed };
    Outcome send(const QString& command, bool awaitAnswer);
    Wait waitForAnswer(const QString& command, bool awaitAnswer, bool& writePending);
    void commandLeft(const QString& command);
    // The latch, the log line, and on a transport that tells it the box and
    // what arrived (`sent`: the command went out, so what arrived belongs
    // to it).
    Outcome fail(Outcome outcome, const QString& command, bool sent, bool writePending);

    ByteTransport& m_transport;
    common::MessageSink& m_messages;
    common::DiagnosticLog& m_log;
    const int m_answerTicks;
    LineFramer m_framer;

    QString m_answer;
    int m_timeOut = 0;
    bool m_error = false;
    bool m_stopped = false;
    bool m_busy = false;
    bool m_noAnswerHeld = false;
    bool m_commandWentOut = false;
    // Every tick ever counted, for limits that span several waits.
    qint64 m_ticks = 0;
    Outcome m_lastOutcome = Outcome::Latched;
    // Set by the transport's signals while a run waits.
    bool m_writeConfirmed = false;
    bool m_lostDuringRun = false;

    std::function<void()> m_whileWaiting;
    QElapsedTimer m_clock;
    qint64 m_answerEndNs = -1; // when the last answer ended; -1: not directly before
    Turnaround m_turnaround;
    // Checked after every wait: the transaction may have been destroyed by
    // an event handled there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace fluxport::link
