// Scratch store speed at the size of a full instrument: 10,000 measurements
// with 15 values each appended as the fetch does, then walked as the export
// does (measurements per installation, values per measurement, the
// annular-gap query per emission-ordinance measurement), and one full walk
// of "messung". Prints rows per second and the peak memory.
//
//   build/bin/bench_store [measurements]

#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/StoreError.h"
#include "acquisition/store/TableOps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace fluxport::acquisition::store;

namespace {

// Fills a scratch store with synthetic measurements and times four phases: appending, a filtered
// walk, a repeated query and an unfiltered walk. Each phase prints its rows per second, and the
// run ends with the peak resident memory. The filtered walk collects the MIDs of kind-1
// measurements, and the query phase runs once per collected MID, so its cost depends on the walk
// before it. Measurement m belongs to installation m / 10, and two installations share a customer,
// so the walk's filter keys match the values written at append.
constexpr int ValuesPerMeasurement = 15;
constexpr int InstallationsPerCustomer = 2;
constexpr int MeasurementsPerInstallation = 10;

// Peak resident memory of this process in MB (Linux), or -1.
double peakMegabytes()
{
    // The VmHWM line looks like "VmHWM:   123456 kB"; mid(6) drops the label, the first token
    // after trimming is the kilobyte count, and dividing by 1024 gives MB. If the file or the line
    // is absent the result is -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

QString customer(int i)
{
    // Zero-padded to six digits, so customer(7) gives "K000007".
    return QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString installation(int i)
{
    // One-based and two digits wide: installation(0) gives "01" and installation(1) gives "02".
    return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

void report(const char* what, qint64 rows, qint64 ms)
{
    // A phase that takes under one millisecond prints 0 rows/s instead of dividing by zero.
    std::printf("%-44s %8lld rows %8lld ms %10.0f rows/s\n", what, static_cast<long long>(rows),
                static_cast<long long>(ms), ms > 0 ? rows * 1000.0 / ms : 0.0);
}

int run(int measurements)
{
    // The temporary directory and the store belong to this call, and the directory is removed when
    // run returns.
    QTemporaryDir dir;
    ScratchTables t;
    t.FormCreate(dir.path() + QStringLiteral("/vkm"));
    t.xziv_cleardb();
    // Rounds up, so 10,001 measurements give 1,001 installations and the walk also visits the
    // last, partial installation.
    const int installations =
        (measurements + MeasurementsPerInstallation - 1) / MeasurementsPerInstallation;
    const double startMb = peakMegabytes();

    QElapsedTimer timer;
    timer.start();
    {
        // Every messung and messwert row is appended under this single transaction, which is
        // committed only after the last value row.
        TableStore::Transaction tx(t.TmpDB);
        Field& mid = t.TableMess.field(schema::Messung::MID);
        Field& messart = t.TableMess.field(schema::Messung::Messart);
        Field& version = t.TableMess.field(schema::Messung::Version);
        Field& zeit = t.TableMess.field(schema::Messung::Zeit);
        Field& kndnr = t.TableMess.field(schema::Messung::KndNr);
        Field& anr = t.TableMess.field(schema::Messung::ANr);
        Field& prnr = t.TableMess.field(schema::Messung::PrNr);
        Field& bez = t.TableMess.field(schema::Messung::Bezeichnung);
        Field& wMid = t.TableMW.field(schema::Messwert::MID);
        Field& wNr = t.TableMW.field(schema::Messwert::Nr);
        Field& wBez = t.TableMW.field(schema::Messwert::Bezeichnung);
        Field& wWert = t.TableMW.field(schema::Messwert::Wert);
        Field& wEinheit = t.TableMW.field(schema::Messwert::Einheit);
        Field& wDez = t.TableMW.field(schema::Messwert::Dez);
        Field& wDrucken = t.TableMW.field(schema::Messwert::Drucken);
        const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
        for (int m = 0; m < measurements; ++m) {
            const int inst = m / MeasurementsPerInstallation;
            // Kind 6 when m % 10 is 0, kind 1 when it is 1, otherwise kind 2. Each full group of
            // ten therefore holds exactly one kind-1 measurement, and 10,000 measurements yield
            // 1,000 emission MIDs.
            const int kind = m % 10 == 0 ? 6 : (m % 10 == 1 ? 1 : 2);
            t.TableMess.append();
            // t.mid is incremented before it is written, and the value rows below reuse it as
            // their foreign key.
            mid.setInteger(++t.mid);
            kndnr.setText(customer(inst / InstallationsPerCustomer));
            anr.setText(installation(inst % InstallationsPerCustomer));
            prnr.setText(QStringLiteral("1"));
            messart.setInteger(kind);
            version.setInteger(1);
            // Measurements are spaced ten minutes apart, starting from the base time.
            zeit.setDateTime(base.addSecs(m * 600));
            TableEdit(t.TableMess);
            bez.setText(QStringLiteral("ABGASMESSUNG"));
            TablePost(t.TableMess);
            for (int v = 0; v < ValuesPerMeasurement; ++v) {
                t.TableMW.append();
                wMid.setInteger(t.mid);
                wNr.setInteger(v + 1);
                wBez.setText(QStringLiteral("Wert%1").arg(v));
                wWert.setText(QStringLiteral("%1,%2").arg(m % 1000).arg(v));
                wEinheit.setText(QStringLiteral("ppm"));
                wDez.setInteger(1);
                wDrucken.setBoolean(true);
                t.TableMW.post();
            }
        }
        tx.commit();
    }
    // Each measurement counts as one row plus its 15 value rows, so 10,000 measurements give
    // 160,000 rows.
    const qint64 appended = qint64(measurements) * (1 + ValuesPerMeasurement);
    report("append (messung + messwert, one transaction)", appended, timer.elapsed());

    timer.restart();
    qint64 walked = 0;
    QList<int> emissionMids;
    {
        Field& mid = t.TableMess.field(schema::Messung::MID);
        Field& messart = t.TableMess.field(schema::Messung::Messart);
        Field& zeit = t.TableMess.field(schema::Messung::Zeit);
        Field& wBez = t.TableMW.field(schema::Messwert::Bezeichnung);
        Field& wWert = t.TableMW.field(schema::Messwert::Wert);
        Field& wDez = t.TableMW.field(schema::Messwert::Dez);
        for (int inst = 0; inst < installations; ++inst) {
            t.TableMess.setFilter(
                {{schema::Messung::KndNr, customer(inst / InstallationsPerCustomer)},
                 {schema::Messung::ANr, installation(inst % InstallationsPerCustomer)}});
            t.TableMess.setFiltered(true);
            for (t.TableMess.first(); !t.TableMess.eof(); t.TableMess.next()) {
                ++walked;
                (void)zeit.displayText();
                if (messart.asInteger() == 1)
                    emissionMids << mid.asInteger();
                // The value filter is set again for every measurement, so the inner loop sees only
                // that MID's value rows.
                t.TableMW.setFilter({{schema::Messwert::MID, mid.asInteger()}});
                t.TableMW.setFiltered(true);
                for (t.TableMW.first(); !t.TableMW.eof(); t.TableMW.next()) {
                    ++walked;
                    (void)wBez.asText();
                    (void)wWert.asText();
                    (void)wDez.asInteger();
                }
            }
        }
    }
    report("filtered walk (per installation, per MID)", walked, timer.elapsed());

    // The export reads the whole annular-gap query once per emission-ordinance
    // measurement; the rows read grow with the square of the measurements.
    timer.restart();
    qint64 queryRows = 0;
    // The query is closed, reopened and read to the end once per kind-1 MID, so 1,000 MIDs read
    // its full result 1,000 times.
    for (int i = 0; i < emissionMids.size(); ++i) {
        Query& q = t.RingSpaltQuery;
        q.close();
        for (q.open(); !q.eof(); q.next()) {
            ++queryRows;
            (void)q.asText(4);
            (void)q.asText(5);
            (void)q.asText(6);
        }
    }
    report("annular-gap query, once per kind 1", queryRows, timer.elapsed());

    timer.restart();
    qint64 full = 0;
    // Clears the filter left on by the last installation of the walk, so every messung row is
    // visited.
    t.TableMess.setFiltered(false);
    for (t.TableMess.first(); !t.TableMess.eof(); t.TableMess.next()) {
        ++full;
        (void)t.TableMess.field(schema::Messung::KndNr).asText();
    }
    report("full walk of messung", full, timer.elapsed());
    // startMb is taken before the append, and VmHWM is a high-water mark, so both figures are
    // peaks rather than current use.
    std::printf("peak memory: %.1f MB (%.1f MB before the fetch)\n", peakMegabytes(), startMb);
    t.TmpDB.disconnect();
    std::printf("store file: %.1f MB\n",
                QFile(t.TmpDB.databaseFileName()).size() / (1024.0 * 1024.0));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A missing, non-numeric, zero or negative argument falls back to 10,000, since toInt returns
    // 0 when it cannot parse the text.
    const int measurements = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    try {
        return run(measurements > 0 ? measurements : 10000);
    } catch (const StoreError& e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
}
