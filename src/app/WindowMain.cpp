// fluxportxml: the window. Everything it needs is composed by FormMain.

#include "app/core/InfoOption.h"
#include "app/gui/FormMain.h"
#include "app/gui/QtTranslations.h"
#include "app/gui/WindowHelp.h"
#include "app/viewer/ViewArgument.h"
#include "app/viewer/ViewerWindow.h"
#include "link/ble/QtBleTransport.h"

#include <QApplication>

#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before the QApplication exists, so they need no display.
    switch (fluxport::app::infoOption(argumentsOf(argc, argv))) {
    case fluxport::app::InfoOption::help:
        std::fputs(fluxport::app::windowHelp().toLocal8Bit().constData(), stdout);
        return 0;
    case fluxport::app::InfoOption::version:
        std::fputs(
            fluxport::app::versionLine(QStringLiteral("fluxportxml")).toLocal8Bit().constData(),
            stdout);
        return 0;
    case fluxport::app::InfoOption::none:
        break;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(FLUXPORT_APP_ID));
    fluxport::app::installQtTranslations(app);
    // "--view FILE" shows the viewer alone: no instrument, no scratch store.
    if (const auto file = fluxport::app::viewFileArgument(QApplication::arguments().mid(1))) {
        fluxport::app::ViewerWindow viewer;
        viewer.openFile(*file);
        viewer.show();
        return QApplication::exec();
    }
    // The platform's Bluetooth LE stack; without Bluetooth it only refuses.
    fluxport::link::ble::QtBleTransport bluetooth;
    fluxport::app::FormMainOptions options;
    options.session.bleTransport = &bluetooth;
    options.session.arguments = QApplication::arguments().mid(1);
    fluxport::app::FormMain window(std::move(options));
    window.show();
    return QApplication::exec();
}
