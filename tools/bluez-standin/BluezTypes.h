#pragma once
// The D-Bus shapes of BlueZ's object tree: the properties of one interface
// (a{sv}), the interfaces of one object (a{sa{sv}}) and the whole tree that
// ObjectManager.GetManagedObjects returns (a{oa{sa{sv}}}).

#include <QDBusObjectPath>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace fluxport::standin {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

// Registers the two nested maps with QtDBus; call once before the first
// message that carries them.
void registerBluezTypes();

namespace iface {
inline const QString objectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
inline const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
inline const QString introspectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
inline const QString adapter = QStringLiteral("org.bluez.Adapter1");
inline const QString device = QStringLiteral("org.bluez.Device1");
inline const QString gattService = QStringLiteral("org.bluez.GattService1");
inline const QString gattCharacteristic = QStringLiteral("org.bluez.GattCharacteristic1");
inline const QString gattDescriptor = QStringLiteral("org.bluez.GattDescriptor1");
// The stand-in's own control interface, on kControlPath.
inline const QString control = QStringLiteral("org.fluxport.BluezStandin1");
} // namespace iface

// The errors the stand-in answers with, as BlueZ and the bus name them.
namespace error {
inline const QString failed = QStringLiteral("org.bluez.Error.Failed");
inline const QString notReady = QStringLiteral("org.bluez.Error.NotReady");
inline const QString notSupported = QStringLiteral("org.bluez.Error.NotSupported");
inline const QString notPermitted = QStringLiteral("org.bluez.Error.NotPermitted");
inline const QString invalidArguments = QStringLiteral("org.bluez.Error.InvalidArguments");
inline const QString authenticationFailed = QStringLiteral("org.bluez.Error.AuthenticationFailed");
inline const QString doesNotExist = QStringLiteral("org.bluez.Error.DoesNotExist");
inline const QString unknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
inline const QString unknownObject = QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
inline const QString unknownInterface =
    QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
} // namespace error

inline const QString kServiceName = QStringLiteral("org.bluez");
inline const QString kAdapterPath = QStringLiteral("/org/bluez/hci0");
inline const QString kControlPath = QStringLiteral("/standin");

} // namespace fluxport::standin

Q_DECLARE_METATYPE(fluxport::standin::InterfaceMap)
Q_DECLARE_METATYPE(fluxport::standin::ManagedObjects)
