// Viewer opening speed: the viewer on a fetch document, stage by stage,
// with wall and processor time, the peak memory (maximum resident set) and
// the heap in use after each stage. Runs offscreen unless QT_QPA_PLATFORM
// says otherwise. `make bench` leaves a 10,000-measurement document in
// build/bench/unpaced-10k.
//
//   build/bin/bench_viewer_open FILE          the window as the user opens it
//   build/bin/bench_viewer_open --parts FILE  the reader alone, then a tree
//
// Run each in a process of its own (as here): the peak of one would hide
// the other's. The heap figure walks the whole heap; that time is left out
// of the stages.

#include "app/viewer/FetchDocumentReader.h"
#include "app/viewer/MeasurementTree.h"
#include "app/viewer/ViewerWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>

using namespace fluxport::app;

namespace {

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// What the program holds on the heap now (the peak says what it held most).
double heapMb()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double wallSeconds(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e9;
}

struct Stage
{
    const QElapsedTimer& clock;
    double wallStart = wallSeconds(clock);
    double cpuStart = cpuSeconds();

    void report(const char* name)
    {
        const double wall = wallSeconds(clock);
        const double cpu = cpuSeconds();
        const double peak = peakMb();
        std::printf("  %-28s %6.3f s wall %6.3f s CPU   peak %6.1f MB, heap %6.1f MB\n", name,
                    wall - wallStart, cpu - cpuStart, peak, heapMb());
        std::fflush(stdout);
        wallStart = wallSeconds(clock);
        cpuStart = cpuSeconds();
    }
};

int openWindow(const QString& file, const QElapsedTimer& clock, Stage& total)
{
    Stage window{clock};
    Stage stage{clock};
    ViewerWindow w;
    stage.report("window: created");
    if (!w.openFile(file)) {
        std::fprintf(stderr, "bench_viewer_open: %s\n", qPrintable(w.message()));
        return 1;
    }
    stage.report("window: open the file");
    w.show();
    QCoreApplication::processEvents();
    stage.report("window: shown and painted");
    window.report("window, from its creation");
    total.report("program, from its start");
    return 0;
}

int readAndFill(const QString& file, Stage& stage)
{
    FetchDocument doc;
    QString error;
    if (!readFetchDocument(file, doc, error)) {
        std::fprintf(stderr, "bench_viewer_open: %s\n", qPrintable(error));
        return 1;
    }
    stage.report("read into the model");
    QTreeWidget tree;
    fillMeasurementTree(tree, doc);
    stage.report("fill a tree");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer clock;
    clock.start();
    Stage total{clock};
    QApplication app(argc, argv);
    const bool parts = argc == 3 && std::strcmp(argv[1], "--parts") == 0;
    if (argc != 2 && !parts) {
        std::fprintf(stderr, "usage: bench_viewer_open [--parts] FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[argc - 1]);
    Stage stage{clock};
    stage.report("application");
    return parts ? readAndFill(file, stage) : openWindow(file, clock, total);
}
