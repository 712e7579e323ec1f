/*
 * Registers both nested map types with QtDBus so that messages can marshal them.
 */
#include "BluezTypes.h"

#include <QDBusMetaType>

namespace fluxport::standin {

void registerBluezTypes()
{
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
}

} // namespace fluxport::standin
