#include "StandinOptions.h"

namespace fluxport::standin {

namespace {

// Writes `value` only when toInt reads the whole text and the result is at least `minimum`; on
// failure the Scenario default stays untouched. Example: "-5" with minimum 0 fails and "20" sets
// 20.
bool number(const QString& text, int minimum, int* value)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < minimum)
        return false;
    *value = n;
    return true;
}

} // namespace

// Nothing ties this text to the parser below, so an option added to one must be added to the other
// by hand.
QString standinUsage()
{
    return QStringLiteral(
        "usage: fluxport-bluez-standin [options]\n"
        "Serves org.bluez on the system bus (DBUS_SYSTEM_BUS_ADDRESS) for tests:\n"
        "one adapter, devices that appear in a discovery, the RN4020 data profile\n"
        "with a simulated analyser behind it. Prints \"ready\" once it serves.\n"
        "  --device NAME,ADDRESS[,KIND[,PROFILE]]  a device (repeatable); KIND analyser\n"
        "                              (default), pairing or plain; PROFILE default,\n"
        "                              legacy or a profile file\n"
        "  --confirmations MODE        confirm (default), never or refuse\n"
        "  --confirm-delay-ms N        confirm write requests N ms late\n"
        "  --notify-piece N            bytes per notification (default 20)\n"
        "  --notify-interval-ms N      ms between notifications (default 0)\n"
        "  --summary FILE              write the devices' totals at exit\n"
        "  --version                   print the BlueZ version served\n");
}

bool parseStandinOptions(const QStringList& arguments, StandinOptions* options, QString* error)
{
    // Starts at 1 to skip the program name. A repeated option overwrites its earlier value, except
    // --device, which appends another device.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments.at(i);
        // Only sets the flag and goes on, so a bad option later in the list still fails the whole
        // call.
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            options->help = true;
            continue;
        }
        if (option == QLatin1String("--version")) {
            options->version = true;
            continue;
        }
        // Every option other than the two flags comes here. A known option with no value and an
        // unknown option given last both get this message.
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("unknown option or missing value: ") + option;
            return false;
        }
        // Moves i past the value now, so the loop's ++i lands on the next option.
        const QString& value = arguments.at(++i);
        if (option == QLatin1String("--device")) {
            // Splits on every comma, so a NAME containing a comma gives the wrong parts. Example:
            // "probe,00:11:22:33:44:55,plain" gives kind "plain" and an empty profile. An empty
            // third part ("a,b,,x") sets kind to empty text and replaces the "analyser" default.
            // KIND and PROFILE are not checked here.
            const QStringList parts = value.split(u',');
            if (parts.size() < 2 || parts.size() > 4 || parts.at(0).isEmpty() ||
                parts.at(1).isEmpty()) {
                *error = QStringLiteral("--device wants NAME,ADDRESS[,KIND[,PROFILE]]: ") + value;
                return false;
            }
            DeviceOption device{parts.at(0), parts.at(1)};
            if (parts.size() > 2)
                device.kind = parts.at(2);
            if (parts.size() > 3)
                device.profile = parts.at(3);
            options->devices.append(device);
        } else if (option == QLatin1String("--confirmations")) {
            // On bad text parseConfirmations leaves the mode unchanged, and the call fails with
            // this message.
            if (!parseConfirmations(value, &options->scenario.confirmations)) {
                *error = QStringLiteral("--confirmations wants confirm, never or refuse");
                return false;
            }
        } else if (option == QLatin1String("--confirm-delay-ms")) {
            if (!number(value, 0, &options->scenario.confirmDelayMs)) {
                *error = QStringLiteral("--confirm-delay-ms wants a number of 0 or more");
                return false;
            }
        } else if (option == QLatin1String("--notify-piece")) {
            // The minimum here is 1, while both delays accept 0.
            if (!number(value, 1, &options->scenario.notifyPieceBytes)) {
                *error = QStringLiteral("--notify-piece wants a number of 1 or more");
                return false;
            }
        } else if (option == QLatin1String("--notify-interval-ms")) {
            if (!number(value, 0, &options->scenario.notifyIntervalMs)) {
                *error = QStringLiteral("--notify-interval-ms wants a number of 0 or more");
                return false;
            }
        } else if (option == QLatin1String("--summary")) {
            // Stored as given. An empty value has the same effect as leaving the option out,
            // because the summary is written only for a non-empty name.
            options->summaryFile = value;
        } else {
            *error = QStringLiteral("unknown option: ") + option;
            return false;
        }
    }
    // Success only means the syntax held; device kinds, profiles and the summary path are checked
    // later or not at all.
    return true;
}

} // namespace fluxport::standin
