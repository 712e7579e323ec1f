#include "common/SignalWatcher.h"

#ifdef Q_OS_UNIX

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/socket.h>
#include <unistd.h>

namespace fluxport::common {

namespace {

// A signal handler can reach nothing but process-wide state: the descriptor
// it writes to, whether a signal came already and whether a second one ends
// the process, all set by install() before the handler is.
volatile sig_atomic_t g_writeFd = -1;
volatile sig_atomic_t g_received = 0;
volatile sig_atomic_t g_secondEnds = 0;

extern "C" void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    if (g_secondEnds && g_received) {
        // The signal's own end: it stays blocked until this handler returns
        // and is then delivered with its default action.
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
        errno = savedErrno;
        return;
    }
    g_received = 1;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (g_writeFd >= 0) [[maybe_unused]]
        const ssize_t ignored = ::write(g_writeFd, &byte, 1);
    errno = savedErrno;
}

} // namespace

struct SignalWatcher::Saved
{
    std::map<int, struct sigaction> actions;
};

SignalWatcher::SignalWatcher(QList<int> signalNumbers, QObject* parent)
    : QObject(parent)
    , m_signals(std::move(signalNumbers))
    , m_saved(std::make_unique<Saved>())
{}

SignalWatcher::~SignalWatcher()
{
    if (m_installed) {
        for (const auto& [number, action] : m_saved->actions)
            ::sigaction(number, &action, nullptr);
        g_writeFd = -1;
        g_received = 0;
        g_secondEnds = 0;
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
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0) {
        *error = QStringLiteral("socketpair: %1").arg(qt_error_string(errno));
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalWatcher::readSignal);
    g_writeFd = m_fds[0];
    g_received = 0;
    g_secondEnds = m_secondEnds ? 1 : 0;
    m_installed = true;
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : std::as_const(m_signals)) {
        struct sigaction previous
        {
        };
        if (::sigaction(s, &action, &previous) != 0) {
            *error = QStringLiteral("sigaction: %1").arg(qt_error_string(errno));
            return false;
        }
        m_saved->actions.emplace(s, previous);
    }
    return true;
}

void SignalWatcher::readSignal()
{
    unsigned char byte = 0;
    while (::read(m_fds[1], &byte, 1) == 1)
        emit terminationRequested(byte);
}

} // namespace fluxport::common

#endif
