// fluxport-sim: a simulated analyser on a pseudo-terminal. Prints the device
// path as its first line, serves until SIGINT or SIGTERM, exits 0. Exit 2:
// bad options or profile; 1: the pty, the log, the link or the summary could
// not be made.

#include "common/PlainEventLoop.h"
#include "common/SignalWatcher.h"
#include "common/Version.h"
#include "simulator/Instrument.h"
#include "simulator/ProfileJson.h"
#include "simulator/PtyServer.h"
#include "simulator/SimOptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace fluxport::sim;

namespace {

void printError(const QString& text)
{
    std::fprintf(stderr, "fluxport-sim: %s\n", text.toLocal8Bit().constData());
}

// A stale link of an earlier run is replaced; anything else at the path is
// left alone.
bool makeLink(const QString& link, const QString& target)
{
    const QByteArray path = QFile::encodeName(link);
    if (QFileInfo(link).isSymLink())
        ::unlink(path.constData());
    if (::symlink(QFile::encodeName(target).constData(), path.constData()) != 0) {
        printError(QStringLiteral("cannot make the link %1: %2").arg(link, qt_error_string(errno)));
        return false;
    }
    return true;
}

// The totals of the line, for benchmarks: what went over it and so how long
// it was busy at least.
bool writeSummary(const QString& file, const Instrument& instrument)
{
    const Instrument::LineTotals& t = instrument.totals();
    const QJsonObject summary{{QStringLiteral("commands"), t.commands},
                              {QStringLiteral("bytesIn"), t.bytesIn},
                              {QStringLiteral("bytesOut"), t.bytesOut},
                              {QStringLiteral("baud"), instrument.baud()}};
    QSaveFile out(file);
    const QByteArray json = QJsonDocument(summary).toJson(QJsonDocument::Compact) + '\n';
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit()) {
        printError(QStringLiteral("%1: %2").arg(file, out.errorString()));
        return false;
    }
    return true;
}

void removeLink(const QString& link, const QString& target)
{
    const QFileInfo info(link);
    if (info.isSymLink() && info.symLinkTarget() == QFileInfo(target).absoluteFilePath())
        ::unlink(QFile::encodeName(link).constData());
}

} // namespace

int main(int argc, char** argv)
{
    fluxport::common::preferPlainEventLoop();
    QCoreApplication app(argc, argv);
    SimOptions options;
    QString error;
    if (!parseSimOptions(app.arguments(), &options, &error)) {
        printError(error);
        std::fputs(simUsage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(simUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("fluxport-sim %s\n",
                    fluxport::common::programVersion().toLocal8Bit().constData());
        return 0;
    }
    const std::optional<Profile> profile = profileForOptions(options, &error);
    if (!profile) {
        printError(error);
        return 2;
    }
    if (options.printProfile) {
        const QByteArray json = profileToJson(*profile);
        std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
        return 0;
    }

    Instrument instrument(*profile);
    if (!instrument.profileErrors().isEmpty()) {
        for (const QString& problem : instrument.profileErrors())
            printError(problem);
        return 2;
    }
    instrument.setBaud(options.baud);
    instrument.setKeepWireLog(false);

    QFile log;
    if (!options.logFile.isEmpty()) {
        log.setFileName(options.logFile);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            printError(QStringLiteral("%1: %2").arg(options.logFile, log.errorString()));
            return 1;
        }
        QObject::connect(&instrument, &Instrument::commandReceived, &log,
                         [&log](const QString& line) {
                             log.write(line.toLatin1() + '\n');
                             log.flush();
                         });
    }

    fluxport::common::SignalWatcher signalWatcher({SIGINT, SIGTERM});
    if (!signalWatcher.install(&error)) {
        printError(error);
        return 1;
    }
    QObject::connect(&signalWatcher, &fluxport::common::SignalWatcher::terminationRequested, &app,
                     &QCoreApplication::quit);

    PtyServer server(instrument);
    if (!server.start(&error)) {
        printError(error);
        return 1;
    }
    QObject::connect(&server, &PtyServer::lineClosed, [&] {
        std::fputs("fluxport-sim: the line hung up\n", stderr);
        // The adapter is gone (until it comes back, if it does): so is its
        // name, and a program that looks for it again finds nothing there
        // rather than whatever pseudo-terminal gets the number next.
        if (!options.linkPath.isEmpty())
            removeLink(options.linkPath, server.devicePath());
    });
    QObject::connect(
        &server, &PtyServer::lineReopened, [&](const QString& device, const QString& problem) {
            if (device.isEmpty()) {
                printError(QStringLiteral("the line could not come back: %1").arg(problem));
                return;
            }
            if (!options.linkPath.isEmpty())
                makeLink(options.linkPath, device);
            std::fprintf(stderr, "fluxport-sim: the line is back on %s\n",
                         device.toLocal8Bit().constData());
        });

    // The link first: whoever reads the first line may use the link at once.
    if (!options.linkPath.isEmpty() && !makeLink(options.linkPath, server.devicePath()))
        return 1;
    std::printf("%s\n", server.devicePath().toLocal8Bit().constData());
    std::fflush(stdout);

    app.exec();
    if (!options.linkPath.isEmpty())
        removeLink(options.linkPath, server.devicePath());
    if (!options.summaryFile.isEmpty() && !writeSummary(options.summaryFile, instrument))
        return 1;
    return 0;
}
