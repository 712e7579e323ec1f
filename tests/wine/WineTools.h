#pragma once
// What the tests of the Windows build share: running a program of the Wine
// prefix or of the build under Wine, the prefix's registry, and the golden
// fetch through a given fluxport.exe or fluxportxml.exe, compared byte for
// byte with the golden files of tests/data/golden.

#include "GoldenRig.h"
#include "SimProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace fluxport::app::testing {

struct WineRun
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `arguments` (a program of the prefix such as "reg" or "msiexec", or a
// Windows path of an .exe) under Wine with nothing of the build on its way:
// no WINEPATH, no Qt plugin path.
inline WineRun wine(const QStringList& arguments, const QProcessEnvironment& extra = {},
                    int timeoutMs = 180000)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name :
         {QStringLiteral("FLUXPORT_PORT"), QStringLiteral("FLUXPORT_PROTOCOL"),
          QStringLiteral("WINEPATH"), QStringLiteral("QT_PLUGIN_PATH"),
          QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH")})
        env.remove(name);
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.start(wineProgram(), arguments);
    WineRun run;
    run.finished = finishOrReportHang(process, timeoutMs);
    if (!run.finished)
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = withoutCarriageReturns(QString::fromUtf8(process.readAllStandardOutput()));
    run.err = withoutCarriageReturns(QString::fromUtf8(process.readAllStandardError()));
    return run;
}

// The REG_SZ value as `reg query` prints it; empty when missing.
inline QString registryText(const QString& key, const QString& name)
{
    const WineRun run =
        wine({QStringLiteral("reg"), QStringLiteral("query"), key, QStringLiteral("/v"), name});
    if (run.exitCode != 0)
        return {};
    for (const QString& line : run.out.split(u'\n')) {
        const QStringList fields = line.trimmed().split(QStringLiteral("    "));
        if (fields.size() == 3 && fields.at(0) == name && fields.at(1) == QStringLiteral("REG_SZ"))
            return fields.at(2);
    }
    return {};
}

// The key's default value (REG_SZ); empty when missing.
inline QString registryDefault(const QString& key)
{
    const WineRun run =
        wine({QStringLiteral("reg"), QStringLiteral("query"), key, QStringLiteral("/ve")});
    if (run.exitCode != 0)
        return {};
    for (const QString& line : run.out.split(u'\n')) {
        const QStringList fields = line.trimmed().split(QStringLiteral("    "));
        if (fields.size() == 3 && fields.at(1) == QStringLiteral("REG_SZ"))
            return fields.at(2);
    }
    return {};
}

// True when the key has a value of that name (of any content).
inline bool registryValueExists(const QString& key, const QString& name)
{
    return wine({QStringLiteral("reg"), QStringLiteral("query"), key, QStringLiteral("/v"), name})
               .exitCode == 0;
}

inline bool registryKeyExists(const QString& key)
{
    return wine({QStringLiteral("reg"), QStringLiteral("query"), key}).exitCode == 0;
}

inline bool setRegistryText(const QString& key, const QString& name, const QString& value)
{
    return wine({QStringLiteral("reg"), QStringLiteral("add"), key, QStringLiteral("/v"), name,
                 QStringLiteral("/d"), value, QStringLiteral("/f")})
               .exitCode == 0;
}

inline void deleteRegistryKey(const QString& key)
{
    wine({QStringLiteral("reg"), QStringLiteral("delete"), key, QStringLiteral("/f")});
}

// The golden fetch of the small NX41 through `exe` (a Windows path: the
// console tool or the window, whose unattended -R writes the same files)
// into `folder`: the document, the wire bytes and ZIVID.txt compared with
// the golden files. Empty when all match, otherwise what differed.
inline QString goldenFetchProblem(const QString& exe, const QString& folder)
{
    using namespace fluxport::integration;
    const QString info = folder + QStringLiteral("/info.xml");
    const QString fetch = folder + QStringLiteral("/out/fetch.xml");
    const QString wireLog = folder + QStringLiteral("/wire.log");
    if (!QDir().mkpath(folder + QStringLiteral("/out")) ||
        !writeAll(info, transmissionInfo(QStringLiteral("GOLDEN-NX41-0001"))))
        return QStringLiteral("cannot prepare ") + folder;
    SimProcess sim(simArguments(
        {QStringLiteral("--profile"), goldenPath(QStringLiteral("small-nx41.json"))}, wireLog));
    QString why;
    if (!sim.start(&why))
        return QStringLiteral("simulator: ") + why;
    // The window uses the Windows platform plugin it carries, on the
    // prefix's display-less graphics driver.
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
    const WineRun run = wine({exe, QStringLiteral("-R"), wineFileName(info), wineFileName(fetch),
                              QStringLiteral("--port"), wineComPort(), QStringLiteral("--protocol"),
                              QStringLiteral("nx41")},
                             env);
    sim.stop();
    if (!run.finished)
        return exe + QStringLiteral(" did not end");
    if (run.exitCode != 0)
        return exe + QStringLiteral(" ended with %1: ").arg(run.exitCode) + run.err + run.out;
    QString diff =
        firstDifference(contents(goldenPath(QStringLiteral("small-nx41.xml"))), contents(fetch));
    if (!diff.isEmpty())
        return QStringLiteral("document: ") + diff;
    diff =
        firstDifference(contents(goldenPath(QStringLiteral("small-nx41.wire"))), contents(wireLog));
    if (!diff.isEmpty())
        return QStringLiteral("wire: ") + diff;
    const QByteArray zivId = contents(folder + QStringLiteral("/out/ZIVID.txt"));
    if (zivId != QByteArrayLiteral("DE-ZIV-0815-0001\r\n"))
        return QStringLiteral("ZIVID.txt: ") + QString::fromLatin1(zivId);
    return {};
}

} // namespace fluxport::app::testing
