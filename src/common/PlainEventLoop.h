#pragma once
// Headless programs run on Qt's plain Unix event dispatcher. The glib one
// wakes its own loop through an event descriptor whenever a socket notifier
// is switched on or off, which a serial port does for every write: a few
// extra system calls and wake-ups per command on a line that carries tens of
// thousands of them. Call before the QCoreApplication is made; a choice made
// in the environment (QT_NO_GLIB set either way) is left alone.

#include <QByteArray>
#include <QtGlobal>

namespace fluxport::common {

inline void preferPlainEventLoop()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
}

} // namespace fluxport::common
