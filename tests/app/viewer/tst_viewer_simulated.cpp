// The viewer on documents the fetch wrote from the simulated instrument's
// built-in profiles: ours as they really come out, not as written by hand.

#include "acquisition/store/ScratchTables.h"
#include "app/core/FetchJob.h"
#include "app/core/ReadDocuments.h"
#include "app/viewer/DisplayFormat.h"
#include "app/viewer/ProtocolPrinter.h"
#include "app/viewer/ValueRows.h"
#include "app/viewer/ViewerWindow.h"
#include "common/DiagnosticLog.h"
#include "common/InstrumentCodes.h"
#include "common/MessageSink.h"
#include "common/StatusSink.h"
#include "link/InstrumentLink.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/SimulatorDevice.h"
#include "support/TestMain.h"
#include "zivexport/document/XmlToolkit.h"
#include "zivexport/document/ZivBuilder.h"
#include "zivimport/reader/ZivReader.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileInfo>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace fluxport;
using namespace fluxport::app;

// Each slot opens the fetched documents in a fresh ViewerWindow, so no slot depends on what
// another one selected or opened; the fetches themselves run once, in initTestCase.
class TestViewerSimulated : public QObject
{
    Q_OBJECT

private:
    // Holds both fetched documents, the scratch stores and the protocol PDF; it lives as long as
    // the test object, so the files stay in place for every slot.
    QTemporaryDir m_dir;
    QString m_file;       // default profile, newer instrument
    QString m_legacyFile; // older instrument

    // The fetch wired as the application wires it, `profile` served by the
    // simulated instrument behind the link; the document goes to `file`.
    // Empty on success, else why it failed.
    QString fetchInto(const sim::Profile& profile, link::Protocol protocol, const QString& file)
    {
        // The sinks and the log are created before the link that is built from them, so they exist
        // for the whole fetch within this function.
        common::RecordingMessageSink messages;
        common::DiagnosticLog log;
        common::NullStatusSink status;
        link::InstrumentLink link{messages, log};
        sim::Instrument instrument(profile);
        // A profile the simulator cannot load is reported before anything is wired, so the failure
        // names the profile rather than a link error.
        if (!instrument.profileErrors().isEmpty())
            return instrument.profileErrors().join(u'\n');
        // The factory ignores the port name and builds a device over the local instrument, so it
        // is usable only while this function runs.
        link.setDeviceFactory(
            [&](const QString&) { return std::make_unique<sim::SimulatorDevice>(instrument); });
        // The port override selects the protocol the link speaks to the simulated device: nx41 for
        // the default profile, legacy for the older one.
        link.setPortOverride(link::PortOverride{QStringLiteral("sim"), protocol});
        acquisition::store::ScratchTables tables;
        // Each fetch gets its own store, named after the document: "messdaten.xml" gives
        // "messdaten-store" and "messdaten-alt.xml" gives "messdaten-alt-store".
        tables.FormCreate(m_dir.filePath(QFileInfo(file).baseName() + QStringLiteral("-store")));
        // The store is emptied first, so the document holds only what this fetch read.
        tables.xziv_cleardb();
        app::ReadDocuments documents;
        zivexport::XmlToolkit toolkit{messages};
        // The identifier generator always returns "guid-1", so every written document carries the
        // same value.
        zivexport::ZivBuilder builder{toolkit, [] { return QStringLiteral("guid-1"); }};
        zivimport::ZivReader reader{messages};
        // The cancel request is never raised, so the fetch always runs to its end.
        const common::CancelRequest cancel;
        const common::InstrumentCodes codes = common::InstrumentCodes::defaults();
        app::FetchJob fetch(link, tables, builder, reader, documents, status, log, codes, cancel);
        QString error;
        // A failure may leave `error` empty; the fixed text then keeps the empty return from being
        // read as success.
        if (!fetch.xziv_make(m_dir.path(), {}, error, false))
            return error.isEmpty() ? QStringLiteral("fetch failed") : error;
        // The builder keeps what the fetch put into it, and writing it to `file` is the last step;
        // an empty string means both steps succeeded.
        if (!builder.ziv_write(file, true, {}))
            return QStringLiteral("document not written");
        return {};
    }

