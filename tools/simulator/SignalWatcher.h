#pragma once
// SIGINT and SIGTERM as a Qt signal. The handler only writes one byte into a
// socket pair; a QSocketNotifier on the other end emits
// terminationRequested() from the event loop. One watcher per process; the
// destructor restores the default handling.

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>

namespace fluxport::sim {

class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

    // False with the reason in `error` (or when another watcher is installed).
    bool install(QString* error);

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};

} // namespace fluxport::sim
