#pragma once
// Recovery from a flaky line, once for every link, above the command
// transaction (CommandTransaction.h):
//
//  - Retry: a command that is safe to repeat (RepeatableCommands.h) whose
//    answer does not come in time is sent again, up to `readRetries` times.
//    Before each retry the line is drained until it has been silent for a
//    whole answer wait, so a late answer to the earlier try is gone; a
//    line that never falls silent is not retried. The answer to a retry
//    counts only when the line then stays silent for a whole answer wait
//    too: anything behind it means the answer may be the late one and the
//    retry's own is still coming, and the try counts as failed. The status
//    line and the diagnostic log say "Wiederholung n von N: command".
//  - Reconnect: a line that goes away (adapter pulled, hang-up, radio link
//    dropped) is waited for up to `reconnectSeconds`, the status line
//    counting the seconds down; once the same line is back the command that
//    failed goes out again, when it is safe to repeat or never went out. A
//    write that went out before the line went away is not sent again: the
//    instrument may have carried it out.
//
// A job whose line works never meets any of this: the first answer is
// taken as it is, without a drain, so a fault-free job's traffic is the same
// byte for byte. The error latch of the transaction is set only once the
// retries and the wait are used up, and "Keine Antwort vom Messgerät" is
// told once then (on a transport that tells it).
//
// Cancelling (the window closing, a signal) sets the transaction's latch or
// stops it; a drain or a wait ends at its next check and nothing more is
// tried.

#include "link/CommandTransaction.h"

#include <QString>

#include <functional>
#include <memory>

namespace fluxport::common {
class DiagnosticLog;
}

namespace fluxport::link {

struct RecoverySettings
{
    static constexpr int kDefaultReadRetries = 2;
    static constexpr int kDefaultReconnectSeconds = 30;
    // Further tries of a read whose answer did not come; 0: one try only.
    int readRetries = kDefaultReadRetries;
    // How long a lost line is waited for; 0: not at all.
    int reconnectSeconds = kDefaultReconnectSeconds;
};

class LinkRecovery
{
public:
    // One link as recovery sees it. All members must be set.
    struct Channel
    {
        // The transaction the tries run on (its latch, its drains).
        CommandTransaction& tx;
        // One try of the command on `tx`; its outcome.
        std::function<CommandTransaction::Outcome()> once;
        // One attempt to take the same line up again; true when it is up.
        // Empty: the link cannot be taken up again.
        std::function<bool()> reopen;
        // What the line is called, for the log.
        std::function<QString()> lineName;
        // False once the owner of the channel went away during a wait.
        std::shared_ptr<bool> alive;
    };

    // `log` must outlive the recovery; `status` shows a text in the status line.
    LinkRecovery(common::DiagnosticLog& log, std::function<void(const QString&)> status);

    void setSettings(const RecoverySettings& settings) { m_settings = settings; }
    const RecoverySettings& settings() const { return m_settings; }

    // Runs `command` on the channel with retries (only when `repeatable`)
    // and reconnection. The outcome of the last try; after anything but
    // Answered the latch is set. Destroyed when the owner went away.
    CommandTransaction::Outcome run(const QString& command, bool repeatable,
                                    const Channel& channel);

private:
    // Waits for the line to come back; true when it did.
    bool awaitLine(const Channel& channel);
    void announce(const QString& text);

    common::DiagnosticLog& m_log;
    std::function<void(const QString&)> m_status;
    RecoverySettings m_settings;
};

} // namespace fluxport::link