    // The measurement titled `title` ("Abgasmessung 02.11.2023 09:12:00").
    static const FetchMeasurement* measurementTitled(const FetchDocument& doc, const QString& title)
    {
        // The search runs customer by customer, then fireplace by fireplace, and returns the first
        // measurement whose title matches; the pointer points into `doc` and is valid only as long
        // as `doc` is.
        for (const FetchCustomer& c : doc.customers)
            for (const FetchFireplace& f : c.fireplaces)
                for (const FetchMeasurement& m : f.measurements)
                    if (measurementTitle(m) == title)
                        return &m;
        // No match gives a null pointer, which the callers check with QVERIFY before they use it.
        return nullptr;
    }

    // The value table of `m` as "quantity|value|unit|average" lines.
    static QStringList valueTable(const FetchMeasurement& m)
    {
        QStringList lines;
        // Each row becomes four fields joined by bars, and an empty field leaves its bar in place:
        // a row with no average reads "Kesseltemperatur|58|°C|".
        for (const ValueRow& r : valueRows(m))
            lines << QStringList{r.quantity, r.value, r.unit, r.average}.join(u'|');
        return lines;
    }

    // The `count` lines of `table` from the one equal to `first` on.
    static QStringList slice(const QStringList& table, const QString& first, qsizetype count)
    {
        // The start line has to match exactly. If it is missing, the result is an empty list and
        // the comparison fails. If fewer than `count` lines follow it, mid returns only those that
        // remain.
        const qsizetype at = table.indexOf(first);
        return at < 0 ? QStringList{} : table.mid(at, count);
    }

