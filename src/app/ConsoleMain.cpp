// fluxport: the console tool (see app/core/ConsoleTool.h).

#include "app/core/ConsoleTool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    fluxport::app::ConsoleTool tool(out, err);
    return tool.run(QCoreApplication::arguments().mid(1));
}
