/*
 * Turns each event into a QDBusMessage and sends it on the one stored connection without waiting
 * for any answer. ObjectManager signals always go out from path "/", while PropertiesChanged goes
 * out from the object whose properties changed. Replies and errors are built from the original
 * call message, so a caller can keep a call and answer it later.
 */
#include "BusEmitter.h"

namespace fluxport::standin {

void BusEmitter::propertiesChanged(const QString& path, const QString& interface,
                                   const QVariantMap& changed)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(path, iface::properties, QStringLiteral("PropertiesChanged"));
    // The empty list is the invalidated-properties argument, so every change carries its new
    // value.
    signal << interface << changed << QStringList();
    m_connection.send(signal);
}

void BusEmitter::interfacesAdded(const QString& path, const InterfaceMap& interfaces)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), iface::objectManager,
                                                     QStringLiteral("InterfacesAdded"));
    // The map is wrapped in a QVariant so it marshals as the registered a{sa{sv}} type, which
    // needs registerBluezTypes() to have run.
    signal << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(interfaces);
    m_connection.send(signal);
}

void BusEmitter::interfacesRemoved(const QString& path, const QStringList& interfaces)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), iface::objectManager,
                                                     QStringLiteral("InterfacesRemoved"));
    signal << QVariant::fromValue(QDBusObjectPath(path)) << interfaces;
    m_connection.send(signal);
}

void BusEmitter::reply(const QDBusMessage& call, const QVariantList& arguments)
{
    m_connection.send(call.createReply(arguments));
}

void BusEmitter::error(const QDBusMessage& call, const QString& name, const QString& text)
{
    m_connection.send(call.createErrorReply(name, text));
}

} // namespace fluxport::standin