    // Where the first pressure test with `count` readings stands.
    static FetchNodeRef pressureTest(const FetchDocument& doc, qsizetype count)
    {
        // The loops use int indices so that the match can be returned as a
        // customer/fireplace/measurement triple.
        for (int c = 0; c < doc.customers.size(); ++c) {
            const auto& fireplaces = doc.customers[c].fireplaces;
            for (int f = 0; f < fireplaces.size(); ++f) {
                for (int m = 0; m < fireplaces[f].measurements.size(); ++m) {
                    const FetchMeasurement& x = fireplaces[f].measurements[m];
                    // Only 4-Pa tests count, and the reading count tells them apart: the default
                    // profile has one with 91 readings and one with 31.
                    if (x.kind == MeasurementKind::FourPa && x.readings.size() == count)
                        return {c, f, m};
                }
            }
        }
        // With no match the result is a default-constructed reference; the callers pass it through
        // measurementAt and check the result there.
        return {};
    }

private slots:
    // Both documents are fetched here once. If either fetch fails, QtTest skips the remaining
    // slots, and the failure message carries the reason fetchInto returned.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("messdaten.xml"));
        m_legacyFile = m_dir.filePath(QStringLiteral("messdaten-alt.xml"));
        // The default profile is served over the nx41 protocol and written to messdaten.xml; the
        // legacy profile goes over the legacy protocol to messdaten-alt.xml.
        QString error = fetchInto(sim::defaultProfile(), link::Protocol::nx41, m_file);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = fetchInto(sim::legacyProfile(), link::Protocol::legacy, m_legacyFile);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void treeOfTheFetchedDocument()
    {
        ViewerWindow w;
        QVERIFY2(w.openFile(m_file), qPrintable(w.message()));
        const FetchDocument& doc = w.document();
        QCOMPARE(doc.transmissionState, QStringLiteral("STATE_OK"));
        QVERIFY(!doc.instrument.numCustomers.isEmpty());
        // The instrument reports its customer count as text, and the tree must have one customer
        // entry per counted customer.
        QCOMPARE(doc.customers.size(), doc.instrument.numCustomers.toInt());

        // The tree is found by its object name and is not null-checked, so renaming the widget
        // makes this slot crash instead of fail.
        const auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("measurementTree"));
        QCOMPARE(tree->topLevelItemCount(), doc.customers.size());
        // A customer item reads "Kunde", the customer id, an en dash and the name; umlauts and the
        // ampersand appear unescaped.
        QCOMPARE(tree->topLevelItem(0)->text(0),
                 QStringLiteral("Kunde 10001 \u2013 M\u00fcller & S\u00f6hne GmbH"));
        // The profile has measurements without customer: they come last.
        const QTreeWidgetItem* last = tree->topLevelItem(tree->topLevelItemCount() - 1);
        QCOMPARE(last->text(0), QStringLiteral("ohne Kunde"));
        QCOMPARE(last->childCount(), 1);
        QCOMPARE(last->child(0)->text(0), QStringLiteral("Feuerst\u00e4tte 1"));
        QVERIFY(last->child(0)->childCount() >= 1);
        QVERIFY(last->child(0)->child(0)->text(0).startsWith(QStringLiteral("Abgasmessung ")));
    }

    void pressureTestOfTheFetchedDocument()
    {
        ViewerWindow w;
        QVERIFY(w.openFile(m_file));
        // The 91-reading test is the one fetched from the default profile; its reference is reused
        // below to select it in the window.
        const FetchNodeRef ref = pressureTest(w.document(), 91);
        QVERIFY(measurementAt(w.document(), ref));
        const FetchMeasurement& m = *measurementAt(w.document(), ref);
        QCOMPARE(measurementTitle(m), QStringLiteral("4-Pa-Pr\u00fcfung 10.04.2024 14:00:00"));
        QCOMPARE(m.duration, QStringLiteral("180"));
        QCOMPARE(m.result, QStringLiteral("RES_OK"));
        // Checking the first four readings and the last one shows that the readings keep their
        // order and sign.
        QCOMPARE(m.readings.mid(0, 4), (QList<double>{-3.8, -4.5, -4.3, -4.1}));
        QCOMPARE(m.readings.last(), -3.8);

        QVERIFY(w.select(ref));
        const auto* view = w.findChild<QChartView*>(QStringLiteral("pressureChart"));
        QVERIFY(view);
        const auto* series = qobject_cast<QLineSeries*>(view->chart()->series().at(0));
        // The chart has one point per reading. The x values step by 2, which spreads 90 intervals
        // over a duration of 180: reading 1 stands at x=2 and reading 90 at x=180.
        QCOMPARE(series->count(), 91);
        QCOMPARE(series->at(0), QPointF(0, -3.8));
        QCOMPARE(series->at(1), QPointF(2, -4.5));
        QCOMPARE(series->at(90), QPointF(180, -3.8));

        // The shorter 31-reading test must be found as well, so the document holds two 4-Pa tests.
        QVERIFY(measurementAt(w.document(), pressureTest(w.document(), 31)));

        const QString pdf = m_dir.filePath(QStringLiteral("druckpruefung.pdf"));
        QString error;
        // Saving prints the protocol of the measurement selected above; the file is then checked
        // only for the four magic bytes every PDF begins with.
        QVERIFY2(w.saveSelectedProtocolPdf(pdf, error), qPrintable(error));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == "%PDF");
    }

    // The values the older instrument's decoders store under a spelling of
    // their own are in the document and shown with their German names.
    void olderInstrumentsOwnSpellingsAreShown()
    {
        ViewerWindow w;
        // The legacy document is the one fetched over the legacy protocol.
        QVERIFY2(w.openFile(m_legacyFile), qPrintable(w.message()));
        const FetchDocument& doc = w.document();

        // Emission ordinance: always a 30-second mean value.
        const FetchMeasurement* emission =
            measurementTitled(doc, QStringLiteral("Abgasmessung 02.11.2023 09:12:00"));
        QVERIFY(emission);
        const QStringList emissionTable = valueTable(*emission);
        // Seven consecutive rows are compared, starting at the boiler temperature. The soot
        // numbers and the dew point carry the 30-second average, the oil derivative row shows
        // "nein" with no unit, and decimals use a comma.
        QCOMPARE(slice(emissionTable, QStringLiteral("Kesseltemperatur|58|\u00b0C|"), 7),
                 (QStringList{
                     QStringLiteral("Kesseltemperatur|58|\u00b0C|"),
                     QStringLiteral("Ru\u00dfzahl 1|0,4||30-s-Mittelwert"),
                     QStringLiteral("Ru\u00dfzahl 2|0,5||30-s-Mittelwert"),
                     QStringLiteral("Ru\u00dfzahl 3|0,4||30-s-Mittelwert"),
                     QStringLiteral("Ru\u00dfzahl Mittelwert|0,4||30-s-Mittelwert"),
                     QStringLiteral("\u00d6lderivate|nein||"),
                     QStringLiteral("Taupunkttemperatur|46,9|\u00b0C|30-s-Mittelwert"),
                 }));
        // The air ratio row is checked anywhere in the table, since its position is not fixed
        // here.
        QVERIFY(emissionTable.contains(QStringLiteral("Luftzahl|1,24||30-s-Mittelwert")));

        const FetchMeasurement* solid =
            measurementTitled(doc, QStringLiteral("Feststoffmessung 01.12.2023 10:00:00"));
        QVERIFY(solid);
        // The whole table is compared in order, and both "Kohlenmonoxid (verdünnt)" rows, 420 and
        // 525, must appear: rows with the same name are kept, not merged.
        QCOMPARE(valueTable(*solid),
                 (QStringList{
                     QStringLiteral("Verbrennungslufttemperatur|21,0|\u00b0C|"),
                     QStringLiteral("Abgastemperatur|142|\u00b0C|"),
                     QStringLiteral("Sauerstoff|11,8|Vol.-%|"),
                     QStringLiteral("Kohlenmonoxid (verd\u00fcnnt)|420|mg/m\u00b3|"),
                     QStringLiteral("F\u00f6rderdruck|0,12|hPa|"),
                     QStringLiteral("Wirkungsgrad|90,2|%|"),
                     QStringLiteral("Kohlenmonoxid (verd\u00fcnnt)|525|mg/m\u00b3|"),
                     QStringLiteral("CO unverd\u00fcnnt|610|mg/m\u00b3|"),
                     QStringLiteral("Messdauer|15,0||"),
                 }));

        // The CO measurement goes out as a flue-gas record.
        const FetchMeasurement* co =
            measurementTitled(doc, QStringLiteral("Abgasmessung 04.12.2023 08:05:00"));
        QVERIFY(co);
        // Each of the CO measurement's three rows carries "(CO-Messung)" in its name, with ppm as
        // the unit.
        QCOMPARE(valueTable(*co),
                 (QStringList{
                     QStringLiteral("Sauerstoff (CO-Messung)|6,1|Vol.-%|"),
                     QStringLiteral("Kohlenmonoxid verd\u00fcnnt (CO-Messung)|35|ppm|"),
                     QStringLiteral("CO unverd\u00fcnnt (CO-Messung)|49|ppm|"),
                 }));

        const FetchMeasurement* check =
            measurementTitled(doc, QStringLiteral("Heizungscheck 12.02.2024 13:00:00"));
        QVERIFY(check);
        // The dimensioning rating and its points stand next to each other, so the slice takes
        // exactly two rows.
        QCOMPARE(slice(valueTable(*check), QStringLiteral("Kesseldimensionierung|gut||"), 2),
                 (QStringList{QStringLiteral("Kesseldimensionierung|gut||"),
                              QStringLiteral("Kesseldimensionierung, Punkte|0||")}));
    }

    // The same for the newer instrument's emission-ordinance measurement,
    // variant 44: its normalised CO and its draught.
    void variant44OwnSpellingsAreShown()
    {
        ViewerWindow w;
        // The default document is the one that holds the variant-44 measurement.
        QVERIFY2(w.openFile(m_file), qPrintable(w.message()));
        const FetchMeasurement* m =
            measurementTitled(w.document(), QStringLiteral("Abgasmessung 02.05.2024 10:40:00"));
        QVERIFY(m);
        const QStringList table = valueTable(*m);
        // The slice starts at the normalised CO row with 180 ppm, and the next row is the
        // undiluted CO. A second normalised CO row (160) follows, so rows with the same name keep
        // their order.
        QCOMPARE(slice(table,
                       QStringLiteral("Kohlenmonoxid verd\u00fcnnt (44. BImSchV)|180|ppm|"
                                      "15-min-Mittelwert"),
                       3),
                 (QStringList{
                     QStringLiteral(
                         "Kohlenmonoxid verd\u00fcnnt (44. BImSchV)|180|ppm|15-min-Mittelwert"),
                     QStringLiteral("CO unverd\u00fcnnt (44. BImSchV)|340|ppm|15-min-Mittelwert"),
                     QStringLiteral(
                         "Kohlenmonoxid verd\u00fcnnt (44. BImSchV)|160|ppm|15-min-Mittelwert"),
                 }));
        // -8,5 Pa stored with no decimals.
        QVERIFY(table.contains(QStringLiteral("F\u00f6rderdruck|-9|Pa|15-min-Mittelwert")));
    }
};

// The macro provides the test program's entry point for this class; the moc include after it is
// needed because the Q_OBJECT class is declared in this .cpp file.
FLUXPORT_GUI_TEST_MAIN(TestViewerSimulated)
#include "tst_viewer_simulated.moc"
