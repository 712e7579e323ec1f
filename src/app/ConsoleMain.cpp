// fluxport: the console tool (see app/core/ConsoleTool.h).

#include "app/core/ConsoleTool.h"
#include "common/PlainEventLoop.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    fluxport::common::preferPlainEventLoop();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    fluxport::app::ConsoleTool tool(out, err);
    // isatty returns 1 only for a terminal, so a redirected or closed stderr reports false.
    tool.setErrorIsTerminal(::isatty(STDERR_FILENO) == 1);
    // mid(1) drops the program name, and the tool's result becomes the exit status.
    return tool.run(QCoreApplication::arguments().mid(1));
}
