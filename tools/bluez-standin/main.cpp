// fluxport-bluez-standin: the system's Bluetooth daemon as far as
// QtBluetooth needs it, on the bus DBUS_SYSTEM_BUS_ADDRESS names, with
// simulated analysers behind the RN4020 data profile. For tests and
// benchmarks on machines without Bluetooth. Prints "ready" once it serves;
// ends on SIGINT or SIGTERM or when the bus goes away. Exit 2: bad options;
// 1: the bus or the summary failed.

#include "BluezStandin.h"
#include "StandinOptions.h"
#include "common/PlainEventLoop.h"
#include "common/SignalWatcher.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace fluxport::standin;

namespace {

void printError(const QString& text)
{
    std::fprintf(stderr, "fluxport-bluez-standin: %s\n", text.toLocal8Bit().constData());
}

bool writeSummary(const QString& file, const BluezStandin& standin)
{
    QJsonObject summary;
    for (const auto& device : standin.devices())
        summary.insert(device->name(), QJsonObject::fromVariantMap(totalsOf(*device)));
    QSaveFile out(file);
    const QByteArray json = QJsonDocument(summary).toJson(QJsonDocument::Compact) + '\n';
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit()) {
        printError(file + QStringLiteral(": ") + out.errorString());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    fluxport::common::preferPlainEventLoop();
    QCoreApplication app(argc, argv);
    StandinOptions options;
    QString error;
    if (!parseStandinOptions(app.arguments(), &options, &error)) {
        printError(error);
        std::fputs(standinUsage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(standinUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", kBluezVersion);
        return 0;
    }

    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        printError(QStringLiteral("no system bus: ") + bus.lastError().message());
        return 1;
    }
    BluezStandin standin(bus, options.scenario);
    for (const DeviceOption& device : std::as_const(options.devices)) {
        if (!standin.addDevice(device.name, device.address, device.kind, device.profile, &error)) {
            printError(error);
            return 2;
        }
    }
    if (!standin.registerOn(&error)) {
        printError(error);
        return 1;
    }

    fluxport::common::SignalWatcher termination({SIGINT, SIGTERM});
    if (!termination.install(&error)) {
        printError(error);
        return 1;
    }
    QObject::connect(&termination, &fluxport::common::SignalWatcher::terminationRequested, &app,
                     &QCoreApplication::quit);
    // A bus that went away (the test ended) ends the stand-in too.
    QTimer busWatch;
    QObject::connect(&busWatch, &QTimer::timeout, &app, [&bus] {
        if (!bus.isConnected())
            QCoreApplication::quit();
    });
    busWatch.start(200);

    std::puts("ready");
    std::fflush(stdout);
    const int status = QCoreApplication::exec();
    if (!options.summaryFile.isEmpty() && !writeSummary(options.summaryFile, standin))
        return 1;
    return status;
}
