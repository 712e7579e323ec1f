// The viewer's archive of earlier fetches, offscreen on a real archive: the
// list shows every fetch newest first, the search narrows it by customer,
// fireplace and dates, the selected fetch opens in the viewer's tree and is
// exported byte for byte.

#include "app/archive/FetchArchive.h"
#include "app/viewer/ArchiveHistory.h"
#include "app/viewer/ViewerWindow.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace fluxport::app;
using namespace Qt::StringLiterals;

namespace {

// Builds a minimal fetch document with one instrument, one customer, one fireplace and one oil/gas
// measurement, so fetches differ only by serial, customer id, name, fireplace number and
// measurement date. The values are appended as Latin-1 bytes without escaping, so they must hold
// no XML special characters.
QByteArray fetchDocument(const QString& serial, const QString& customer, const QString& name,
                         const QString& fireplace, const QString& date)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
           "<InstrumentToPc xmlns=\"urn:ZIV-schema\" TransmissionId=\"T\">\r\n"
           "<Version>3.00</Version><Instrument><Manufacturer>VKM</Manufacturer><Type>NX41</Type>"
           "<SerialNumber>" +
           serial.toLatin1() + "</SerialNumber></Instrument>\r\n<Customer CustomerId=\"" +
           customer.toLatin1() + "\"><Address><Name>" + name.toLatin1() +
           "</Name></Address><Fireplace FireplaceNumber=\"" + fireplace.toLatin1() +
           "\"><OilGasMeasurement><Date>" + date.toLatin1() +
           "</Date><Time>09:30:00</Time></OilGasMeasurement></Fireplace></Customer>\r\n"
           "<TransmissionState>STATE_OK</TransmissionState></InstrumentToPc>\r\n";
}

// Collects one column's text from each top-level row in display order, so a whole list can be
// checked with one QCOMPARE. A list with no rows gives an empty QStringList.
QStringList column(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts.append(list.topLevelItem(i)->text(column));
    return texts;
}

} // namespace

class TestViewerHistory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled once in initTestCase and shared by every slot; the slots below only read from it, so
    // each sees the same two fetches.
    archive::FetchArchive m_archive;
    // The exact bytes of the second, newer fetch, kept so exportsByteForByte can compare the
    // exported file with what went into the archive.
    QByteArray m_second;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The archive lives in a subfolder of the temporary directory, so it goes away with m_dir.
        QVERIFY(m_archive.open(m_dir.filePath(u"Archiv"_s)));
        // The second fetch is kept five days after the first, on 6 March at 08:00 UTC against 1
        // March. This order of keeping is what the newest-first list must show.
        const QDateTime day1(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
        QVERIFY(m_archive.keep(
            fetchDocument(u"1001"_s, u"20001"_s, u"Huber"_s, u"01"_s, u"2024-02-28"_s), {}, day1));
        m_second = fetchDocument(u"1002"_s, u"20002"_s, u"Schmidt"_s, u"02"_s, u"2024-03-05"_s);
        QVERIFY(m_archive.keep(m_second, {}, day1.addDays(5)));
    }

    void listsNewestFirst()
    {
        // Each slot builds its own history view over the shared archive, so a search in one slot
        // leaves no filter behind for the next.
        ArchiveHistory history(m_archive);
        history.show();
        auto* list = history.findChild<QTreeWidget*>(u"historyList"_s);
        QVERIFY(list);
        // Column 1 shows type and serial, and serial 1002 leads because it was kept later. Each
        // document holds one customer, one fireplace and one measurement, and columns 2 and 3 read
        // 1 for both fetches. STATE_OK shows as "OK".
        QCOMPARE(column(*list, 1), (QStringList{u"NX41 1002"_s, u"NX41 1001"_s}));
        QCOMPARE(column(*list, 2), (QStringList{u"1"_s, u"1"_s}));
        QCOMPARE(column(*list, 3), (QStringList{u"1"_s, u"1"_s}));
        QCOMPARE(column(*list, 4), (QStringList{u"OK"_s, u"OK"_s}));
    }

    void search_data()
    {
        // Each row names the line edit by object name, the text typed into it, and the instruments
        // expected in column 1 after the search.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("instruments");
        QTest::newRow("customer number")
            << u"customerSearch"_s << u"20001"_s << QStringList{u"NX41 1001"_s};
        // "schmi" matches a capitalised name, so the customer search is case-insensitive and
        // matches part of a name.
        QTest::newRow("name") << u"customerSearch"_s << u"schmi"_s << QStringList{u"NX41 1002"_s};
        QTest::newRow("fireplace")
            << u"fireplaceSearch"_s << u"01"_s << QStringList{u"NX41 1001"_s};
        // Both fetches were kept on or after 1 March, but only 1002 is expected. The filter must
        // therefore use the measurement date (2024-03-05 passes, 2024-02-28 does not) rather than
        // the day of keeping.
        QTest::newRow("from a date")
            << u"dateFrom"_s << u"2024-03-01"_s << QStringList{u"NX41 1002"_s};
        // A name that is in no document must empty the list rather than leave earlier rows.
        QTest::newRow("nothing") << u"customerSearch"_s << u"Meier"_s << QStringList{};
    }
    void search()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, instruments);
        ArchiveHistory history(m_archive);
        auto* edit = history.findChild<QLineEdit*>(field);
        QVERIFY(edit);
        edit->setText(text);
        // The filter is applied by clicking searchButton, as a user would, after the text is set.
        QTest::mouseClick(history.findChild<QPushButton*>(u"searchButton"_s), Qt::LeftButton);
        QCOMPARE(column(*history.findChild<QTreeWidget*>(u"historyList"_s), 1), instruments);
    }

    void opensTheSelectedFetchInTheTree()
    {
        ArchiveHistory history(m_archive);
        // Row 0 is the newest fetch, serial 1002 with customer 20002. The open click needs a
        // selected row, so the selection must succeed first.
        QVERIFY(history.selectRow(0));
        QTest::mouseClick(history.findChild<QPushButton*>(u"openButton"_s), Qt::LeftButton);
        // The viewer is checked before use; an empty message means the document was read without
        // error.
        QVERIFY(history.viewer());
        QCOMPARE(history.viewer()->message(), QString());
        QCOMPARE(history.viewer()->document().customers.size(), 1);
        QCOMPARE(history.viewer()->document().customers.first().id, u"20002"_s);
        QCOMPARE(history.viewer()->document().instrument.serialNumber, u"1002"_s);
    }

    void exportsByteForByte()
    {
        ArchiveHistory history(m_archive);
        QVERIFY(history.selectRow(0));
        const QString target = m_dir.filePath(u"export.xml"_s);
        QString error;
        // A failure is reported through the error out-parameter, which is printed if the check
        // fails.
        QVERIFY2(history.exportSelected(target, error), qPrintable(error));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file must equal the kept bytes exactly, CR LF line ends and Latin-1 declaration
        // included. Neither keeping nor exporting may re-encode or reformat the document.
        QCOMPARE(file.readAll(), m_second);
    }
};

FLUXPORT_GUI_TEST_MAIN(TestViewerHistory)
#include "tst_viewer_history.moc"
