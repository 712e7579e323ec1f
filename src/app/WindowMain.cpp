// fluxportxml: the window. Everything it needs is composed by FormMain.

#include "app/gui/FormMain.h"
#include "app/viewer/ViewArgument.h"
#include "app/viewer/ViewerWindow.h"
#ifdef FLUXPORT_HAS_BLUETOOTH
#include "link/ble/QtBleTransport.h"
#endif

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // "--view FILE" shows the viewer alone: no instrument, no scratch store.
    if (const auto file = fluxport::app::viewFileArgument(QApplication::arguments().mid(1))) {
        fluxport::app::ViewerWindow viewer;
        viewer.openFile(*file);
        viewer.show();
        return QApplication::exec();
    }
    fluxport::app::FormMainOptions options;
#ifdef FLUXPORT_HAS_BLUETOOTH
    // The platform's Bluetooth LE stack; without Bluetooth it only refuses.
    fluxport::link::ble::QtBleTransport bluetooth;
    options.session.bleTransport = &bluetooth;
#else
    // A build without QtBluetooth (Windows): USB only.
    options.bluetooth = false;
#endif
    options.session.arguments = QApplication::arguments().mid(1);
    fluxport::app::FormMain window(std::move(options));
    window.show();
    return QApplication::exec();
}
