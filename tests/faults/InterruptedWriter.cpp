// fluxport-interrupted-writer: writes one large ZIV-shaped document through
// the document writer over an existing file, and is interrupted on the way.
//
//   fluxport-interrupted-writer hold TARGET        stops when the written
//       document is about to replace TARGET: prints "replacing" on its output
//       and waits there until it is killed
//   fluxport-interrupted-writer limit BYTES TARGET  the process may not grow a
//       file beyond BYTES (a disk that fills up), SIGXFSZ ignored
//
// Exit status: 0 the document was written, 1 the writer reported failure
// (its reason on the error stream), 2 usage.

#include "common/MessageSink.h"
#include "zivexport/document/XmlToolkit.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

bool holdBeforeReplace = false;

// The writer replaces the target by linking or renaming its complete temporary
// file: the first of these calls is the moment between writing and replacing.
void holdHere()
{
    if (!holdBeforeReplace)
        return;
    std::fputs("replacing\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

template <typename F> F realFunction(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// Calls from the libraries reach these first (the program's own definitions
// win the dynamic look-up); each holds, then does the real call.
extern "C" int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                      int flags)
{
    holdHere();
    using Fn = int (*)(int, const char*, int, const char*, int);
    return realFunction<Fn>("linkat")(olddirfd, oldpath, newdirfd, newpath, flags);
}

extern "C" int rename(const char* oldpath, const char* newpath)
{
    holdHere();
    using Fn = int (*)(const char*, const char*);
    return realFunction<Fn>("rename")(oldpath, newpath);
}

extern "C" int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath)
{
    holdHere();
    using Fn = int (*)(int, const char*, int, const char*);
    return realFunction<Fn>("renameat")(olddirfd, oldpath, newdirfd, newpath);
}

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                         unsigned int flags)
{
    holdHere();
    using Fn = int (*)(int, const char*, int, const char*, unsigned int);
    return realFunction<Fn>("renameat2")(olddirfd, oldpath, newdirfd, newpath, flags);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString target;
    if (args.size() == 2 && args.at(0) == QLatin1String("hold")) {
        target = args.at(1);
    } else if (args.size() == 3 && args.at(0) == QLatin1String("limit")) {
        bool ok = false;
        const rlim_t bytes = args.at(1).toULongLong(&ok);
        if (!ok)
            return 2;
        target = args.at(2);
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit
        {
        };
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
    } else {
        std::fputs("usage: fluxport-interrupted-writer hold TARGET | limit BYTES TARGET\n", stderr);
        return 2;
    }

    fluxport::common::ConsoleMessageSink messages;
    fluxport::zivexport::XmlToolkit xml(messages);
    xml.xml_new_document();
    auto* root = xml.xml_create_root(QStringLiteral("InstrumentToPc"));
    for (int i = 0; i < 20000; ++i)
        xml.xml_create_element(root, QStringLiteral("Value"), QStringLiteral("Messwert %1").arg(i));

    holdBeforeReplace = args.at(0) == QLatin1String("hold");
    if (!xml.xml_write(target)) {
        std::fprintf(stderr, "%s\n", qPrintable(xml.lastWriteError()));
        return 1;
    }
    return 0;
}
