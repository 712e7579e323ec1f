// Export speed: fills the scratch tables with a generated instrument (1,000
// customers, 10,000 measurements of mixed kinds with about 15 values each,
// times the scale), then times the export into the fetch document and the
// document's write. Run with the scales to compare as arguments (default
// 1 2); the time should grow in proportion to the data. On a busy machine
// compare the processor times, and raise the repeats.
//
//   build/bin/bench_export [-n repeats] [scale ...]

#include "acquisition/InstrumentReading.h"
#include "acquisition/store/ScratchTables.h"
#include "common/MessageSink.h"
#include "zivexport/CustomerExport.h"
#include "zivexport/document/XmlToolkit.h"
#include "zivexport/document/ZivBuilder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace fluxport;
using acquisition::store::ScratchTables;
using acquisition::store::Table;
namespace schema = acquisition::store::schema;
using acquisition::store::TableStore;

namespace {

// A scale multiplies the customers and measurements, so scale 2 gives 2,000 customers and 20,000
// measurements. The tester count stays at Testers for every scale.
constexpr int CustomersPerScale = 1000;
constexpr int MeasurementsPerScale = 10000;
constexpr int Testers = 8;

struct Value
{
    QString name;
    QString value;
    // dez is written unchanged into Messwert::Dez of each value row.
    int dez;
};

struct Kind
{
    // messart is written unchanged into Messung::Messart of each measurement that uses this kind.
    int messart;
    std::vector<Value> values;
};

// The names and values are read as UTF-8 because several of them contain umlauts, and dez defaults
// to 0.
Value v(const char* name, const char* value, int dez = 0)
{
    return {QString::fromUtf8(name), QString::fromUtf8(value), dez};
}

// Value rows of each kind as the record decoders store them, walked
// round-robin; flue-gas and emission-ordinance measurements dominate, as in
// the field. About 15 values per measurement on average.
std::vector<Kind> kindMix()
{
    // flueGas has 16 values and appears three times in the mix. Adding every entry of the returned
    // list gives 48 + 15 + 4 + 14 + 24 + 3 + 42 + 3 = 153 values over ten measurements, or 15.3
    // each.
    const Kind flueGas{
        2,
        {v("MITTELWERTMESSUNG", "AVG_30"), v("BRENNSTOFF", "Erdgas E"), v("T-VL", "21,5", 1),
         v("T-G", "123,4", 1), v("O2", "3,5", 1), v("CO", "12"), v("NO", "40"), v("P", "0,05", 2),
         v("CO2", "10,1", 1), v("NOx", "42"), v("O2-VL", "20,9", 1), v("qA", "5,1", 1),
         v("Eta", "94,9", 1), v("TKESSEL", "60"), v("OELDERIV", "NEIN"), v("LAMBDA", "1,20", 2)}};
    const Kind bimsch{1,
                      {v("Brennstoff", "Heizöl EL"), v("T-VL", "20,0", 1), v("T-G", "160,0", 1),
                       v("O2", "4,0", 1), v("CO", "20"), v("NO", "50"), v("P", "0,08", 2),
                       v("CO2", "12,5", 1), v("qA", "6,0", 1), v("Eta", "94,0", 1), v("NOx", "52"),
                       v("CO-0", "24"), v("TKessel", "55"), v("Russz.1", "0,5", 1),
                       v("MITTELWERTMESSUNG", "AVG_30")}};
    const Kind ring{
        6, {v("O2", "20,5", 1), v("O2-Diff", "0,5", 1), v("CO-VL", "3"), v("P-Ring", "0,05", 2)}};
    const Kind solid{4,
                     {v("BRENNSTOFF", "FBRNHOLZ"), v("FEUCHTE", "FTROCKEN"), v("T-VL", "20,0", 1),
                      v("T-G", "180"), v("O2", "12,0", 1), v("CO", "250"), v("P", "0,10", 2),
                      v("CO2", "8,0", 1), v("QA", "8,0", 1), v("ETA", "92,0", 1), v("CO", "300"),
                      v("COREF", "310"), v("O2REF", "13,0", 1), v("MESSZEIT", "15,0", 1)}};
    const Kind heating{15,
                       {v("qA", "10,0", 1),
                        v("qA Punkte", "12"),
                        v("Oberfl.Verl.", "2,5", 1),
                        v("Oberfl.Verl.Punkte", "4"),
                        v("Vent.Verl.", "3,0", 1),
                        v("Vent.Verl.Punkte", "3"),
                        v("Brennwert", "3, ja"),
                        v("Brennwert Punkte", "0"),
                        v("Kesseldim.", "4, gut"),
                        v("Kesseldim.Punkte", "0"),
                        v("Kesselreg.", "5, Aussentemp./Zeit"),
                        v("Kesselreg Punkte", "0"),
                        v("Hydr.Abgl.", "6, annähernd"),
                        v("Hydr.Abgl.Punkte", "3"),
                        v("Pumpe", "7, geregelt, korrekt"),
                        v("Pumpe Punkte", "0"),
                        v("Rohrdämm.", "8, mäßig"),
                        v("Rohrdämm.Punkte", "10"),
                        v("Heizk.Reg.", "9, neu"),
                        v("Heizk.Reg.Punkte", "2"),
                        v("Fussb.Reg.", "10, Zeitprogramm"),
                        v("Fussb.Reg.Punkte", "0"),
                        v("Zusatzp.Kessel", "0"),
                        v("Zusatzp.Ventil", "0")}};
    const Kind sicht{
        20,
        {v("BEWERTUNG", "JA"), v("KOMMENTAR1", "Russ am Rohr"), v("KOMMENTAR2", "Tür undicht")}};
    // pressure is not const because forty points are appended to its two fixed values, making 42.
    // The point names pad k + 1 to width 2 with spaces: k = 1 gives "P 2" and k = 40 gives "P41".
    // The value "4,%1" uses 9 - k % 10, so k = 1 gives "4,8" and k = 10 gives "4,9".
    Kind pressure{14, {v("MESSDAUER", "78"), v("BEWERTUNG", "OK")}};
    for (int k = 1; k <= 40; ++k)
        pressure.values.push_back(
            {QStringLiteral("P%1").arg(k + 1, 2), QStringLiteral("4,%1").arg(9 - k % 10), 1});
    const Kind co{5, {v("CO_O2", "20,1", 1), v("CO_CO", "12"), v("CO_CO-0", "14")}};
    // The list has ten entries, and fill picks mix[m % 10] and marks m % 10 == 9 as without
    // customer. So every measurement without a customer is of the last kind, co, and every co
    // measurement has no customer.
    return {flueGas, flueGas, bimsch, ring, flueGas, solid, heating, sicht, pressure, co};
}

struct Filled
{
    int customers = 0;
    int fireplaces = 0;
    int measurements = 0;
    int values = 0;
};

// All rows are written inside one transaction, and the returned counts are the rows appended to
// each table.
Filled fill(ScratchTables& t, acquisition::InstrumentReading& state, int scale)
{
    Filled n;
    // Sixteen entries, indexed 0 to 15, are filled here; the installations below set BrennstoffID
    // to c % 16, which stays within this range.
    for (int i = 0; i < 16; ++i)
        state.br[static_cast<std::size_t>(i)] =
            acquisition::tfuel{QStringLiteral("Brennstoff %1").arg(i),
                               QStringLiteral("11,9"),
                               QStringLiteral("0,37"),
                               QStringLiteral("0,009"),
                               QStringLiteral("3,0"),
                               QStringLiteral("8,4"),
                               QStringLiteral("10,2"),
                               QStringLiteral("36,0"),
                               QString()};
    state.identity.InstrumentID = QStringLiteral("ZIV0815");

    // Every append and post from here until tx.commit runs inside this single transaction.
    TableStore::Transaction tx(t.TmpDB);
    for (int p = 1; p <= Testers; ++p) {
        t.TablePruefer.append();
        t.TablePruefer.field(schema::Pruefer::Nr).setText(QString::number(p));
        t.TablePruefer.field(schema::Pruefer::Name).setText(QStringLiteral("Prüfer %1").arg(p));
        t.TablePruefer.field(schema::Pruefer::Ort).setText(QStringLiteral("Köln"));
        t.TablePruefer.post();
    }

    // Customers with one or two installations each.
    struct Place
    {
        QString kndnr;
        QString anr;
    };
    std::vector<Place> places;
    const int customers = CustomersPerScale * scale;
    for (int c = 0; c < customers; ++c) {
        // The customer number is "K" followed by c zero-padded to six digits, so c = 42 gives
        // "K000042".
        const QString kndnr = QStringLiteral("K%1").arg(c, 6, 10, QLatin1Char('0'));
        t.TableKunden.append();
        t.TableKunden.field(schema::Kunden::KID).setInteger(c);
        t.TableKunden.field(schema::Kunden::Kundennr).setText(kndnr);
        t.TableKunden.field(schema::Kunden::Name1).setText(QStringLiteral("Kunde %1").arg(c));
        t.TableKunden.field(schema::Kunden::Strasse)
            .setText(QStringLiteral("Hauptstraße %1").arg(c % 200));
        t.TableKunden.field(schema::Kunden::Plz).setText(QStringLiteral("50667"));
        t.TableKunden.field(schema::Kunden::Ort).setText(QStringLiteral("Köln"));
        t.TableKunden.post();
        ++n.customers;
        // Even customers get one installation and odd ones get two, 1.5 per customer, which makes
        // 1,500 places at scale 1. AID = c * 2 + a stays unique: customer 3 gets 7 and 8, and
        // customer 4 gets 9.
        const int installations = 1 + c % 2;
        for (int a = 1; a <= installations; ++a) {
            const QString anr = QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'));
            t.TableAnlagen.append();
            t.TableAnlagen.field(schema::Anlagen::KID).setInteger(c);
            t.TableAnlagen.field(schema::Anlagen::AID).setInteger(c * 2 + a);
            t.TableAnlagen.field(schema::Anlagen::Kundennr).setText(kndnr);
            t.TableAnlagen.field(schema::Anlagen::Anlagennr).setText(anr);
            t.TableAnlagen.field(schema::Anlagen::Name).setText(QStringLiteral("Kunde %1").arg(c));
            t.TableAnlagen.field(schema::Anlagen::Aufstellort).setText(QStringLiteral("Keller"));
            t.TableAnlagen.field(schema::Anlagen::Brennstoff).setText(QStringLiteral("Erdgas E"));
            t.TableAnlagen.field(schema::Anlagen::BrennstoffID).setText(QString::number(c % 16));
            t.TableAnlagen.field(schema::Anlagen::KsHersteller)
                .setText(QStringLiteral("Kesselbau"));
            t.TableAnlagen.field(schema::Anlagen::KsTypJahr).setText(QStringLiteral("Vitola 2015"));
            t.TableAnlagen.field(schema::Anlagen::KsLeistung).setText(QStringLiteral("24 kW"));
            t.TableAnlagen.field(schema::Anlagen::BrTypJahr).setText(QStringLiteral("BNR 2011"));
            t.TableAnlagen.post();
            // places keeps insertion order, customer by customer and installation by installation,
            // so the measurements below walk the installations in that order.
            places.push_back({kndnr, anr});
            ++n.fireplaces;
        }
    }

    // Measurements: every tenth without customer, the others spread over
    // the installations; an annular-gap measurement shares the day of the
    // emission-ordinance measurement before it.
    const std::vector<Kind> mix = kindMix();
    const int measurements = MeasurementsPerScale * scale;
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    for (int m = 0; m < measurements; ++m) {
        const Kind& k = mix[static_cast<std::size_t>(m) % mix.size()];
        const bool withoutCustomer = m % 10 == 9;
        // Ten consecutive measurements share one place. At scale 1 the 10,000 measurements make
        // 1,000 groups of ten, so only the first 1,000 of the 1,500 places receive measurements,
        // and the index wraps only when there are more groups than places.
        const Place& place = places[static_cast<std::size_t>(m / 10) % places.size()];
        // The MID is taken from the tables' own counter, incremented first, and the value rows
        // below reuse it to link to this measurement.
        const qint32 mid = ++t.mid;
        t.TableMess.append();
        t.TableMess.field(schema::Messung::MID).setInteger(mid);
        t.TableMess.field(schema::Messung::Messart).setInteger(k.messart);
        // The day advances with m / 10 and the minute with m % 10, so m = 23 falls two days after
        // the start, at 08:03.
        t.TableMess.field(schema::Messung::Zeit)
            .setDateTime(start.addSecs(qint64(m / 10) * 86400 + m % 10 * 60));
        t.TableMess.field(schema::Messung::KndNr)
            .setText(withoutCustomer ? QStringLiteral("___") : place.kndnr);
        t.TableMess.field(schema::Messung::ANr)
            .setText(withoutCustomer ? QStringLiteral("___") : place.anr);
        // The tester number cycles through 1 to Testers, matching the Nr values of the testers
        // appended above.
        t.TableMess.field(schema::Messung::PrNr).setText(QString::number(1 + m % Testers));
        t.TableMess.post();
        ++n.measurements;
        qint32 nr = 0;
        for (const Value& value : k.values) {
            t.TableMW.append();
            t.TableMW.field(schema::Messwert::MID).setInteger(mid);
            // Nr restarts at 1 for each measurement, so the value rows of one MID are numbered 1,
            // 2, 3 and so on.
            t.TableMW.field(schema::Messwert::Nr).setInteger(++nr);
            t.TableMW.field(schema::Messwert::Bezeichnung).setText(value.name);
            t.TableMW.field(schema::Messwert::Wert).setText(value.value);
            t.TableMW.field(schema::Messwert::Dez).setInteger(value.dez);
            t.TableMW.field(schema::Messwert::Drucken).setBoolean(true);
            t.TableMW.post();
            ++n.values;
        }
    }
    // The transaction is committed only here, after every row, so the fill time in run includes
    // the commit.
    tx.commit();
    return n;
}

// Wall-clock and processor time of one stage. The processor time is the
// figure to compare on a busy machine.
class Stopwatch
{
public:
    Stopwatch() { restart(); }
    void restart()
    {
        m_wall.start();
        // std::clock counts processor time used by the process, so a busy machine slows wallMs
        // much more than cpuMs.
        m_cpu = std::clock();
    }
    qint64 wallMs() const { return m_wall.elapsed(); }
    qint64 cpuMs() const
    {
        // The tick difference is scaled by 1000 / CLOCKS_PER_SEC. For example, with CLOCKS_PER_SEC
        // at 1,000,000, a difference of 250,000 ticks gives 250 ms.
        return static_cast<qint64>((std::clock() - m_cpu) * 1000.0 / CLOCKS_PER_SEC);
    }

private:
    QElapsedTimer m_wall;
    std::clock_t m_cpu;
};

struct Stage
{
    qint64 wallMs = 0;
    qint64 cpuMs = 0;
};

// taken reads both clocks without restarting them, so the caller restarts the stopwatch before
// each stage.
Stage taken(const Stopwatch& w)
{
    return {w.wallMs(), w.cpuMs()};
}

struct Timing
{
    Filled filled;
    Stage fill;
    Stage exporting;
    Stage write;
    qint64 bytes = 0;
    qint32 customers = 0;
    qint32 fireplaces = 0;
    qint32 testers = 0;
};

// Each field takes its own minimum, so the wall time and the processor time kept may come from
// different repeats.
Stage fastest(const Stage& a, const Stage& b)
{
    return {qMin(a.wallMs, b.wallMs), qMin(a.cpuMs, b.cpuMs)};
}

// Fills the tables once, then exports and writes `repeats` times (the export
// only reads the tables) and keeps the fastest of each stage.
Timing run(int scale, int repeats)
{
    Timing r;
    // The temporary directory holds the store and the written document, and both are removed with
    // it when run returns.
    QTemporaryDir dir;
    ScratchTables tables;
    tables.FormCreate(dir.filePath(QStringLiteral("store")));
    tables.xziv_cleardb();
    acquisition::InstrumentReading state;

    Stopwatch clock;
    r.filled = fill(tables, state, scale);
    // The fill time covers every appended row and the commit. It is measured once per scale and is
    // not repeated.
    r.fill = taken(clock);
    zivexport::ExportCounts counts;

    // Each repeat builds a fresh message sink, toolkit, builder and exporter, so no document state
    // carries over. Building them happens before clock.restart, so it is left out of the export
    // time.
    for (int i = 0; i < repeats; ++i) {
        common::RecordingMessageSink messages;
        zivexport::XmlToolkit xml(messages);
        xml.set_xml_tool_application(QStringLiteral("bench"));
        zivexport::ZivBuilder builder(xml);
        const common::CancelRequest cancel;
        zivexport::CustomerExport exporter(tables, state, builder, cancel);

        clock.restart();
        // The order matters: the document is created first, then the customers and the
        // measurements without customers are exported, and only then are the counts known that go
        // into the header.
        builder.ziv_new_document(zivexport::TXML_Documenttype::Device_to_PC,
                                 QStringLiteral("bench"));
        exporter.xziv_write_customer();
        exporter.xziv_add_measure_without_customers();
        counts = exporter.counts();
        builder.ziv_insert_no_of_cust_test_fireplaces(counts.customers, counts.fireplaces,
                                                      counts.testers);
        const Stage exporting = taken(clock);

        // Every repeat writes the same path and overwrites the file, so bytes reports the size
        // from the last repeat.
        const QString file = dir.filePath(QStringLiteral("fetch.xml"));
        clock.restart();
        // A failed write is reported, but its time is still counted and the loop goes on.
        if (!builder.ziv_write(file, true, QString()))
            std::fprintf(stderr, "write failed: %s\n", qPrintable(xml.lastWriteError()));
        const Stage write = taken(clock);

        // The first repeat sets the times, and later repeats can only lower them.
        r.exporting = i == 0 ? exporting : fastest(r.exporting, exporting);
        r.write = i == 0 ? write : fastest(r.write, write);
        r.bytes = QFileInfo(file).size();
    }
    // The customer, fireplace and tester counts come from the last repeat's exporter, read after
    // the loop.
    r.customers = counts.customers;
    r.fireplaces = counts.fireplaces;
    r.testers = counts.testers;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> scales;
    int repeats = 3;
    // "-n" followed by a value sets the repeats. Every other argument is taken as a scale, and
    // text that is not a number becomes 0, which the loop below skips.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1StringView("-n") && i + 1 < argc)
            repeats = qMax(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else
            scales.append(arg.toInt());
    }
    if (scales.isEmpty())
        scales = {1, 2};

    std::printf("Times in ms as wall clock / processor; export and write: fastest of %d.\n",
                repeats);
    std::printf("%5s %9s %12s %8s %13s %13s %13s %10s\n", "scale", "customers", "measurements",
                "values", "fill", "export", "write", "bytes");
    for (int scale : scales) {
        // Scales below 1 are skipped without a row, so they would fill nothing.
        if (scale < 1)
            continue;
        const Timing r = run(scale, repeats);
        // Both figures are padded to width 5. The QByteArray returned is a temporary that lives
        // until printf returns, so the constData pointers stay valid for the call.
        const auto stage = [](const Stage& s) {
            return QStringLiteral("%1 / %2").arg(s.wallMs, 5).arg(s.cpuMs, 5).toLatin1();
        };
        std::printf("%5d %9d %12d %8d %13s %13s %13s %10lld\n", scale, r.filled.customers,
                    r.filled.measurements, r.filled.values, stage(r.fill).constData(),
                    stage(r.exporting).constData(), stage(r.write).constData(),
                    static_cast<long long>(r.bytes));
        std::printf("      written: %d customers, %d fireplaces, %d testers\n", r.customers,
                    r.fireplaces, r.testers);
    }
    return 0;
}
