// The viewer window: tree, instrument block, details of customers,
// fireplaces and measurements, the pressure-test chart, broken and failed
// documents, and the entry point.

#include "ViewerTestData.h"
#include "app/viewer/DetailPane.h"
#include "app/viewer/OpenViewer.h"
#include "app/viewer/ViewerWindow.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>

using namespace fluxport::app;
using namespace fluxport::app::test;

namespace {

// Finds a descendant by object name and aborts the whole run with qFatal if it is missing, so a
// renamed widget fails loudly instead of leading to a null dereference. The tests therefore rely
// on these object names staying as they are.
template <typename T> T* part(const QWidget& w, const char* name)
{
    T* p = w.findChild<T*>(QString::fromLatin1(name));
    if (!p)
        qFatal("no %s", name);
    return p;
}

// The texts of every label the detail pane shows, in creation order.
QStringList detailTexts(const ViewerWindow& w)
{
    QStringList texts;
    // findChildren searches recursively, so labels inside nested groups of the pane are included
    // too.
    for (const QLabel* l : part<DetailPane>(w, "detailPane")->widget()->findChildren<QLabel*>())
        texts.append(l->text());
    return texts;
}

// Builds a QStringList from UTF-8 literals so that expected rows with umlauts can be written
// inline.
QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list.append(QString::fromUtf8(t));
    return list;
}

// Reads every column of one row. A null item() for an empty cell would crash here, so the tests
// expect every cell, even a blank one, to hold an item.
QStringList tableRow(const QTableWidget& t, int row)
{
    QStringList cells;
    for (int c = 0; c < t.columnCount(); ++c)
        cells.append(t.item(row, c)->text());
    return cells;
}

} // namespace

class TestViewerWindow : public QObject
{
    Q_OBJECT

private:
    // Owns the window under test; cleanup() resets it after each slot so that every test starts
    // with a fresh window.
    std::unique_ptr<ViewerWindow> m_w;

    // Opens the small sample document and aborts the run with the window's message if loading
    // fails. It then shows the window, since several checks use isVisible, which stays false for a
    // hidden window.
    ViewerWindow& openSmall()
    {
        m_w = std::make_unique<ViewerWindow>();
        if (!m_w->openFile(viewerData("fetch_small.xml")))
            qFatal("%s", qPrintable(m_w->message()));
        m_w->show();
        return *m_w;
    }

private slots:
    // QTest calls this after every test function, destroying the window before the next one builds
    // its own.
    void cleanup() { m_w.reset(); }

