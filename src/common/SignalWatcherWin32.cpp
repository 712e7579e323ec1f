// The Windows side of SignalWatcher: a console control handler.

#include "common/SignalWatcher.h"

#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <windows.h>

namespace fluxport::common {

namespace {

// The system calls the handler on a thread of its own: it reaches the
// watcher only through this state, under the lock, so a watcher being
// destroyed is never posted to.
std::mutex g_lock;
SignalWatcher* g_watcher = nullptr;
bool g_secondEnds = false;
std::atomic<bool> g_received{false};

// Set when the watcher goes away (the job has stopped); the handler of the
// events after which the system ends the process waits for it. Made once
// and kept for the process's life: a handler may still be waiting on it.
HANDLE watcherGone()
{
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

// The system ends the process 5 s after a closed console's handler began
// (log-off and shut-down allow more): stop waiting before that.
constexpr DWORD kEndingWaitMs = 4000;

bool endsTheProcess(DWORD eventType)
{
    return eventType == CTRL_CLOSE_EVENT || eventType == CTRL_LOGOFF_EVENT ||
           eventType == CTRL_SHUTDOWN_EVENT;
}

BOOL WINAPI onConsoleControl(DWORD eventType)
{
    switch (handleConsoleControlEvent(eventType)) {
    case ConsoleControlAnswer::taken:
        return TRUE;
    case ConsoleControlAnswer::endAtOnce:
        // As the system ends a program on Ctrl+C, without running anything
        // of it: the job is left where it is.
        TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
        return TRUE;
    case ConsoleControlAnswer::unwatched:
        break;
    }
    return FALSE;
}

} // namespace

ConsoleControlAnswer handleConsoleControlEvent(unsigned long eventType)
{
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        if (!g_watcher)
            return ConsoleControlAnswer::unwatched;
        if (g_received.exchange(true) && g_secondEnds)
            return ConsoleControlAnswer::endAtOnce;
        SignalWatcher* watcher = g_watcher;
        const int number = static_cast<int>(eventType);
        QMetaObject::invokeMethod(
            watcher, [watcher, number] { emit watcher->terminationRequested(number); },
            Qt::QueuedConnection);
    }
    if (endsTheProcess(eventType))
        WaitForSingleObject(watcherGone(), kEndingWaitMs);
    return ConsoleControlAnswer::taken;
}

struct SignalWatcher::Saved
{
};

SignalWatcher::SignalWatcher(QList<int> signalNumbers, QObject* parent)
    : QObject(parent)
    , m_signals(std::move(signalNumbers))
{}

SignalWatcher::~SignalWatcher()
{
    if (!m_installed)
        return;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        g_watcher = nullptr;
    }
    SetConsoleCtrlHandler(&onConsoleControl, FALSE);
    SetEvent(watcherGone());
}

bool SignalWatcher::install(QString* error)
{
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        if (g_watcher) {
            *error = QStringLiteral("Konsolenereignisse werden schon überwacht");
            return false;
        }
        if (!watcherGone()) {
            *error = QStringLiteral("CreateEvent: %1").arg(qt_error_string());
            return false;
        }
        ResetEvent(watcherGone());
        g_watcher = this;
        g_secondEnds = m_secondEnds;
        g_received = false;
    }
    if (!SetConsoleCtrlHandler(&onConsoleControl, TRUE)) {
        const std::lock_guard<std::mutex> guard(g_lock);
        g_watcher = nullptr;
        *error = QStringLiteral("SetConsoleCtrlHandler: %1").arg(qt_error_string());
        return false;
    }
    m_installed = true;
    return true;
}

void SignalWatcher::readSignal() {}

} // namespace fluxport::common
