/*
 * Runs one command with retries and reconnection on top of a command transaction. run loops over
 * the outcome of channel.once: a first answer is returned as it is, a retry's answer only once the
 * line drains silent, a lost line goes to awaitLine, and a timeout or doubtful answer goes to a
 * retry preceded by a drain. awaitLine calls channel.reopen every 250 ms while processing events.
 * Since events run inside each wait, the shared alive flag is checked after every call that may
 * wait.
 */
#include "link/LinkRecovery.h"

#include "common/DiagnosticLog.h"
#include "link/RecoveryTexts.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

namespace fluxport::link {

namespace {

using Outcome = CommandTransaction::Outcome;
using Quiet = CommandTransaction::Quiet;

// A line that keeps talking this many answer waits is not tried again.
constexpr int kDrainLimitWaits = 3;
// Lost lines waited for while one command is tried.
constexpr int kMaxReconnectsPerCommand = 3;
// How often a lost line is looked for.
constexpr qint64 kReopenEveryMs = 250;

// Holds the transaction's notice of a missing answer for one run.
class HeldNotice
{
public:
    // While the notice is held, the transaction does not tell a missing answer on each try; run
    // tells it once at the end. It is released only while alive, since the owner may have
    // destroyed the transaction during a wait.
    explicit HeldNotice(CommandTransaction& tx, std::shared_ptr<bool> alive)
        : m_tx(tx)
        , m_alive(std::move(alive))
    {
        m_tx.setNoAnswerHeld(true);
    }
    ~HeldNotice()
    {
        if (*m_alive)
            m_tx.setNoAnswerHeld(false);
    }
    HeldNotice(const HeldNotice&) = delete;
    HeldNotice& operator=(const HeldNotice&) = delete;

private:
    CommandTransaction& m_tx;
    std::shared_ptr<bool> m_alive;
};

// A set latch and a stop both count as a cancel, which is why awaitLine clears the latch first.
bool cancelled(const CommandTransaction& tx)
{
    return tx.error() || tx.stopped();
}

// A drain ended by the line going away, not by a cancel.
bool lostWhileDraining(CommandTransaction& tx)
{
    return !cancelled(tx) && tx.transport().lineLost();
}

} // namespace

LinkRecovery::LinkRecovery(common::DiagnosticLog& log, std::function<void(const QString&)> status)
    : m_log(log)
    , m_status(std::move(status))
{}

void LinkRecovery::announce(const QString& text)
{
    m_log.append(text);
    if (m_status)
        m_status(text);
}

CommandTransaction::Outcome LinkRecovery::run(const QString& command, bool repeatable,
                                              const Channel& channel)
{
    CommandTransaction& tx = channel.tx;
    const std::shared_ptr<bool> alive = channel.alive;
    const HeldNotice held(tx, alive);
    const int quietTicks = tx.answerTicks();
    // A drain counts as chattering after three answer waits, e.g. 30 ticks when an answer wait is
    // 10.
    const int drainLimit = kDrainLimitWaits * quietTicks;

    int retries = 0;
    int reconnects = 0;
    Outcome outcome = channel.once();
    for (;;) {
        // Every try may run events, so the owner can be gone; this is checked before anything
        // touches tx again.
        if (!*alive || outcome == Outcome::Destroyed)
            return Outcome::Destroyed;
        bool ambiguous = false;
        if (outcome == Outcome::Answered) {
            // The first try's answer is taken as it is: a working line's
            // traffic stays the same.
            if (retries == 0)
                return outcome;
            const Quiet after = tx.drainUntilQuiet(quietTicks, drainLimit);
            if (!*alive)
                return Outcome::Destroyed;
            if (after == Quiet::Silent)
                return outcome;
            if (lostWhileDraining(tx)) {
                outcome = Outcome::LineLost;
            } else {
                // Traffic after a retry's answer makes that answer doubtful; the latch is set, and
                // the retry branch below clears it again when another retry remains.
                tx.setError(true);
                if (after == Quiet::Stopped)
                    return Outcome::Stopped;
                m_log.append(texts::answerNotAlone(command));
                ambiguous = true;
            }
        }

        // Reconnects have their own limit and do not use up readRetries; a command not safe to
        // repeat is sent again only if it never went out.
        if (outcome == Outcome::LineLost && channel.reopen && m_settings.reconnectSeconds > 0 &&
            (repeatable || !tx.commandWentOut()) && reconnects < kMaxReconnectsPerCommand) {
            const bool back = awaitLine(channel);
            if (!*alive)
                return Outcome::Destroyed;
            if (!back) {
                tx.setError(true);
                break;
            }
            ++reconnects;
            outcome = channel.once();
            continue;
        }

        if ((outcome == Outcome::TimedOut || ambiguous) && repeatable &&
            retries < m_settings.readRetries) {
            ++retries;
            tx.setError(false);
            const Quiet before = tx.drainUntilQuiet(quietTicks, drainLimit);
            if (!*alive)
                return Outcome::Destroyed;
            // A drain stopped by the line going away goes round again as LineLost, into the
            // reconnect branch.
            if (before == Quiet::Stopped && lostWhileDraining(tx)) {
                outcome = Outcome::LineLost;
                continue;
            }
            if (before == Quiet::Stopped || before == Quiet::Chattering) {
                tx.setError(true);
                break;
            }
            announce(texts::retry(retries, m_settings.readRetries, command));
            outcome = channel.once();
            continue;
        }
        // A doubtful answer with no retries left ends as TimedOut, so the tail below sets the
        // latch and tells the notice.
        if (ambiguous)
            outcome = Outcome::TimedOut;
        break;
    }
    if (outcome == Outcome::TimedOut || outcome == Outcome::LineLost) {
        // Also after an answer whose quiet wait the lost line ended.
        tx.setError(true);
        tx.tellNoAnswer();
    }
    return outcome;
}

bool LinkRecovery::awaitLine(const Channel& channel)
{
    CommandTransaction& tx = channel.tx;
    const std::shared_ptr<bool> alive = channel.alive;
    // The latch the lost line set would read as a cancel.
    tx.setError(false);
    QElapsedTimer clock;
    clock.start();
    // Starting one period back makes the first reopen attempt happen at elapsed 0.
    qint64 lastTry = -kReopenEveryMs;
    int shown = -1;
    for (;;) {
        const qint64 elapsed = clock.elapsed();
        // Whole seconds left: with 30 s, 1200 ms elapsed gives 29; the status text changes once a
        // second, while the log gets only the first count.
        const int left = m_settings.reconnectSeconds - static_cast<int>(elapsed / 1000);
        if (left <= 0)
            break;
        if (left != shown) {
            shown = left;
            if (m_status)
                m_status(texts::waitingForLine(left));
            if (shown == m_settings.reconnectSeconds)
                m_log.append(texts::waitingForLine(left));
        }
        if (elapsed - lastTry >= kReopenEveryMs) {
            lastTry = elapsed;
            if (channel.reopen()) {
                announce(texts::lineBack(channel.lineName()));
                return true;
            }
            if (!*alive)
                return false;
        }
        // Without an event dispatcher there is nothing to wait on, so the wait ends as failed.
        if (cancelled(tx) || !QAbstractEventDispatcher::instance())
            break;
        // The link's timers wake this up at least every tick.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!*alive)
            return false;
        if (cancelled(tx))
            break;
    }
    m_log.append(texts::lineNotBack());
    return false;
}

} // namespace fluxport::link
