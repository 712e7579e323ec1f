// fluxportxml: the window. Everything it needs is composed by FormMain.

#include "app/gui/FormMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    fluxport::app::FormMainOptions options;
    options.session.arguments = QApplication::arguments().mid(1);
    fluxport::app::FormMain window(std::move(options));
    window.show();
    return QApplication::exec();
}
