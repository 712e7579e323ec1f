/*
 * Turns SIGINT and SIGTERM into the terminationRequested Qt signal through a nonblocking socket
 * pair. The handler writes the signal number as one byte into one end, and a read notifier on the
 * other end drains the bytes in the event loop. g_writeFd is process-wide, so install refuses
 * while it is set. The destructor puts back default handling and closes both ends.
 */
#include "simulator/SignalWatcher.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fluxport::sim {

namespace {

// A signal handler can reach nothing but process-wide state; this one
// descriptor is all it touches, set once by install().
volatile sig_atomic_t g_writeFd = -1;

// The same list is installed here and reset to SIG_DFL by the destructor.
constexpr int kSignals[] = {SIGINT, SIGTERM};

extern "C" void onSignal(int signalNumber)
{
    // write can change errno, so the handler restores the value the interrupted code may be
    // reading.
    const int savedErrno = errno;
    // SIGINT and SIGTERM fit in one byte, so readSignal gets the number back unchanged.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (g_writeFd >= 0) [[maybe_unused]]
        const ssize_t ignored = ::write(g_writeFd, &byte, 1);
    errno = savedErrno;
}

} // namespace

SignalWatcher::SignalWatcher(QObject* parent)
    : QObject(parent)
{}

SignalWatcher::~SignalWatcher()
{
    if (m_installed) {
        for (int s : kSignals)
            std::signal(s, SIG_DFL);
        g_writeFd = -1;
    }
    m_notifier.reset();
    for (int fd : m_fds)
        if (fd >= 0)
            ::close(fd);
}

bool SignalWatcher::install(QString* error)
{
    if (g_writeFd >= 0) {
        *error = QStringLiteral("signals are already watched");
        return false;
    }
    // Nonblocking means a full socket makes the handler's write fail instead of hanging inside the
    // handler. It also lets readSignal loop until no byte is left.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0) {
        *error = QStringLiteral("socketpair: %1").arg(qt_error_string(errno));
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalWatcher::readSignal);
    // The handler's descriptor is published only once the reading end is watched.
    g_writeFd = m_fds[0];
    m_installed = true;
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes calls that the signal interrupted instead of failing them with EINTR,
    // where the system allows it.
    action.sa_flags = SA_RESTART;
    for (int s : kSignals) {
        if (::sigaction(s, &action, nullptr) != 0) {
            *error = QStringLiteral("sigaction: %1").arg(qt_error_string(errno));
            return false;
        }
    }
    return true;
}

void SignalWatcher::readSignal()
{
    unsigned char byte = 0;
    // Each byte gives one emission; two quick Ctrl-C presses emit twice.
    while (::read(m_fds[1], &byte, 1) == 1)
        emit terminationRequested(byte);
}

} // namespace fluxport::sim
