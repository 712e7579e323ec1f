#pragma once
// The Windows programs under Wine, for the same whole-job tests that run the
// Linux programs. With FLUXPORT_WINDOWS_BIN_DIR set (`make windows-test`
// sets it to build-windows/bin) the console tool of a test is
// fluxport.exe from there, run by Wine:
//  - in the Wine prefix WINEPREFIX, which scripts/windows-test prepares:
//    HKLM\Software\Wine\Ports maps COM5 to wineLinePath(), a link the
//    simulator makes to its pseudo-terminal (SimProcess adds --link);
//  - "--port <device>" becomes "--port COM5", so the program opens the
//    simulator's line through the Windows serial API;
//  - absolute file names become names on Wine's drive Z: ("/tmp/x" ->
//    "Z:\tmp\x");
//  - the program's CR LF line ends on its output streams become LF.
// One prefix, one COM5, one scratch store (%TEMP%\vkm): the tests that use
// it must not run side by side (ctest RESOURCE_LOCK wine).

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace fluxport::app::testing {

// The folder of the Windows programs; empty: the Linux programs run.
inline QString windowsBinDir()
{
    return qEnvironmentVariable("FLUXPORT_WINDOWS_BIN_DIR");
}

inline bool underWine()
{
    return !windowsBinDir().isEmpty();
}

inline QString wineProgram()
{
    const QString wine = qEnvironmentVariable("FLUXPORT_WINE");
    return wine.isEmpty() ? QStringLiteral("/usr/lib/wine/wine64") : wine;
}

inline QString wineComPort()
{
    return QStringLiteral("COM5");
}

// The link to the simulator's pseudo-terminal that COM5 stands for.
inline QString wineLinePath()
{
    return qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/simulator-line");
}

// "/tmp/x/y.xml" -> "Z:\tmp\x\y.xml"; anything not absolute stays as it is.
inline QString wineFileName(const QString& name)
{
    if (!name.startsWith(u'/'))
        return name;
    return QStringLiteral("Z:") + QDir::toNativeSeparators(name).replace(u'/', u'\\');
}

inline QStringList wineArguments(const QStringList& arguments)
{
    QStringList mapped;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (i > 0 && arguments.at(i - 1) == QStringLiteral("--port"))
            mapped << wineComPort();
        else
            mapped << wineFileName(arguments.at(i));
    }
    return mapped;
}

inline QString withoutCarriageReturns(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// What the threads of the running Windows program `exeName` are doing: a
// backtrace of each, as winedbg takes them (every process's, should none
// carry that name).
inline QString wineBacktraces(const QString& exeName)
{
    QProcess debugger;
    debugger.start(wineProgram(), {QStringLiteral("winedbg"), QStringLiteral("--command"),
                                   QStringLiteral("bt all")});
    if (!debugger.waitForFinished(60000)) {
        debugger.kill();
        debugger.waitForFinished();
        return QStringLiteral("(winedbg did not finish)");
    }
    const QString all = QString::fromLocal8Bit(debugger.readAllStandardOutput());
    QStringList kept;
    bool keep = false;
    for (const QString& line : all.split(u'\n')) {
        if (line.startsWith(QStringLiteral("Backtracing for thread")))
            keep = line.contains(exeName, Qt::CaseInsensitive);
        if (keep)
            kept << line;
    }
    return kept.isEmpty() ? all : kept.join(u'\n');
}

// Waits up to `timeoutMs` for a program of a test to end. One that does not
// is killed, after what it wrote so far and, under Wine, its threads'
// backtraces went to the test log: a hang says where it hung. False when
// it had to be killed.
inline bool finishOrReportHang(QProcess& process, int timeoutMs = 180000)
{
    if (process.waitForFinished(timeoutMs))
        return true;
    QString report = QStringLiteral("%1 %2 did not end within %3 s")
                         .arg(process.program(), process.arguments().join(u' '))
                         .arg(timeoutMs / 1000);
    if (process.program() == wineProgram() && !process.arguments().isEmpty())
        report += QStringLiteral("\nits threads:\n") +
                  wineBacktraces(QFileInfo(process.arguments().constFirst()).fileName());
    process.kill();
    process.waitForFinished();
    report += QStringLiteral("\nits output so far:\n") +
              QString::fromLocal8Bit(process.readAllStandardOutput()) +
              QStringLiteral("\nits error output so far:\n") +
              QString::fromLocal8Bit(process.readAllStandardError());
    qWarning().noquote() << report;
    return false;
}

} // namespace fluxport::app::testing
