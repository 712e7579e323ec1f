/*
 * Runs one command-and-answer exchange on a ByteTransport. It writes the encoded line, then lets
 * the event loop run until the framer gives back an answer line, the tick countdown reaches zero,
 * the line is lost, or the latch or stop flag is set. run() and both drains mark the transaction
 * busy, so a nested call started by an event handled during a wait is refused. A shared alive flag
 * lets every wait notice that the object was destroyed and return without touching members. Time
 * passes only through the owner's tick() calls; without them a wait ends only on an answer, a loss
 * or the latch.
 */
#include "link/CommandTransaction.h"

#include "common/DiagnosticLog.h"
#include "common/Funcs.h"
#include "common/MessageSink.h"
#include "link/ByteTransport.h"
#include "link/LineFormat.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>

#include <utility>

namespace fluxport::link {

namespace {

const QString kNoAnswerText = QStringLiteral("Keine Antwort vom Messgerät");

// Lets queued events run, sleeping until at least one arrives (bytes, a
// confirmation, a timer tick, a click). False when this thread has no event
// loop at all: then nothing could ever end a wait.
bool waitForEvents()
{
    if (!QAbstractEventDispatcher::instance())
        return false;
    // WaitForMoreEvents makes processEvents block until something is posted, so the check loops
    // sleep instead of spinning; the owner's tick timer is one such event, which is how a wait
    // eventually sees m_timeOut reach zero.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return true;
}

// Marks the transaction busy for one call; survives its destruction during
// a wait.
class BusyScope
{
public:
    BusyScope(bool& busy, std::shared_ptr<bool> alive)
        : m_busy(busy)
        , m_alive(std::move(alive))
    {
        m_busy = true;
    }
    ~BusyScope()
    {
        // The bool reference points into the transaction, so it is written only while the shared
        // flag says the transaction still exists.
        if (*m_alive)
            m_busy = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_busy;
    std::shared_ptr<bool> m_alive;
};

} // namespace

CommandTransaction::CommandTransaction(ByteTransport& transport, common::MessageSink& messages,
                                       common::DiagnosticLog& log, int answerTicks, QObject* parent)
    : QObject(parent)
    , m_transport(transport)
    , m_messages(messages)
    , m_log(log)
    , m_answerTicks(answerTicks)
    , m_framer(transport)
{
    // Turnaround times are nsecsElapsed() offsets from this start; m_answerEndNs holds such an
    // offset.
    m_clock.start();
    // send() clears this flag right before each write, so only a confirmation that comes after
    // that write can end a Pending wait.
    connect(&transport, &ByteTransport::writeConfirmed, this, [this] { m_writeConfirmed = true; });
    connect(&transport, &ByteTransport::lost, this, [this] {
        // A loss outside any run is not remembered here; the next send() sees it through
        // lineLost() instead.
        if (m_busy)
            m_lostDuringRun = true;
    });
    // A write refused late fails the link whenever it comes.
    connect(&transport, &ByteTransport::errorOccurred, this, [this] { m_error = true; });
}

// Running calls hold their own copy of the shared flag, so they can still read it after this
// object is gone and learn that they must not touch it.
CommandTransaction::~CommandTransaction()
{
    *m_alive = false;
}

bool CommandTransaction::refuseWhenBusy(const QString& what)
{
    if (!m_busy)
        return false;
    // A second conversation on the same line would mix both answers: fail
    // this call and the running one instead.
    m_error = true;
    m_log.append(QStringLiteral("refused while busy: ") + what);
    return true;
}

CommandTransaction::Outcome CommandTransaction::run(const QString& command, bool awaitAnswer)
{
    if (refuseWhenBusy(command))
        return Outcome::Refused;
    // The copy keeps the flag alive past this object, so both BusyScope and the check below can
    // still read it if an event destroyed the transaction.
    const std::shared_ptr<bool> alive = m_alive;
    BusyScope scope(m_busy, alive);
    const Outcome outcome = send(command, awaitAnswer);
    if (*alive)
        m_lastOutcome = outcome;
    return outcome;
}

CommandTransaction::Outcome CommandTransaction::send(const QString& command, bool awaitAnswer)
{
    // Cleared before any early return, so a failed run never leaves the previous answer or
    // commandWentOut in place.
    m_answer.clear();
    m_commandWentOut = false;
    // The latch is checked first: a latched transaction returns Latched even on a lost line. A
    // lost line goes through fail() with sent false, so bytes queued before this command are not
    // taken as its answer.
    if (m_error)
        return Outcome::Latched;
    if (m_transport.lineLost())
        return fail(Outcome::LineLost, command, false, false);
    if (m_stopped)
        return Outcome::ShutDown;

    const ByteTransport::Traits traits = m_transport.traits();
    // On the radio link, stale bytes are thrown away before the command goes out.
    if (!traits.keepsInputBetweenCommands)
        m_framer.discard();
    QByteArray line = encodeLine(command, traits.codec);
    line.append(static_cast<char>(kLineTerminator));
    m_writeConfirmed = false;
    m_lostDuringRun = false;
    // A write that waits for confirmations spends these ticks first.
    m_timeOut = m_answerTicks;

    const std::shared_ptr<bool> alive = m_alive;
    bool pending = false;
    switch (m_transport.write(line)) {
    case ByteTransport::Write::Failed:
        m_error = true;
        // No fail() call here, so no box and no log line. The countdown is zeroed and turnaround
        // timing broken off.
        m_timeOut = 0;
        m_answerEndNs = -1;
        return Outcome::WriteFailed;
    case ByteTransport::Write::Pending:
        pending = true;
        break;
    case ByteTransport::Write::Written:
        // commandLeft() emits commandSent and may run the waiting work, and either can destroy the
        // transaction.
        commandLeft(command);
        if (!*alive)
            return Outcome::Destroyed;
        break;
    // commandLeft() is skipped, so commandWentOut stays false and the countdown keeps the full
    // answerTicks until it runs out.
    case ByteTransport::Write::Dropped:
        // Nothing went out: the wait runs out as if the line were silent.
        m_answerEndNs = -1;
        m_framer.forgetLastByte();
        break;
    }
    // A Pending write still enters the wait, just to collect its confirmation, even when no answer
    // is awaited.
    if (!awaitAnswer && !pending)
        return Outcome::Sent;

    switch (waitForAnswer(command, awaitAnswer, pending)) {
    case Wait::Destroyed:
        return Outcome::Destroyed;
    case Wait::Answered:
        // Kept so the next command's commandLeft() can add the idle time to the turnaround.
        m_answerEndNs = m_clock.nsecsElapsed();
        emit answerReceived(m_answer);
        return Outcome::Answered;
    case Wait::Sent:
        return Outcome::Sent;
    case Wait::ShutDown:
        if (pending)
            m_transport.abandonWrite();
        m_answerEndNs = -1;
        return Outcome::ShutDown;
    case Wait::TimedOut:
        return fail(Outcome::TimedOut, command, true, pending);
    case Wait::LineLost:
        return fail(Outcome::LineLost, command, true, pending);
    case Wait::Stopped:
        return fail(Outcome::Stopped, command, true, pending);
    }
    // Reached only if Wait held a value outside its enumerators.
    return Outcome::Stopped;
}

CommandTransaction::Wait CommandTransaction::waitForAnswer(const QString& command, bool awaitAnswer,
                                                           bool& writePending)
{
    const std::shared_ptr<bool> alive = m_alive;
    // Counts the event-loop waits; it appears only in the log line for an empty answer.
    int waits = 0;
    for (;;) {
        // The confirmation is checked before any line is taken, so bytes that arrive while the
        // write is still pending stay in the framer until the command has fully left.
        if (writePending && m_writeConfirmed) {
            writePending = false;
            commandLeft(command);
            if (!*alive)
                return Wait::Destroyed;
            if (!awaitAnswer)
                return Wait::Sent;
        }
        if (!writePending) {
            if (const std::optional<QByteArray> line = m_framer.takeLine()) {
                m_answer = decodeLine(*line, m_transport.traits().codec);
                if (m_answer.isEmpty())
                    m_log.append(QStringLiteral("result: ") +
                                 common::IsoDatetime(QDateTime::currentDateTime()) +
                                 QStringLiteral(" ") + common::Intstr(waits, 0));
                return Wait::Answered;
            }
        }
        // Checked before sleeping, so a loss that was already signalled does not wait for yet
        // another event.
        if (m_lostDuringRun || m_transport.lineLost())
            return Wait::LineLost;
        if (!waitForEvents())
            return Wait::Stopped;
        // After waking, the checks run in this order: destroyed, latch (Stopped, an error), stop
        // (ShutDown, no error), then time-out. A refused nested call therefore ends this wait as
        // Stopped even when the ticks ran out as well.
        if (!*alive)
            return Wait::Destroyed;
        ++waits;
        // Set by the window closing, a refused call, or an error the
        // transport reported.
        if (m_error)
            return Wait::Stopped;
        if (m_stopped)
            return Wait::ShutDown;
        if (m_timeOut == 0)
            return Wait::TimedOut;
    }
}

void CommandTransaction::commandLeft(const QString& command)
{
    // Counts only when the previous run ended with an answer and nothing reset the mark. For
    // example, an answer ending at 5,000,000 ns and this command leaving at 5,300,000 ns adds
    // 300,000 ns and one count.
    if (m_answerEndNs >= 0) {
        m_turnaround.totalNs += m_clock.nsecsElapsed() - m_answerEndNs;
        ++m_turnaround.count;
    }
    m_answerEndNs = -1;
    m_commandWentOut = true;
    m_log.append(command);
    m_framer.forgetLastByte();
    // The wait is counted from here, not restarted by arriving bytes.
    m_timeOut = m_answerTicks;
    // commandSent may destroy the transaction, so the waiting work runs only if it still exists.
    const std::shared_ptr<bool> alive = m_alive;
    emit commandSent(command);
    if (*alive && m_whileWaiting)
        m_whileWaiting();
}

CommandTransaction::Outcome CommandTransaction::fail(Outcome outcome, const QString& command,
                                                     bool sent, bool writePending)
{
    m_error = true;
    m_answerEndNs = -1;
    if (writePending)
        m_transport.abandonWrite();
    const ByteTransport::Traits traits = m_transport.traits();
    // What arrived is taken only when the command went out; before that, it belongs to no command.
    const QByteArray rest = sent ? m_framer.takeRest() : QByteArray();
    if (outcome == Outcome::TimedOut)
        m_log.append(writePending ? QStringLiteral("write confirmation missing")
                                  : QStringLiteral("no answer: ") + command);
    else if (outcome == Outcome::LineLost)
        m_log.append(QStringLiteral("disconnect: ") + m_transport.lineName() +
                     QStringLiteral(": ") + m_transport.errorString());
    // On a transport that stays silent, answer() stays empty because send() cleared it.
    if (!traits.tellsNoAnswer)
        return outcome;
    m_answer = decodeLine(rest, traits.codec);
    // WriteFailed never reaches fail(), and Stopped shows no box; while the box is held, the
    // retrying caller tells it later through tellNoAnswer().
    if ((outcome == Outcome::TimedOut || outcome == Outcome::LineLost) && !m_noAnswerHeld)
        m_messages.ShowInfo(kNoAnswerText);
    return outcome;
}

void CommandTransaction::tellNoAnswer()
{
    if (m_transport.traits().tellsNoAnswer)
        m_messages.ShowInfo(kNoAnswerText);
}

void CommandTransaction::drain(DrainOrder order, int ticks)
{
    if (refuseWhenBusy(QStringLiteral("drain")))
        return;
    const std::shared_ptr<bool> alive = m_alive;
    BusyScope scope(m_busy, alive);
    m_answerEndNs = -1;
    m_timeOut = ticks;
    // A do-while, so even a ticks value of 0 waits once. DiscardFirst discards before each wait,
    // which leaves whatever the last wait brought in place. EventsFirst discards after each wait,
    // so the framer is empty at return.
    do {
        if (order == DrainOrder::DiscardFirst)
            m_framer.discard();
        if (!waitForEvents())
            break;
        if (!*alive)
            return;
        if (order == DrainOrder::EventsFirst)
            m_framer.discard();
        if (m_error || m_transport.lineLost())
            break;
    } while (m_timeOut > 0);
    // Zeroed so TimeOut() reads 0 after a drain, even when it ended early.
    m_timeOut = 0;
}

CommandTransaction::Quiet CommandTransaction::drainUntilQuiet(int quietTicks, int limitTicks)
{
    if (refuseWhenBusy(QStringLiteral("drain")))
        return Quiet::Stopped;
    const std::shared_ptr<bool> alive = m_alive;
    BusyScope scope(m_busy, alive);
    m_answerEndNs = -1;
    // The limit uses the running tick total because m_timeOut restarts with every byte. With
    // m_ticks 100 and limitTicks 50, the drain gives up at tick 150.
    const qint64 limit = m_ticks + limitTicks;
    bool discarded = false;
    m_timeOut = quietTicks;
    for (;;) {
        // A byte restarts the silence: it may be the head of a late line.
        if (const qsizetype arrived = m_transport.received().size()) {
            m_transport.consume(arrived);
            discarded = true;
            m_timeOut = quietTicks;
        }
        if (m_error || m_stopped || m_transport.lineLost())
            break;
        if (m_timeOut == 0) {
            // Whatever the last tick brought is taken into account above.
            if (m_transport.received().isEmpty())
                return discarded ? Quiet::Discarded : Quiet::Silent;
            // Bytes arrived together with the last tick; going back consumes them and restarts the
            // silence.
            continue;
        }
        if (m_ticks >= limit) {
            m_timeOut = 0;
            return Quiet::Chattering;
        }
        if (!waitForEvents())
            break;
        if (!*alive)
            return Quiet::Stopped;
    }
    m_timeOut = 0;
    return Quiet::Stopped;
}

void CommandTransaction::tick()
{
    // Counted even when no wait runs, so drainUntilQuiet limits measure real elapsed ticks.
    ++m_ticks;
    if (m_timeOut > 0)
        --m_timeOut;
}

} // namespace fluxport::link
