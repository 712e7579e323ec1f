#pragma once
// Termination requests as a Qt signal: POSIX signals (SIGINT, SIGTERM,
// SIGHUP, ...) where they exist, the console's control events on Windows
// (Ctrl+C, Ctrl+Break, the console window closed, log-off, shut-down).
//
// POSIX: the handler only writes one byte into a socket pair; a
// QSocketNotifier on the other end emits terminationRequested() from the
// event loop. Windows: the system calls the console control handler on a
// thread of its own; the handler posts terminationRequested() to the
// watcher's thread. Either way whatever the program does about it runs as
// ordinary code, also inside the nested event loops a job waits in. One
// watcher per process; the destructor puts the handling back as it was
// before install().
//
// With setSecondSignalEnds(true) a request arriving after one has already
// arrived ends the process at once, the way it would have without the
// watcher (on Windows with STATUS_CONTROL_C_EXIT, never with a code that
// could pass for success): the user who presses Ctrl+C twice means it.
//
// On Windows the system ends the process soon after the handler of a
// closed console, a log-off or a shut-down returns; that handler therefore
// waits (a few seconds at most) until the watcher is destroyed, so a job
// can stop as after Ctrl+C and close its port first.

#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>

namespace fluxport::common {

class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    // `signalNumbers`: the signals to watch (POSIX; on Windows every
    // console control event is watched).
    explicit SignalWatcher(QList<int> signalNumbers, QObject* parent = nullptr);
    ~SignalWatcher() override;
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    // Before install().
    void setSecondSignalEnds(bool on) { m_secondEnds = on; }

    // False with the reason in `error` (also when another watcher is
    // installed).
    bool install(QString* error);

signals:
    // The signal's number; on Windows the control event's (CTRL_C_EVENT ...).
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QList<int> m_signals;
    bool m_secondEnds = false;
    struct Saved;
    std::unique_ptr<Saved> m_saved;
    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};

#ifdef Q_OS_WIN
// What the Windows console control handler makes of one event.
enum class ConsoleControlAnswer {
    taken,     // the watcher is told; the program goes on
    endAtOnce, // a second event with setSecondSignalEnds: the handler ends
               // the process at once with STATUS_CONTROL_C_EXIT (0xC000013A)
    unwatched, // no watcher: the system's handling ends the process
};

// The handler's work for one event, without the system and without ending
// the process (the handler does that for endAtOnce). Waits as said above
// for a closed console, log-off and shut-down.
ConsoleControlAnswer handleConsoleControlEvent(unsigned long eventType);
#endif

} // namespace fluxport::common
