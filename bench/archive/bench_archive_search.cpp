// Archive search speed: fills an archive index with generated fetches
// (default 1,000 fetches of 10,000 measurements each, 800 customers and
// 1,000 fireplaces a fetch, four instruments), through the index's own
// ArchiveIndex::add, the call the archive makes for every document it keeps,
// then times the searches the viewer's history offers. The summaries are
// built in memory, as summarizeFetchDocument would read them from the
// documents, so filling takes minutes and not hours; the index is kept
// and reused on the next run with the same size.
//
//   build/bin/bench_archive_search [-n repeats] [fetches [measurements]]

#include "app/archive/ArchiveIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace fluxport::app::archive;

namespace {

// Fetch n belongs to instrument n % Instruments, so the default 1,000 fetches give each instrument
// 250; customerId puts the instrument in front of the number, so two instruments never share a
// customer number.
constexpr int Instruments = 4;
constexpr int CustomersPerFetch = 800;
constexpr int FireplacesPerFetch = 1000;
// Each measurement is dated up to DaysPerFetch - 1 days before its fetch's day, so neighbouring
// fetches of one instrument overlap in the dates they hold.
constexpr int DaysPerFetch = 30;

const QDate kFirstDay(2023, 1, 2);

QString customerId(int instrument, int n)
{
    // The number is instrument * 10000 + n, zero-padded to five digits: customerId(1, 123) gives
    // "10123" and customerId(0, 7) gives "00007". This holds only while n stays below 10000, which
    // CustomersPerFetch keeps.
    return QStringLiteral("%1").arg(instrument * 10000 + n, 5, 10, QLatin1Char('0'));
}

// Fetch `n`: instrument n % 4 on day n (one fetch a day, across the four
// instruments), holding its customers with measurements of the 30 days
// before; one in twelve measurements without customer.
FetchSummary summaryOf(int n, int measurements)
{
    const int instrument = n % Instruments;
    FetchSummary s;
    s.rootName = QStringLiteral("InstrumentToPc");
    // This gives the serials 50000 to 50003, one per instrument; main also builds fetch n's file
    // name from it.
    s.serialNumber = QStringLiteral("%1").arg(50000 + instrument);
    s.instrumentType = QStringLiteral("NX41");
    s.state = QStringLiteral("STATE_OK");
    s.customers.reserve(CustomersPerFetch + 1);
    for (int c = 0; c < CustomersPerFetch; ++c)
        s.customers.append(
            {customerId(instrument, c),
             QStringLiteral("Schornstein %1 Müller-Lüdenscheidt").arg(instrument * 10000 + c)});
    // After the 800 numbered customers, one entry is appended with an empty number and name, which
    // is why the reserve above asks for one more.
    s.customers.append({QString(), QString()});
    s.fireplaces.reserve(FireplacesPerFetch);
    // f runs 0..999 over customers f % 800. For f < 800 a customer below 200 gets fireplace "2",
    // and f = 800..999 gives the same 200 customers a "1". Customers 200..799 get only "1". For
    // example, f = 150 and f = 950 both land on customer 150, as "2" and then "1".
    for (int f = 0; f < FireplacesPerFetch; ++f)
        s.fireplaces.append({customerId(instrument, f % CustomersPerFetch),
                             QString::number(f % CustomersPerFetch < 200 ? 2 - f / 800 : 1)});
    const QDate day = kFirstDay.addDays(n);
    s.measurements.reserve(measurements);
    for (int m = 0; m < measurements; ++m) {
        // m % 12 == 11 holds for m = 11, 23, 35, …, which is 833 of the default 10,000
        // measurements.
        const bool without = m % 12 == 11;
        // Because 7 and 800 share no factor, 800 consecutive m reach every customer once, and n
        // moves the starting point for each fetch. With n = 5, m = 0 gives customer 5 and m = 1
        // gives customer 12.
        const int c = (m * 7 + n) % CustomersPerFetch;
        s.measurements.append(
            {without ? QString() : customerId(instrument, c),
             without ? QString() : QString::number(c < 200 ? 1 + m % 2 : 1),
             m % 3 == 0 ? QStringLiteral("HeatingCheck") : QStringLiteral("OilGasMeasurement"),
             day.addDays(-(m % DaysPerFetch)).toString(Qt::ISODate),
             QStringLiteral("%1:%2:00")
                 .arg(8 + m % 10, 2, 10, QLatin1Char('0'))
                 .arg(m % 60, 2, 10, QLatin1Char('0'))});
    }
    return s;
}

double seconds(const QElapsedTimer& clock)
{
    // nsecsElapsed reads the timer without stopping it, so the same clock can be read for each
    // progress line and again for the total.
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int repeats = 3;
    int fetches = 1000;
    int measurements = 10000;
    int positional = 0;
    // "-n" followed by a value sets the repeats. The first other argument is the fetch count, and
    // every later one overwrites the measurement count. Text that is not a number, or a trailing
    // "-n" that falls through to the positional branch, becomes 0 through toInt and then 1 through
    // qMax.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("-n") && i + 1 < argc)
            repeats = qMax(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (positional++ == 0)
            fetches = qMax(1, arg.toInt());
        else
            measurements = qMax(1, arg.toInt());
    }

    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("bench-archive"));
    QDir().mkpath(dir);
    // Both sizes go into the file name, so each size keeps its own index; the defaults give
    // index-1000x10000.sqlite.
    const QString path = dir + QStringLiteral("/index-%1x%2.sqlite").arg(fetches).arg(measurements);
    const bool reuse = QFileInfo::exists(path);
    ArchiveIndex index;
    try {
        index.open(path);
        // A file is reused only when it holds exactly the requested number of fetches, so a fill
        // cut short is discarded. The index is closed before the file is removed, and then opened
        // again on the new, empty file.
        if (reuse && index.all().size() != fetches) {
            index.close();
            QFile::remove(path);
            index.open(path);
        } else if (reuse) {
            std::printf("Reusing %s\n", qPrintable(path));
        }
        // An empty index, whether newly created or just re-created, is filled. A reused file skips
        // the fill, so its timings are measured on the data from the earlier run.
        if (index.all().isEmpty()) {
            QElapsedTimer clock;
            clock.start();
            for (int n = 0; n < fetches; ++n) {
                const FetchSummary s = summaryOf(n, measurements);
                ArchivedFetch f;
                f.fileName = QStringLiteral("%1_%2.xml").arg(s.serialNumber).arg(n);
                f.serialNumber = s.serialNumber;
                f.instrumentType = s.instrumentType;
                // Fetch n is stamped at 17:00 UTC on day n, the same day summaryOf uses for its
                // newest measurements.
                f.fetchedAt = QDateTime(kFirstDay.addDays(n), QTime(17, 0), Qt::UTC);
                f.state = s.state;
                f.customers = CustomersPerFetch;
                f.fireplaces = FireplacesPerFetch;
                f.measurements = measurements;
                index.add(f, s);
                if ((n + 1) % 100 == 0)
                    std::printf("  %d fetches indexed, %.1f s\n", n + 1, seconds(clock));
                // The flush runs after every fetch, so progress lines appear at once even when
                // stdout goes to a pipe.
                std::fflush(stdout);
            }
            std::printf("Filling: %d fetches of %d measurements in %.1f s\n", fetches, measurements,
                        seconds(clock));
        }
        std::printf("Index file: %.0f MB\n", double(QFileInfo(path).size()) / 1e6);

        // The week starts on the day of the middle fetch and ends six days later; with 1,000
        // fetches that is days 500 to 506 after kFirstDay.
        const QString mid = kFirstDay.addDays(fetches / 2).toString(Qt::ISODate);
        const QString midEnd = kFirstDay.addDays(fetches / 2 + 6).toString(Qt::ISODate);
        struct Case
        {
            const char* name;
            ArchiveQuery query;
        };
        // Each query is positional, and these cases fill the first four fields with name or number
        // text, fireplace, start date and end date, leaving the fifth empty. No generated customer
        // number exceeds 30799 (instrument 3, customer 799), so "99999" matches nothing. The start
        // date of the last case lies after every fetch day of the default run.
        const QList<Case> cases{
            {"every fetch (the history list)", {}},
            {"customer number", {customerId(1, 123), {}, {}, {}, {}}},
            {"part of a name", {QStringLiteral("schornstein 10123 "), {}, {}, {}, {}}},
            {"name nobody has", {QStringLiteral("Niemand"), {}, {}, {}, {}}},
            {"fireplace", {{}, QStringLiteral("2"), {}, {}, {}}},
            {"date range, one week", {{}, {}, mid, midEnd, {}}},
            {"customer number + week", {customerId(1, 123), {}, mid, midEnd, {}}},
            {"name + fireplace + week",
             {QStringLiteral("10123 "), QStringLiteral("1"), mid, midEnd, {}}},
            {"customer number, no such", {QStringLiteral("99999"), {}, {}, {}, {}}},
            {"customer + date, none",
             {customerId(1, 123), {}, QStringLiteral("2030-01-01"), {}, {}}},
        };
        std::printf("Search, fastest of %d, in ms:\n", repeats);
        for (const Case& c : cases) {
            // best starts at -1 to mean no time yet. After that it keeps the smallest time over
            // the repeats, while found keeps the count from the last repeat, which is the same in
            // every repeat because the query does not change.
            double best = -1;
            qsizetype found = 0;
            for (int r = 0; r < repeats; ++r) {
                QElapsedTimer clock;
                clock.start();
                found = index.search(c.query).size();
                const double t = seconds(clock) * 1000.0;
                best = best < 0 ? t : qMin(best, t);
            }
            std::printf("  %-32s %9.1f ms  %5lld fetches\n", c.name, best,
                        static_cast<long long>(found));
        }
    } catch (const std::exception& e) {
        // A std::exception thrown while opening, filling or searching ends the run with exit code
        // 1.
        std::fprintf(stderr, "bench_archive_search: %s\n", e.what());
        return 1;
    }
    return 0;
}