    // Expects three customers in document order, the second without fireplaces. Measurements sit
    // under their fireplace, titled with kind, German date and time. Nothing is selected after
    // opening, so the print and PDF buttons start disabled.
    void treeOfCustomersFireplacesAndMeasurements()
    {
        ViewerWindow& w = openSmall();
        const auto* tree = part<QTreeWidget>(w, "measurementTree");
        QCOMPARE(tree->topLevelItemCount(), 3);
        const QTreeWidgetItem* huber = tree->topLevelItem(0);
        QCOMPARE(huber->text(0), QStringLiteral("Kunde 2001 \u2013 Huber"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("Kunde 2002 \u2013 Berg"));
        QCOMPARE(tree->topLevelItem(1)->childCount(), 0);
        QCOMPARE(huber->childCount(), 2);
        QCOMPARE(huber->child(0)->text(0), QStringLiteral("Feuerst\u00e4tte 01 \u2013 Keller"));
        QCOMPARE(huber->child(1)->text(0), QStringLiteral("Feuerst\u00e4tte 02 \u2013 Dachboden"));
        const QTreeWidgetItem* keller = huber->child(0);
        QCOMPARE(keller->childCount(), 3);
        QCOMPARE(keller->child(0)->text(0), QStringLiteral("Abgasmessung 01.03.2024 09:15:00"));
        QCOMPARE(keller->child(1)->text(0), QStringLiteral("Heizungscheck 04.03.2024 13:00:00"));
        QCOMPARE(keller->child(2)->text(0),
                 QStringLiteral("4-Pa-Pr\u00fcfung 06.03.2024 09:00:00"));
        QCOMPARE(huber->child(1)->child(0)->text(0),
                 QStringLiteral("Sichtpr\u00fcfung 05.03.2024 08:20:00"));
        // A default-constructed FetchNodeRef stands for no selection.
        QVERIFY(w.selected() == FetchNodeRef{});
        QVERIFY(!part<QPushButton>(w, "printButton")->isEnabled());
        QVERIFY(!part<QPushButton>(w, "pdfButton")->isEnabled());
    }

    // A customer without a number is titled "ohne Kunde", and a fireplace without an install place
    // shows only its number.
    void customerWithoutNumberIsOhneKunde()
    {
        ViewerWindow& w = openSmall();
        const auto* tree = part<QTreeWidget>(w, "measurementTree");
        const QTreeWidgetItem* extra = tree->topLevelItem(2);
        QCOMPARE(extra->text(0), QStringLiteral("ohne Kunde"));
        QCOMPARE(extra->childCount(), 1);
        QCOMPARE(extra->child(0)->text(0), QStringLiteral("Feuerst\u00e4tte 1"));
        QCOMPARE(extra->child(0)->child(0)->text(0),
                 QStringLiteral("Feststoffmessung 02.03.2024 11:00:00"));
        QCOMPARE(extra->child(0)->child(1)->text(0),
                 QStringLiteral("Abgasmessung 03.03.2024 12:30:00"));

        // The three indices are customer, fireplace and measurement, with -1 for a level not
        // chosen, so {2, -1, -1} selects the third customer itself.
        QVERIFY(w.select({2, -1, -1}));
        QCOMPARE(w.selected(), (FetchNodeRef{2, -1, -1}));
        QVERIFY(detailTexts(w).contains(QStringLiteral("ohne Kunde")));
    }

    // The counts label joins three counts separated by three spaces. The instrument block's labels
    // are checked as a set, so their order does not matter.
    void instrumentBlockAndCounts()
    {
        ViewerWindow& w = openSmall();
        QVERIFY(part<QWidget>(w, "instrumentBox")->isVisible());
        QCOMPARE(part<QLabel>(w, "countsLabel")->text(),
                 QStringLiteral("Kunden: 3   Feuerst\u00e4tten: 3   Pr\u00fcfer: 1"));
        const QStringList texts = [&] {
            QStringList t;
            for (const QLabel* l : part<QWidget>(w, "instrumentBox")->findChildren<QLabel*>())
                t.append(l->text());
            return t;
        }();
        for (const QString& expected :
             {QStringLiteral("Corvana"), QStringLiteral("NX43"), QStringLiteral("12345"),
              QStringLiteral("ZIV0815"), QStringLiteral("T\u00dcV 2021"),
              QStringLiteral("01.05.2023"), QStringLiteral("Pr\u00fcfstelle S\u00fcd")})
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        // After a successful transfer the state and message labels stay hidden.
        QVERIFY(!part<QLabel>(w, "stateLabel")->isVisible());
        QVERIFY(!part<QLabel>(w, "messageLabel")->isVisible());
        QVERIFY(part<QLabel>(w, "fileLabel")->text().endsWith(QStringLiteral("fetch_small.xml")));
    }

    // The flue gas table has twelve rows with columns for name, value, unit and averaging. Values
    // use German decimals and units their German symbols.
    void flueGasValuesTable()
    {
        ViewerWindow& w = openSmall();
        QVERIFY(w.select(kFlueGas));
        const auto* table = part<QTableWidget>(w, "valueTable");
        QCOMPARE(table->rowCount(), 12);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Messgr\u00f6\u00dfe"));
        QCOMPARE(tableRow(*table, 0),
                 (strings({"Verbrennungslufttemperatur", "21,5", "\u00b0C", "30-s-Mittelwert"})));
        QCOMPARE(tableRow(*table, 1),
                 (strings({"Abgastemperatur", "123,4", "\u00b0C", "30-s-Mittelwert"})));
        QCOMPARE(tableRow(*table, 2),
                 (strings({"Sauerstoff", "3,5", "Vol.-%", "30-s-Mittelwert"})));
        QCOMPARE(tableRow(*table, 4),
                 (strings({"Kohlenmonoxid (verd\u00fcnnt)", "12", "ppm", "30-s-Mittelwert"})));
        // A row without averaging leaves its last cell empty, and a boolean value shows as ja.
        QCOMPARE(tableRow(*table, 6), (strings({"Abgasverlust", "5,1", "%", ""})));
        QCOMPARE(tableRow(*table, 7),
                 (strings({"F\u00f6rderdruck", "0,12", "hPa", "30-s-Mittelwert"})));
        QCOMPARE(tableRow(*table, 8), (strings({"Luftzahl", "1,20", "", "30-s-Mittelwert"})));
        QCOMPARE(tableRow(*table, 9), (strings({"\u00d6lderivate", "ja", "", ""})));
        QCOMPARE(tableRow(*table, 10), (strings({"Messdauer", "150", "", ""})));
        // A value with an error shows the error code in parentheses after its text, while an
        // unknown name and an unknown unit stay as code words.
        QCOMPARE(tableRow(*table, 11),
                 (strings({"Extra_Value", "7 (Fehler: ERR_SENSOR)", "UNIT_FURLONG", ""})));
        QVERIFY(part<QPushButton>(w, "printButton")->isEnabled());
        QVERIFY(part<QPushButton>(w, "pdfButton")->isEnabled());
        // No chart is built for a flue gas measurement.
        QVERIFY(w.findChildren<QChartView*>().isEmpty());
    }

    // The pressure test plots one line series of 91 points two seconds apart: 90 steps of 2 s
    // reach 180 s, so point 45 sits at 90 s. The horizontal axis spans exactly 0 to 180.
    void pressureTestChart()
    {
        ViewerWindow& w = openSmall();
        QVERIFY(w.select(kPressureTest));
        const auto* view = part<QChartView>(w, "pressureChart");
        QCOMPARE(view->chart()->series().size(), 1);
        const auto* series = qobject_cast<QLineSeries*>(view->chart()->series().at(0));
        QVERIFY(series);
        const QList<QPointF> points = series->points();
        QCOMPARE(points.size(), 91);
        QCOMPARE(points[0], QPointF(0, 4.5));
        QCOMPARE(points[1], QPointF(2, 4.48));
        QCOMPARE(points[2].x(), 4.0);
        QCOMPARE(points[3].x(), 6.0);
        QCOMPARE(points[45], QPointF(90, 3.6));
        QCOMPARE(points[90], QPointF(180, 2.7));
        for (qsizetype i = 1; i < points.size(); ++i)
            QCOMPARE(points[i].x() - points[i - 1].x(), 2.0);

        const auto axes = view->chart()->axes(Qt::Horizontal);
        QCOMPARE(axes.size(), 1);
        const auto* time = qobject_cast<QValueAxis*>(axes.at(0));
        QCOMPARE(time->min(), 0.0);
        QCOMPARE(time->max(), 180.0);
        QCOMPARE(time->titleText(), QStringLiteral("Zeit [s]"));

        // The detail labels give the duration with its unit and the number of points. A pressure
        // test gets no value table.
        QCOMPARE(part<QLabel>(w, "ratingLabel")->text(), QStringLiteral("in Ordnung"));
        const QStringList texts = detailTexts(w);
        QVERIFY(texts.contains(QStringLiteral("180 s")));
        QVERIFY(texts.contains(QStringLiteral("91")));
        QVERIFY(w.findChildren<QTableWidget*>().isEmpty());
    }

    // Remarks keep their line break and are read-only, and a visual inspection can be printed.
    void visualInspection()
    {
        ViewerWindow& w = openSmall();
        QVERIFY(w.select(kVisualInspection));
        QCOMPARE(part<QLabel>(w, "ratingLabel")->text(), QStringLiteral("nicht in Ordnung"));
        QCOMPARE(part<QPlainTextEdit>(w, "remarksText")->toPlainText(),
                 QStringLiteral("Ru\u00df am Rohr\nT\u00fcr undicht"));
        QVERIFY(part<QPlainTextEdit>(w, "remarksText")->isReadOnly());
        QVERIFY(part<QPushButton>(w, "printButton")->isEnabled());
    }

    // Rows for point values and code words use the same text mapping that the texts test checks.
    void heatingCheckPoints()
    {
        ViewerWindow& w = openSmall();
        QVERIFY(w.select(kHeatingCheck));
        QCOMPARE(part<QLabel>(w, "totalPointsLabel")->text(), QStringLiteral("17"));
        const auto* table = part<QTableWidget>(w, "valueTable");
        QCOMPARE(table->rowCount(), 7);
        QCOMPARE(tableRow(*table, 1), (strings({"Abgasverlust, Punkte", "12", "", ""})));
        QCOMPARE(tableRow(*table, 5),
                 (strings({"Kesselregelung", "au\u00dfentemperaturgef\u00fchrt mit Zeitprogramm",
                           "", ""})));
    }

    // Selecting a customer or a fireplace fills the detail pane but leaves print and PDF disabled,
    // since those need a measurement. An out-of-range fireplace index makes select return false.
    void customerAndFireplaceDetails()
    {
        ViewerWindow& w = openSmall();
        QVERIFY(w.select({0, -1, -1}));
        QStringList texts = detailTexts(w);
        QVERIFY(texts.contains(QStringLiteral("Kunde 2001 \u2013 Huber")));
        QVERIFY(texts.contains(QStringLiteral("80331 M\u00fcnchen")));
        QVERIFY(texts.contains(QStringLiteral("089 123")));
        QVERIFY(!part<QPushButton>(w, "printButton")->isEnabled());

        QVERIFY(w.select({0, 0, -1}));
        texts = detailTexts(w);
        for (const QString& expected :
             {QStringLiteral("Feuerst\u00e4tte 01 \u2013 Keller"), QStringLiteral("Huber Heizraum"),
              QStringLiteral("Erdgas"), QStringLiteral("Erdgas E"), QStringLiteral("11,9"),
              QStringLiteral("Kesselbau Nord"), QStringLiteral("raumluftabh\u00e4ngig"),
              QStringLiteral("Anna Schmidt"), QStringLiteral("10115 Berlin")})
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        QVERIFY(!part<QPushButton>(w, "pdfButton")->isEnabled());
        QVERIFY(!w.select({0, 5, -1}));
    }

    // Names from the document are shown as plain text. A name starting with an img tag must appear
    // verbatim in a label whose format is PlainText, so it is never rendered as rich text.
    void documentTextsAreNeverMarkup()
    {
        m_w = std::make_unique<ViewerWindow>();
        QVERIFY(m_w->openFile(viewerData("fetch_other_writer.xml")));
        QVERIFY(m_w->select({0, -1, -1}));
        const QString name = QStringLiteral("<img src=\"secret.txt\">\u00d6zt\u00fcrk");
        const QList<QLabel*> labels =
            part<DetailPane>(*m_w, "detailPane")->widget()->findChildren<QLabel*>();
        const auto it = std::find_if(labels.begin(), labels.end(),
                                     [&](const QLabel* l) { return l->text() == name; });
        QVERIFY(it != labels.end());
        QCOMPARE((*it)->textFormat(), Qt::PlainText);
        QVERIFY((*it)->text().startsWith(QStringLiteral("<img")));
    }

    // Each row pairs an input file with a fragment of the expected message. One reason is in
    // English, and the check matches substrings, not the whole message.
    void brokenDocumentShowsWhy_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not well-formed")
            << zivData("not_well_formed.xml") << "Das Dokument ist kein g\u00fcltiges XML-Dokument";
        QTest::newRow("DTD") << zivData("billion_laughs.xml")
                             << "Document type definitions are not accepted";
        QTest::newRow("not a fetch")
            << zivData("transmission_result.xml") << "kein ZIV-Messdatendokument";
        QTest::newRow("missing") << viewerData("fehlt.xml") << "ist nicht vorhanden";
    }

