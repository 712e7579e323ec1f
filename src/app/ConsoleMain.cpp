// fluxport: the console tool (see app/core/ConsoleTool.h).

#include "app/core/ConsoleTool.h"
#include "common/PlainEventLoop.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    fluxport::common::preferPlainEventLoop();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    fluxport::app::ConsoleTool tool(out, err);
    return tool.run(QCoreApplication::arguments().mid(1));
}
