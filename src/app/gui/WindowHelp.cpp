/*
 * Returns the fixed usage text of the window program.
 */
#include "app/gui/WindowHelp.h"

namespace fluxport::app {

// Built on each call from a string literal with no translation or locale lookup, which is why it
// needs no QApplication.
QString windowHelp()
{
    // The text describes the jobs, options, environment variables and exit status but reads none
    // of them from the command-line parsing, so any change there has to be mirrored here by hand;
    // its lines are wrapped by hand too.
    return QStringLiteral(
        "fluxportxml - the window of FluxportXML: fetch the data of a flue-gas analyser\n"
        "(KA31, NX41, NX43, NX46) into a ZIV document, or send the customers of a ZIV\n"
        "document into the analyser.\n"
        "\n"
        "usage: fluxportxml [--port DEVICE] [--protocol nx41|legacy]\n"
        "       fluxportxml -R <transmission-info file> <fetch file> [--port DEVICE] ...\n"
        "       fluxportxml -I <instrument-info file> <fetch file> [--port DEVICE] ...\n"
        "       fluxportxml -S <customer document> <result file> [--port DEVICE] ...\n"
        "       fluxportxml --view <fetch file>\n"
        "       fluxportxml --help | -h | --version | -V\n"
        "\n"
        "Jobs (the option in any letter case; the files are always arguments 2 and 3):\n"
        "  -R INFO FETCH  fetch everything the analyser stores into the ZIV document\n"
        "                 FETCH; INFO is a transmission-info document, \"\" for none\n"
        "  -I INFO FETCH  fetch the analyser's identity only into INFO\n"
        "  -S DOC RESULT  erase the analyser's customer memory and send the customers\n"
        "                 of DOC; the transmission result goes to RESULT\n"
        "Started with a job, the window runs it by itself as soon as the analyser is\n"
        "ready and closes when it is done: exit status 0 when the job's document says\n"
        "STATE_OK, 1 otherwise.\n"
        "\n"
        "Options:\n"
        "  --port DEVICE        use this serial device instead of finding the\n"
        "                       analyser's USB adapter (environment: FLUXPORT_PORT)\n"
        "  --protocol nx41|legacy\n"
        "                       command family on that device: nx41 (115200 bit/s,\n"
        "                       the default) or legacy (9600 bit/s) (environment:\n"
        "                       FLUXPORT_PROTOCOL)\n"
        "  --view FILE          show what a fetch document holds, without an analyser\n"
        "  -h, --help           print this text and exit\n"
        "  -V, --version        print the version and exit\n"
        "\n"
        "Without a USB adapter the window offers Bluetooth LE; a serial port can be\n"
        "chosen by hand in the context menu of \"Verbindungstyp\". The console tool\n"
        "fluxport runs the same jobs without a window. See fluxportxml(1).\n");
}

} // namespace fluxport::app