    // After a failed open the window drops the earlier document entirely: empty tree and document,
    // hidden content and instrument block, disabled buttons, and a plain-text message that names
    // the file. The final grab checks that the emptied window still paints.
    void brokenDocumentShowsWhy()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        // A good document first: nothing of it may stay on screen.
        ViewerWindow& w = openSmall();
        QVERIFY(w.select(kFlueGas));
        QVERIFY(!w.openFile(file));
        QVERIFY2(w.message().contains(reason), qPrintable(w.message()));
        QVERIFY(w.message().contains(file));
        const auto* message = part<QLabel>(w, "messageLabel");
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(), w.message());
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(part<QTreeWidget>(w, "measurementTree")->topLevelItemCount(), 0);
        QVERIFY(!part<QSplitter>(w, "contentSplitter")->isVisible());
        QVERIFY(!part<QWidget>(w, "instrumentBox")->isVisible());
        QVERIFY(!part<QPushButton>(w, "printButton")->isEnabled());
        QVERIFY(!part<QPushButton>(w, "pdfButton")->isEnabled());
        QVERIFY(w.document().customers.isEmpty());
        QVERIFY(!w.select(kFlueGas));
        QApplication::processEvents();
        QVERIFY(w.grab().width() > 0);
    }

    // A fetch that reports failure still opens. The state label shows the device's error text, the
    // counts show en dashes as unknown, and the pane says there is nothing to list.
    void failedFetchShowsItsErrorText()
    {
        m_w = std::make_unique<ViewerWindow>();
        QVERIFY(m_w->openFile(zivData("failure_fetch.xml")));
        m_w->show();
        const auto* state = part<QLabel>(*m_w, "stateLabel");
        QVERIFY(state->isVisible());
        QCOMPARE(state->text(), QStringLiteral("Der Datenabruf ist fehlgeschlagen: "
                                               "Kommunikationsfehler mit dem Messgeraet!"));
        QVERIFY(!part<QLabel>(*m_w, "messageLabel")->isVisible());
        QCOMPARE(
            part<QLabel>(*m_w, "countsLabel")->text(),
            QStringLiteral("Kunden: \u2013   Feuerst\u00e4tten: \u2013   Pr\u00fcfer: \u2013"));
        QCOMPARE(part<QTreeWidget>(*m_w, "measurementTree")->topLevelItemCount(), 0);
        QCOMPARE(detailTexts(*m_w),
                 QStringList{QStringLiteral("Das Dokument enth\u00e4lt keine Kunden und keine "
                                            "Messungen.")});
    }

    // A document with only instrument data shows the instrument block, hides the state label and
    // says so in the pane.
    void reducedFetchShowsTheInstrumentOnly()
    {
        m_w = std::make_unique<ViewerWindow>();
        QVERIFY(m_w->openFile(zivData("instrument_info.xml")));
        m_w->show();
        QVERIFY(part<QWidget>(*m_w, "instrumentBox")->isVisible());
        QVERIFY(!part<QLabel>(*m_w, "stateLabel")->isVisible());
        QCOMPARE(detailTexts(*m_w),
                 QStringList{QStringLiteral("Das Dokument enth\u00e4lt nur die Angaben zum "
                                            "Messger\u00e4t.")});
    }

    // Writes a minimal document whose transmission state is an error but which carries no error
    // text, to check the fallback wording.
    void failedFetchWithoutErrorText()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("f.xml"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<InstrumentToPc><Instrument/><TransmissionState>STATE_ERROR"
                "</TransmissionState></InstrumentToPc>");
        f.close();
        m_w = std::make_unique<ViewerWindow>();
        QVERIFY(m_w->openFile(file));
        m_w->show();
        QCOMPARE(part<QLabel>(*m_w, "stateLabel")->text(),
                 QStringLiteral("Der Datenabruf ist fehlgeschlagen (ohne Fehlertext)."));
    }

    // Saving needs a selected measurement: with none selected it fails with a German reason and
    // writes no file. After the pressure test is selected, the file starts with the PDF signature.
    void protocolPdfOfTheSelection()
    {
        QTemporaryDir dir;
        ViewerWindow& w = openSmall();
        const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
        QString error;
        QVERIFY(!w.saveSelectedProtocolPdf(pdf, error));
        QCOMPARE(error, QStringLiteral("Es ist keine Messung ausgew\u00e4hlt."));
        QVERIFY(!QFile::exists(pdf));

        QVERIFY(w.select(kPressureTest));
        QVERIFY2(w.saveSelectedProtocolPdf(pdf, error), qPrintable(error));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(5), QByteArray("%PDF-"));
    }

    // The entry point returns a shown top-level window that keeps the given parent. After it is
    // closed the window is destroyed, possibly later through the event loop, so the test polls the
    // QPointer until it turns null. A broken file still yields a visible window that carries its
    // message.
    void entryPointOpensAWindowThatGoesAwayWhenClosed()
    {
        QWidget owner;
        QPointer<ViewerWindow> w = openFetchViewer(viewerData("fetch_small.xml"), &owner);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(w->isWindow());
        QCOMPARE(w->parentWidget(), &owner);
        QCOMPARE(w->document().customers.size(), 3);
        QCOMPARE(w->windowTitle(), QStringLiteral("Messdaten"));
        part<QPushButton>(*w, "closeButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 10000);

        QPointer<ViewerWindow> broken = openFetchViewer(zivData("not_well_formed.xml"));
        QVERIFY(broken);
        QVERIFY(broken->isVisible());
        QVERIFY(!broken->message().isEmpty());
        broken->close();
        QTRY_VERIFY_WITH_TIMEOUT(broken.isNull(), 10000);
    }
};

// Test entry point for widget tests, as these tests create windows.
FLUXPORT_GUI_TEST_MAIN(TestViewerWindow)
#include "tst_viewer_window.moc"
