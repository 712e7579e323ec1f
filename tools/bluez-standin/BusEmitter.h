#pragma once
// What the stand-in sends on the bus besides its answers' content: the
// ObjectManager and Properties signals BlueZ emits, and replies and errors
// to method calls (at once or later). Thin wrapper over one connection.

#include "BluezTypes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantList>

namespace fluxport::standin {

class BusEmitter
{
public:
    explicit BusEmitter(QDBusConnection connection)
        : m_connection(std::move(connection))
    {}

    void propertiesChanged(const QString& path, const QString& interface,
                           const QVariantMap& changed);
    void interfacesAdded(const QString& path, const InterfaceMap& interfaces);
    void interfacesRemoved(const QString& path, const QStringList& interfaces);

    void reply(const QDBusMessage& call, const QVariantList& arguments = {});
    void error(const QDBusMessage& call, const QString& name, const QString& text);

    QDBusConnection& connection() { return m_connection; }

private:
    QDBusConnection m_connection;
};

} // namespace fluxport::standin
