#pragma once
// The console tool's jobs run in-process against the simulated analyser
// behind an in-process serial device, with one line fault switched on. The
// tool is the same one `fluxport` runs (same arguments, same exit status,
// same texts on the error stream); only the device and the folders are the
// rig's.

#include "app/core/ConsoleTool.h"
#include "app/core/Session.h"
#include "common/Settings.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/SimulatorDevice.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace fluxport::faults {

struct JobRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

inline bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

class FaultRig
{
public:
    explicit FaultRig(const sim::Profile& profile = sim::defaultProfile())
        : m_instrument(profile)
    {
        QDir().mkpath(jobFolder());
        // A line that went away is waited for a few seconds, not the
        // default half minute: a hang-up for good must not hold the suite up.
        setSetting(QStringLiteral("RECONNECT_SECONDS"), QString::number(kReconnectSeconds));
    }

    // How long the rig's jobs wait for a lost line.
    static constexpr int kReconnectSeconds = 3;

    sim::Instrument& instrument() { return m_instrument; }
    // Where the job's documents go; nothing else is written there.
    QString jobFolder() const { return m_dir.filePath(QStringLiteral("job")); }
    QString jobFile(const QString& name) const { return jobFolder() + u'/' + name; }

    // Stores a user setting the jobs read, as the window's settings would.
    void setSetting(const QString& name, const QString& value)
    {
        QSettings settings(m_dir.filePath(QStringLiteral("settings/VKM/FLUXPORTXML.ini")),
                           QSettings::IniFormat);
        settings.setValue(name, value);
    }

    // Runs the console tool with `arguments` on the simulated line. A job
    // that has not ended after `deadlineMs` ends the test process: a hang is
    // a defect, not a slow case.
    JobRun run(const QStringList& arguments, int deadlineMs = 120000)
    {
        JobRun r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        app::ConsoleTool tool(out, err);
        app::SessionOptions options;
        options.settingsOpener =
            common::UserSettings::iniFolder(m_dir.filePath(QStringLiteral("settings")));
        options.storeFolder = m_dir.filePath(QStringLiteral("store"));
        options.environment = QProcessEnvironment();
        options.portLister = [] { return QList<link::PortInfo>{}; };
        sim::Instrument* instrument = &m_instrument;
        options.deviceFactory = [instrument](const QString&) -> std::unique_ptr<QIODevice> {
            return std::make_unique<sim::SimulatorDevice>(*instrument);
        };
        tool.setSessionOptions(options);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { qFatal("the job did not end"); });
        watchdog.start(deadlineMs);
        r.exitCode =
            tool.run(arguments + QStringList{QStringLiteral("--port"), QStringLiteral("sim")});
        out.flush();
        err.flush();
        return r;
    }

    // The files in the job folder, by name.
    QStringList jobFiles() const
    {
        return QDir(jobFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private:
    QTemporaryDir m_dir;
    sim::Instrument m_instrument;
};

} // namespace fluxport::faults
