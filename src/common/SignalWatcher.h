#pragma once
// Termination signals (SIGINT, SIGTERM, SIGHUP, ...) as a Qt signal. The
// handler only writes one byte into a socket pair; a QSocketNotifier on the
// other end emits terminationRequested() from the event loop, so whatever
// the program does about it runs as ordinary code, also inside the nested
// event loops a job waits in. One watcher per process; the destructor puts
// the handling back as it was before install().
//
// With setSecondSignalEnds(true) a watched signal arriving after one has
// already arrived ends the process at once, the way that signal would have
// without the watcher: the user who presses Ctrl+C twice means it.
//
// Only where POSIX signals exist; elsewhere install() does nothing and the
// system's handling stays (Ctrl+C ends a console program as before).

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
    // `signalNumbers`: the signals to watch.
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

} // namespace fluxport::common
