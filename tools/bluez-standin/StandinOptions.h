#pragma once
// The command line of fluxport-bluez-standin.

#include "Scenario.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fluxport::standin {

struct DeviceOption
{
    QString name;
    QString address;
    QString kind = QStringLiteral("analyser");
    QString profile;
};

struct StandinOptions
{
    bool help = false;
    // "--version": print the BlueZ version the stand-in stands for, as
    // bluetoothd does (QtBluetooth asks the daemon's executable for it).
    bool version = false;
    QList<DeviceOption> devices;
    Scenario scenario;
    // Written at exit: the totals of every device (JSON).
    QString summaryFile;
};

// `arguments` with the program name first. False with `error` set.
bool parseStandinOptions(const QStringList& arguments, StandinOptions* options, QString* error);
QString standinUsage();

// The BlueZ release whose D-Bus interface the stand-in serves.
inline constexpr char kBluezVersion[] = "5.66";

} // namespace fluxport::standin
