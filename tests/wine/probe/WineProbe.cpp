// A Windows program the Wine tests drive (tests/wine/tst_windows_probe.cpp):
// it runs the Windows serial class and the console control handler in
// situations the two programs cannot be steered into from outside, and
// prints what happened as "name=value" lines on its output. Exit status 0
// when it could run the case, 2 on a usage error, 3 when the port would not
// open.
//
//   fluxport-wineprobe modal-loop PORT BAUD COMMAND MS
//       sends COMMAND and CR, then runs a native modal loop (a dialog box of
//       the system's) for MS milliseconds, which a timer of the dialog ends;
//       prints how many bytes arrived while the loop ran, and all of them
//   fluxport-wineprobe stalled-write PORT BAUD BYTES
//       configures XON/XOFF output flow control, prints "ready", waits for a
//       line on its input (the test stops the line with XOFF meanwhile), then
//       writes BYTES bytes; prints the write's result and error
//   fluxport-wineprobe console-event TYPE
//       installs the termination watcher (a second request ends the
//       program), hands the console control handler the event TYPE (0 Ctrl+C,
//       1 Ctrl+Break, 2 console closed, 5 log-off, 6 shut-down) on a thread
//       as the system would, then a second event (Ctrl+C) once the first has
//       reached the watcher; prints what each call answered (the handler's
//       answer, without ending the probe) and whether the first one waited
//       for the watcher to go

#include "common/SignalWatcher.h"
#include "link/LineSettings.h"
#include "link/win32/DeviceControlBlock.h"
#include "link/win32/Win32Serial.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <windows.h>

using namespace fluxport;

namespace {

QString answerName(common::ConsoleControlAnswer answer)
{
    switch (answer) {
    case common::ConsoleControlAnswer::taken:
        return QStringLiteral("taken");
    case common::ConsoleControlAnswer::endAtOnce:
        return QStringLiteral("end-at-once");
    case common::ConsoleControlAnswer::unwatched:
        break;
    }
    return QStringLiteral("unwatched");
}

void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

bool openPort(link::Win32Serial& port, qint32 baud, link::THandshake handShake)
{
    if (!port.open(QIODevice::ReadWrite)) {
        say(QStringLiteral("open-error=") + port.errorString());
        return false;
    }
    link::LineSettings settings;
    settings.baud = baud;
    settings.handShake = handShake;
    if (!port.applyControlBlock(link::deviceControlBlock(settings, 2048, true))) {
        say(QStringLiteral("open-error=") + port.errorString());
        return false;
    }
    return true;
}

// The dialog of the modal loop: its timer ends it.
INT_PTR CALLBACK timedDialog(HWND dialog, UINT message, WPARAM, LPARAM parameter)
{
    constexpr UINT_PTR kTimerId = 1;
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, kTimerId, static_cast<UINT>(parameter), nullptr);
        return TRUE;
    case WM_TIMER:
        KillTimer(dialog, kTimerId);
        EndDialog(dialog, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

// Runs the system's modal loop of a dialog box (an empty, invisible one)
// for `ms` milliseconds.
INT_PTR runNativeModalLoop(int ms)
{
    // DLGTEMPLATE and the three empty arrays after it (menu, class, title),
    // aligned for the call.
    struct alignas(4) Template
    {
        DLGTEMPLATE dialog{};
        WORD menu = 0;
        WORD windowClass = 0;
        WORD title = 0;
    } dialogTemplate;
    dialogTemplate.dialog.style = DS_MODALFRAME | WS_POPUP;
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.dialog, nullptr,
                                   &timedDialog, static_cast<LPARAM>(ms));
}

int modalLoop(const QStringList& arguments)
{
    if (arguments.size() != 4)
        return 2;
    link::Win32Serial port(arguments.at(0));
    if (!openPort(port, arguments.at(1).toInt(), link::THandshake::none))
        return 3;
    QByteArray all;
    qint64 duringLoop = 0;
    bool inLoop = false;
    QObject::connect(&port, &QIODevice::readyRead, [&] {
        const QByteArray bytes = port.readAll();
        all += bytes;
        if (inLoop)
            duringLoop += bytes.size();
    });
    const QByteArray command = arguments.at(2).toLatin1() + '\r';
    if (port.write(command) != command.size()) {
        say(QStringLiteral("write-error=") + port.errorString());
        return 3;
    }
    inLoop = true;
    const INT_PTR loop = runNativeModalLoop(arguments.at(3).toInt());
    inLoop = false;
    say(QStringLiteral("dialog=%1").arg(loop));
    say(QStringLiteral("received-during-loop=%1").arg(duringLoop));
    // What is still on its way arrives now.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    say(QStringLiteral("received-bytes=%1").arg(all.size()));
    say(QStringLiteral("received=") + QString::fromLatin1(all).trimmed());
    return 0;
}

int stalledWrite(const QStringList& arguments)
{
    if (arguments.size() != 3)
        return 2;
    link::Win32Serial port(arguments.at(0));
    const qint32 baud = arguments.at(1).toInt();
    if (!openPort(port, baud, link::THandshake::XOnXOff))
        return 3;
    say(QStringLiteral("ready"));
    std::string go;
    std::getline(std::cin, go);
    const QByteArray bytes(arguments.at(2).toInt(), 'W');
    say(QStringLiteral("limit-ms=%1")
            .arg(link::writeTimeLimitMs(bytes.size(), port.controlBlock())));
    QElapsedTimer clock;
    clock.start();
    const qint64 written = port.write(bytes);
    say(QStringLiteral("elapsed-ms=%1").arg(clock.elapsed()));
    say(QStringLiteral("written=%1").arg(written));
    say(QStringLiteral("error=") + (written < 0 ? port.errorString() : QString()));
    port.close();
    say(QStringLiteral("closed"));
    return 0;
}

int consoleEvent(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return 2;
    const unsigned long type = arguments.at(0).toULong();
    say(QStringLiteral("without-watcher=") + answerName(common::handleConsoleControlEvent(type)));

    auto watcher = std::make_unique<common::SignalWatcher>(QList<int>{});
    watcher->setSecondSignalEnds(true);
    QString error;
    if (!watcher->install(&error)) {
        say(QStringLiteral("install-error=") + error);
        return 3;
    }
    std::atomic<bool> firstReturned{false};
    common::ConsoleControlAnswer firstAnswer = common::ConsoleControlAnswer::unwatched;
    QEventLoop loop;
    int requested = -1;
    QObject::connect(watcher.get(), &common::SignalWatcher::terminationRequested, &loop,
                     [&](int number) {
                         requested = number;
                         loop.quit();
                     });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    std::thread first([&] {
        firstAnswer = common::handleConsoleControlEvent(type);
        firstReturned = true;
    });
    loop.exec();
    say(QStringLiteral("requested=%1").arg(requested));
    // Still inside the first call? Only the events after which the system
    // ends the process wait there.
    const bool firstWaiting = !firstReturned;
    auto second = common::ConsoleControlAnswer::unwatched;
    std::thread([&] { second = common::handleConsoleControlEvent(CTRL_C_EVENT); }).join();
    say(QStringLiteral("second=") + answerName(second));
    watcher.reset();
    first.join();
    say(QStringLiteral("first=") + answerName(firstAnswer));
    say(QStringLiteral("first-waited-for-watcher=%1").arg(firstWaiting));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    const QString name = arguments.takeFirst();
    if (name == QStringLiteral("modal-loop"))
        return modalLoop(arguments);
    if (name == QStringLiteral("stalled-write"))
        return stalledWrite(arguments);
    if (name == QStringLiteral("console-event"))
        return consoleEvent(arguments);
    return 2;
}
