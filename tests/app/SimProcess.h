#pragma once
// The programs under test as processes: the simulated analyser on a
// pseudo-terminal (build/bin/fluxport-sim, which prints its device on its
// first line) and runs of the console tool. The binaries are found through
// FLUXPORT_BIN_DIR, which the test helper sets. With FLUXPORT_WINDOWS_BIN_DIR
// set the console tool is the Windows one under Wine (WineRun.h).

#include "WineRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace fluxport::app::testing {

inline QString binary(const QString& name)
{
    return qEnvironmentVariable("FLUXPORT_BIN_DIR") + QLatin1Char('/') + name;
}

class SimProcess
{
public:
    explicit SimProcess(QStringList arguments = {})
        : m_arguments(std::move(arguments))
    {}
    ~SimProcess() { stop(); }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the simulator and waits (up to 20 s) for its device line.
    // device() is then a name of the line private to this simulator (a
    // symbolic link the simulator makes and takes away with the line), not
    // the pseudo-terminal itself: a program that reopens its port after a
    // hang-up must never reach the pseudo-terminal another test got the
    // same number for in the meantime.
    bool start(QString* why)
    {
        m_process.setProgram(binary(QStringLiteral("fluxport-sim")));
        QStringList arguments = m_arguments;
        QString link;
        if (underWine())
            link = wineLinePath();
        else if (!arguments.contains(QStringLiteral("--link")) && m_linkDir.isValid())
            link = m_linkDir.filePath(QStringLiteral("line"));
        if (!link.isEmpty())
            arguments << QStringLiteral("--link") << link;
        m_process.setArguments(arguments);
        m_process.start();
        if (!m_process.waitForStarted(20000)) {
            *why = m_process.errorString();
            return false;
        }
        const QDeadlineTimer deadline(20000);
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired() ||
                !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
                *why = QStringLiteral("no device line: ") +
                       QString::fromLocal8Bit(m_process.readAllStandardError());
                return false;
            }
        }
        m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        if (!link.isEmpty() && !underWine() && !m_device.isEmpty())
            m_device = link;
        return !m_device.isEmpty();
    }

    const QString& device() const { return m_device; }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(20000)) {
            m_process.kill();
            m_process.waitForFinished(20000);
        }
    }

private:
    QStringList m_arguments;
    QTemporaryDir m_linkDir;
    QProcess m_process;
    QString m_device;
};

struct ConsoleRun
{
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// Starts build/bin/fluxport with `arguments` in `process`; the settings live
// under `configHome` and the scratch store in `runtimeDir` (both private to
// the test case, so parallel test runs never share a store). Under Wine the
// settings and the store are the Wine prefix's (registry, %TEMP%).
inline void startConsole(QProcess& process, const QStringList& arguments, const QString& configHome,
                         const QString& runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.remove(QStringLiteral("FLUXPORT_PORT"));
    env.remove(QStringLiteral("FLUXPORT_PROTOCOL"));
    process.setProcessEnvironment(env);
    if (underWine())
        process.start(wineProgram(),
                      QStringList{windowsBinDir() + QStringLiteral("/fluxport.exe")} +
                          wineArguments(arguments));
    else
        process.start(binary(QStringLiteral("fluxport")), arguments);
}

// Runs build/bin/fluxport with `arguments` to its end (see startConsole).
inline ConsoleRun runConsole(const QStringList& arguments, const QString& configHome,
                             const QString& runtimeDir)
{
    QProcess process;
    startConsole(process, arguments, configHome, runtimeDir);
    ConsoleRun run;
    if (!finishOrReportHang(process)) {
        run.crashed = true;
        return run;
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    if (underWine()) {
        run.out = withoutCarriageReturns(run.out);
        run.err = withoutCarriageReturns(run.err);
    }
    return run;
}

// One test case's folder for console runs: the settings under config/, the
// scratch store under runtime/ (closed to others, as the store demands),
// the files of the case beside them.
class ConsoleScratch
{
public:
    ConsoleScratch()
    {
        m_ok =
            m_dir.isValid() && QDir().mkpath(runtimeDir()) &&
            QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
    }

    bool isValid() const { return m_ok; }
    QString root() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString configHome() const { return path(QStringLiteral("config")); }
    QString runtimeDir() const { return path(QStringLiteral("runtime")); }

    ConsoleRun run(const QStringList& arguments) const
    {
        return runConsole(arguments, configHome(), runtimeDir());
    }
    void start(QProcess& process, const QStringList& arguments) const
    {
        startConsole(process, arguments, configHome(), runtimeDir());
    }

    // The window's settings as the console tool sees them ("-1": none).
    QString setting(const QString& name) const
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        return s.value(name, QStringLiteral("-1")).toString();
    }
    void setSetting(const QString& name, const QString& value) const
    {
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.setValue(name, value);
    }

private:
    QString settingsFile() const { return configHome() + QStringLiteral("/VKM/FLUXPORTXML.conf"); }

    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace fluxport::app::testing
