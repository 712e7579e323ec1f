/*
 * Finds the COM ports of the known USB adapters through a function that reads registry text
 * values. For each identity in kAdapterIdentities it builds the candidate "Device Parameters"
 * keys, reads PortName and keeps the first value that parses as COM1 to COM99. Since the reader is
 * passed in, any lookup can stand behind it.
 */
#include "link/win32/RegistryPorts.h"

#include "common/Funcs.h"

namespace fluxport::link {

namespace {
const QString kUsbEnum = QStringLiteral(R"(SYSTEM\CurrentControlSet\Enum\USB)");
const QString kPortNameValue = QStringLiteral("PortName");
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 99;
} // namespace

QStringList adapterPortKeys(const QString& vid, const QString& pid, const QString& ser)
{
    // Example: vid "1234", pid "5678", ser "X1" give "...\USB\Vid_1234&Pid_5678&Mi_00\X1_00\Device
    // Parameters", then "...\USB\Vid_1234&Pid_5678\X1\Device Parameters".
    const QString device =
        kUsbEnum + QStringLiteral(R"(\Vid_)") + vid + QStringLiteral("&Pid_") + pid;
    return {
        device + QStringLiteral(R"(&Mi_00\)") + ser + QStringLiteral(R"(_00\Device Parameters)"),
        device + u'\\' + ser + QStringLiteral(R"(\Device Parameters)"),
    };
}

int comPortNumber(const QString& portName)
{
    const QString name = portName.trimmed();
    if (!name.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive))
        return 0;
    // The digits behind "COM", read leniently as the instrument software
    // always did.
    const qint32 number = common::StrInt(name.mid(3, 4));
    return number >= kLowestPort && number <= kHighestPort ? number : 0;
}

QList<PortInfo> registryAdapterPorts(const RegistryTextReader& read)
{
    QList<PortInfo> ports;
    for (const AdapterIdentity& identity : kAdapterIdentities) {
        const QString vid = QLatin1String(identity.vendorId);
        const QString pid = QLatin1String(identity.productId);
        const QString ser = QLatin1String(identity.serialNumber);
        for (const QString& key : adapterPortKeys(vid, pid, ser)) {
            const std::optional<QString> name = read(key, kPortNameValue);
            // A missing value and an unusable name both give 0, and the next key is tried.
            const int number = name ? comPortNumber(*name) : 0;
            if (number == 0)
                continue;
            PortInfo port;
            // The name is rebuilt from the number, so "com7" comes out as "COM7".
            port.portName = QStringLiteral("COM") + QString::number(number);
            port.systemLocation = QStringLiteral(R"(\\.\)") + port.portName;
            // The ids are read as hexadecimal; text that does not parse gives 0.
            port.vendorId = static_cast<quint16>(vid.toUInt(nullptr, 16));
            port.productId = static_cast<quint16>(pid.toUInt(nullptr, 16));
            port.serialNumber = ser;
            ports.append(port);
            // One port per identity: the composite-device key wins when both keys hold a usable
            // name.
            break;
        }
    }
    return ports;
}

} // namespace fluxport::link
