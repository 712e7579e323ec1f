// Viewer opening speed: times the viewer on a fetch document from the start
// of the program to the window on screen, stage by stage (reading the
// document into the model, filling the tree, showing the window), and
// prints the peak memory (maximum resident set) after each stage. Runs
// offscreen unless QT_QPA_PLATFORM says otherwise. `make bench` leaves a
// 10,000-measurement document in build/bench/unpaced-10k.
//
//   build/bin/bench_viewer_open FILE

#include "app/viewer/FetchDocumentReader.h"
#include "app/viewer/MeasurementTree.h"
#include "app/viewer/ViewerWindow.h"
#include "zivexport/document/XmlToolkit.h"
#include "zivimport/reader/CheckedXml.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

#include <cstdio>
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

struct Stage
{
    QElapsedTimer& clock;
    double wallStart = double(clock.nsecsElapsed()) / 1e9;
    double cpuStart = cpuSeconds();

    void report(const char* name)
    {
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds();
        std::printf("  %-30s %6.3f s wall %6.3f s CPU   peak %6.1f MB, heap %6.1f MB\n", name,
                    wall - wallStart, cpu - cpuStart, peakMb(), heapMb());
        wallStart = wall;
        cpuStart = cpu;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer clock;
    clock.start();
    Stage total{clock};
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_viewer_open FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    Stage stage{clock};
    stage.report("application");

    // The checked parse into the element tree, the first half of the reader.
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = f.readAll();
        stage.report("read the file (alone)");
        QString error;
        const auto xml = fluxport::zivimport::parseCheckedXml(bytes, error);
        stage.report("parse into elements (alone)");
        if (!xml)
            return 1;
    }
    stage.report("free the elements");

    // The model alone, as a measure of the reader.
    {
        FetchDocument doc;
        QString error;
        if (!readFetchDocument(file, doc, error)) {
            std::fprintf(stderr, "bench_viewer_open: %s\n", qPrintable(error));
            return 1;
        }
        stage.report("read into the model (alone)");
        QTreeWidget tree;
        fillMeasurementTree(tree, doc);
        stage.report("fill a tree (alone)");
    }
    stage.report("free both");

    // The viewer as the user opens it.
    Stage window{clock};
    ViewerWindow w;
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
