// The archive on real files and a real SQLite index: a document kept is
// found byte for byte and by what it holds; broken and foreign files in
// the folder are skipped with a log line; a broken index is rebuilt; the
// clean-up removes by age and size but never the newest fetch of an
// instrument.

#include "app/archive/ArchiveIndex.h"
#include "app/archive/FetchArchive.h"
#include "app/archive/FetchSummary.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace fluxport::app::archive;
using namespace Qt::StringLiterals;

namespace {

// A small fetch document in the shape the fetch writes.
QByteArray fetchDocument(const QString& serial, const QString& state,
                         const QList<std::tuple<QString, QString, QString, QString>>& measurements)
{
    // (customer id, customer name, fireplace, date) per measurement.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                     "<InstrumentToPc xmlns=\"urn:ZIV-schema\" TransmissionId=\"T-1\">\r\n"
                     "<Version>3.00</Version><Instrument><Manufacturer>VKM</Manufacturer>"
                     "<Type>NX41</Type><SerialNumber>" +
                     serial.toLatin1() + "</SerialNumber></Instrument>\r\n";
    // Each tuple becomes one Customer with one Fireplace and one measurement, so a fetch with n
    // tuples holds n measurements; an empty id still writes the attribute, with no value.
    for (const auto& [id, name, fireplace, date] : measurements)
        xml += "<Customer CustomerId=\"" + id.toLatin1() + "\"><Address><Name>" + name.toLatin1() +
               "</Name></Address><Fireplace FireplaceNumber=\"" + fireplace.toLatin1() +
               "\"><OilGasMeasurement><Date>" + date.toLatin1() +
               "</Date><Time>10:00:00</Time><CO2>9.1</CO2></OilGasMeasurement></Fireplace>"
               "</Customer>\r\n";
    // The TransmissionState element carries the given state, which the archive reports as the
    // fetch's state.
    xml += "<TransmissionState>" + state.toLatin1() + "</TransmissionState></InstrumentToPc>\r\n";
    return xml;
}

// A point on the given day of March 2024 in UTC; tests use the day to order fetches.
QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, 0), Qt::UTC);
}

} // namespace

// Exercises FetchArchive and ArchiveIndex against a fresh temporary folder per test function,
// collecting the archive's log lines in m_log.
class TestArchive : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_log;

    // Builds an archive that appends each log line to m_log and opens it on the Archiv subfolder;
    // returns null when open fails, so tests check it with QVERIFY.
    std::unique_ptr<FetchArchive> openArchive()
    {
        auto archive =
            std::make_unique<FetchArchive>([this](const QString& line) { m_log.append(line); });
        if (!archive->open(m_dir->filePath(u"Archiv"_s)))
            return nullptr;
        return archive;
    }

private slots:
    // Runs before every test function: a new temporary folder, so no test sees another's archive,
    // and an empty log.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_log.clear();
    }

    // Keeps a three-measurement document and reads it back through fetch, document, exportTo and
    // covering.
    void keptByteForByteAndIndexed()
    {
        auto archive = openArchive();
        QVERIFY(archive);
        // Latin-1 bytes and CR LF stay as they were.
        const QByteArray doc =
            fetchDocument(u"2023110001"_s, u"STATE_OK"_s,
                          {{u"20001"_s, u"M\xfcller"_s, u"01"_s, u"2024-03-01"_s},
                           {u"20002"_s, u"Wei\xdf"_s, u"02"_s, u"2024-03-02"_s},
                           {QString(), QString(), u"___"_s, u"2024-03-03"_s}});
        // The second argument holds a serial number, a measurement count and a record text; here
        // the serial is left empty, and fetch reports the one in the document.
        const std::optional<qint64> id = archive->keep(doc, {{}, 3, u"R302 last record"_s}, at(5));
        QVERIFY2(id, qPrintable(archive->error()));

        const std::optional<ArchivedFetch> entry = archive->fetch(*id);
        QVERIFY(entry);
        QCOMPARE(entry->serialNumber, u"2023110001"_s);
        QCOMPARE(entry->instrumentType, u"NX41"_s);
        QCOMPARE(entry->state, u"STATE_OK"_s);
        // Two customers, not three: the third measurement has an empty customer id and name, yet
        // it still counts as a fireplace and a measurement.
        QCOMPARE(entry->customers, 2);
        QCOMPARE(entry->fireplaces, 3);
        QCOMPARE(entry->measurements, 3);
        QCOMPARE(entry->fetchedAt, at(5));
        // The file name begins with the serial number and an underscore and ends in .xml.
        QVERIFY(entry->fileName.startsWith(u"2023110001_"_s));
        QVERIFY(entry->fileName.endsWith(u".xml"_s));
        QCOMPARE(archive->document(*id).value_or(QByteArray()), doc);

        const QString exported = m_dir->filePath(u"export.xml"_s);
        QVERIFY2(archive->exportTo(*id, exported), qPrintable(archive->error()));
        QFile file(exported);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), doc);

        // The send's check finds it only with the same count and record.
        QVERIFY(archive->covering(u"2023110001"_s, 3, u"R302 last record"_s));
        // Each false case changes exactly one of serial number, count and record text.
        QVERIFY(!archive->covering(u"2023110001"_s, 4, u"R302 last record"_s));
        QVERIFY(!archive->covering(u"2023110001"_s, 3, u"R302 other"_s));
        QVERIFY(!archive->covering(u"2023110002"_s, 3, u"R302 last record"_s));
        // A clean keep writes no log line.
        QVERIFY(m_log.isEmpty());
    }

    void failureDocumentsVouchForNothing()
    {
        auto archive = openArchive();
        QVERIFY(archive);
        // A failed fetch whose document has no serial, kept with a serial that holds slashes and
        // dots.
        const std::optional<qint64> id = archive->keep(
            fetchDocument(QString(), u"STATE_ERROR"_s, {}), {u"77/../x"_s, 0, u"r"_s}, at(5));
        QVERIFY(id);
        const ArchivedFetch entry = archive->fetch(*id).value();
        // The serial number of the fetch names it, reduced to a safe name.
        QCOMPARE(entry.serialNumber, u"77/../x"_s);
        // Slashes and dots are dropped from the file name, so "77/../x" becomes "77x", while the
        // stored serial number keeps the text as given.
        QVERIFY2(entry.fileName.startsWith(u"77x_"_s), qPrintable(entry.fileName));
        QCOMPARE(entry.state, u"STATE_ERROR"_s);
        // A failure document carries no instrument measurements.
        QVERIFY(!entry.instrumentMeasurements);
        // Even with the serial, count and record it was kept with, a failed fetch covers nothing.
        QVERIFY(!archive->covering(u"77/../x"_s, 0, u"r"_s));
    }

    // Columns are the search fields and the expected serial numbers in result order; an empty
    // field sets no condition. Results come newest fetch first: C (day 3), B (day 2), A (day 1).
    void search_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("fireplace");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("serials");
        QTest::newRow("all") << QString() << QString() << QString() << QString()
                             << QStringList{u"C"_s, u"B"_s, u"A"_s};
        QTest::newRow("customer number")
            << u"20001"_s << QString() << QString() << QString() << QStringList{u"B"_s, u"A"_s};
        // Name text matches as part of a name in any case, so "SCHMID" finds Schmidt.
        QTest::newRow("part of a name, any case")
            << u"SCHMID"_s << QString() << QString() << QString() << QStringList{u"C"_s};
        // A percent sign is searched as itself, so it matches no stored name or number.
        QTest::newRow("wildcards are plain characters")
            << u"%"_s << QString() << QString() << QString() << QStringList{};
        QTest::newRow("fireplace")
            << QString() << u"02"_s << QString() << QString() << QStringList{u"C"_s, u"B"_s};
        QTest::newRow("customer and fireplace")
            << u"20001"_s << u"02"_s << QString() << QString() << QStringList{u"B"_s};
        // The date range applies to measurement dates: only B has one in February, on the 10th.
        QTest::newRow("date range")
            << QString() << QString() << u"2024-02-01"_s << u"2024-02-28"_s << QStringList{u"B"_s};
        // B also has customer 20001, but that measurement is in February, so only A's January one
        // is in range.
        QTest::newRow("customer in a date range")
            << u"20001"_s << QString() << u"2024-01-01"_s << u"2024-01-31"_s << QStringList{u"A"_s};
    }
    void search()
    {
        QFETCH(QString, customer);
        QFETCH(QString, fireplace);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, serials);
        auto archive = openArchive();
        QVERIFY(archive);
        QVERIFY(archive->keep(fetchDocument(u"A"_s, u"STATE_OK"_s,
                                            {{u"20001"_s, u"Huber"_s, u"01"_s, u"2024-01-10"_s}}),
                              {}, at(1)));
        QVERIFY(archive->keep(fetchDocument(u"B"_s, u"STATE_OK"_s,
                                            {{u"20001"_s, u"Huber"_s, u"02"_s, u"2024-02-10"_s},
                                             {u"20003"_s, u"Ott"_s, u"01"_s, u"2024-03-01"_s}}),
                              {}, at(2)));
        QVERIFY(archive->keep(fetchDocument(u"C"_s, u"STATE_OK"_s,
                                            {{u"20002"_s, u"Schmidt"_s, u"02"_s, u"2024-03-10"_s}}),
                              {}, at(3)));
        QStringList found;
        // The filter is built positionally from the row's customer, fireplace and date bounds; the
        // last member stays default.
        for (const ArchivedFetch& f : archive->search({customer, fireplace, from, to, {}}))
            found.append(f.serialNumber);
        QCOMPARE(found, serials);
    }

    // A customer renamed between two fetches is found by each name only in
    // the fetches that hold it, also after a fetch is removed.
    void renamedCustomerFoundByTheNameOfEachFetch()
    {
        // Uses the index on its own, without a FetchArchive; the two fetches of the same
        // instrument differ only in customer 20001's name.
        ArchiveIndex index;
        index.open(m_dir->filePath(u"index.sqlite"_s));
        const auto summaryWith = [](const QString& name) {
            FetchSummary s;
            s.customers = {{u"20001"_s, name}, {u"20002"_s, u"Ott"_s}};
            // Only customer 20001 has a measurement; Ott is listed as a customer without one.
            s.measurements = {{u"20001"_s, u"01"_s, u"OilGasMeasurement"_s, u"2024-03-01"_s, {}}};
            return s;
        };
        ArchivedFetch f;
        f.serialNumber = u"A"_s;
        f.fileName = u"a1.xml"_s;
        f.fetchedAt = at(1);
        const qint64 first = index.add(f, summaryWith(u"Huber"_s));
        f.fileName = u"a2.xml"_s;
        f.fetchedAt = at(2);
        const qint64 second = index.add(f, summaryWith(u"Huber-Maier"_s));
        const auto found = [&index](const QString& customer, const QString& from = {}) {
            QList<qint64> ids;
            for (const ArchivedFetch& a : index.search({customer, {}, from, {}, {}}))
                ids.append(a.id);
            return ids;
        };
        // Each fetch is searchable by the names it holds: "maier" is only in the second one's
        // name.
        QCOMPARE(found(u"maier"_s), QList<qint64>{second});
        // "huber" matches both names, newest fetch first.
        QCOMPARE(found(u"huber"_s), (QList<qint64>{second, first}));
        QCOMPARE(found(u"20001"_s, u"2024-01-01"_s), (QList<qint64>{second, first}));
        // Without a date bound, a customer is found from the customer list alone.
        QCOMPARE(found(u"Ott"_s), (QList<qint64>{second, first}));
        QCOMPARE(found(u"Ott"_s, u"2024-01-01"_s), QList<qint64>{}); // no measurement of Ott
        // Removing a fetch takes its names out of the search.
        index.remove(second);
        QCOMPARE(found(u"maier"_s), QList<qint64>{});
        QCOMPARE(found(u"huber"_s), QList<qint64>{first});
        index.remove(first);
        QCOMPARE(found(u"20001"_s), QList<qint64>{});
    }

    // Files are placed in the archive folder before it opens: four it cannot use and one valid
    // fetch named in the archive's pattern.
    void foreignAndBrokenFilesSkipped()
    {
        const QString folder = m_dir->filePath(u"Archiv"_s);
        QVERIFY(QDir().mkpath(folder));
        const auto put = [&folder](const QString& name, const QByteArray& bytes) {
            QFile f(folder + u'/' + name);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QVERIFY(put(u"broken.xml"_s, "<InstrumentToPc xmlns=\"urn:ZIV-schema\"><Instr"));
        QVERIFY(put(u"foreign.xml"_s, "<html><body>no</body></html>"));
        // A document type declaration with an entity is refused, even though the root and
        // namespace are right.
        QVERIFY(put(u"entities.xml"_s, "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"x\">]>"
                                       "<InstrumentToPc xmlns=\"urn:ZIV-schema\">&e;"
                                       "</InstrumentToPc>"));
        QVERIFY(put(u"binary.xml"_s, QByteArray("\x00\xff\xfe\x01", 4)));
        // Put there by hand: found and indexed with the time of its name.
        QVERIFY(put(
            u"X9_20240302-101500-000.xml"_s,
            fetchDocument(u"X9"_s, u"STATE_OK"_s, {{u"1"_s, u"A"_s, u"01"_s, u"2024-03-02"_s}})));

        auto archive = openArchive();
        QVERIFY2(archive, qPrintable(m_log.join(u'\n')));
        const QList<ArchivedFetch> all = archive->list();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().serialNumber, u"X9"_s);
        // The time in the file name is read as local time, hence the comparison with its UTC
        // conversion: 10:15 on 2 March 2024.
        QCOMPARE(all.first().fetchedAt, QDateTime(QDate(2024, 3, 2), QTime(10, 15)).toUTC());
        // What the archive did not write, it never vouches for.
        QVERIFY(!all.first().instrumentMeasurements);
        // One log line per skipped file, each naming that file.
        QCOMPARE(m_log.size(), 4);
        for (const QString& name :
             {u"broken.xml"_s, u"foreign.xml"_s, u"entities.xml"_s, u"binary.xml"_s})
            QVERIFY2(!m_log.filter(name + u" übersprungen"_s).isEmpty(),
                     qPrintable(m_log.join(u'\n')));
        // The skipped files stay as they were.
        QVERIFY(QFile::exists(folder + u"/broken.xml"_s));
    }

    void brokenIndexRebuiltFromDocuments()
    {
        {
            auto archive = openArchive();
            QVERIFY(archive);
            QVERIFY(archive->keep(
                fetchDocument(u"A"_s, u"STATE_OK"_s, {{u"1"_s, u"A"_s, u"01"_s, u"2024-03-02"_s}}),
                {}, at(2)));
        }
        QFile index(m_dir->filePath(u"Archiv/index.sqlite"_s));
        QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4096 bytes of 'x' make the file something SQLite cannot open as a database.
        index.write(QByteArray(4096, 'x'));
        index.close();

        auto archive = openArchive();
        QVERIFY2(archive, qPrintable(m_log.join(u'\n')));
        // The index is rebuilt from the documents in the folder, so the kept fetch is listed
        // again.
        QCOMPARE(archive->list().size(), 1);
        QCOMPARE(archive->list().first().serialNumber, u"A"_s);
        QVERIFY(!m_log.filter(u"neu aufgebaut"_s).isEmpty());
    }

    void documentRemovedByHandLeavesTheIndex()
    {
        auto archive = openArchive();
        QVERIFY(archive);
        const qint64 id =
            archive->keep(fetchDocument(u"A"_s, u"STATE_OK"_s, {}), {{}, 0, {}}, at(2)).value();
        // The document file is deleted behind the archive's back.
        QVERIFY(QFile::remove(archive->pathOf(archive->fetch(id).value())));
        auto again = openArchive();
        QVERIFY(again);
        // On reopening, an index entry whose file is gone is not listed.
        QVERIFY(again->list().isEmpty());
        // Exporting it fails and creates no file.
        QVERIFY(!again->exportTo(id, m_dir->filePath(u"x.xml"_s)));
        QVERIFY(!QFile::exists(m_dir->filePath(u"x.xml"_s)));
    }

    void cleanUpKeepsTheNewestOfEachInstrument_data()
    {
        // left lists the fetches expected to remain, newest first, by the label each one carries.
        QTest::addColumn<int>("days");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QStringList>("left");
        // A1..A3 and B1 fetched on days 1, 2, 10 and 3; now is day 20.
        QTest::newRow("nothing set")
            << 0 << qint64(0) << QStringList{u"A3"_s, u"B1"_s, u"A2"_s, u"A1"_s};
        // The cut-off is day 5: A1, A2 and B1 are older, but B1 is B's only fetch and stays, and
        // A3 is A's newest.
        QTest::newRow("15 days: the old B stays, it is B's newest")
            << 15 << qint64(0) << QStringList{u"A3"_s, u"B1"_s};
        // The cut-off is day 19, past every fetch, yet the newest of A and of B remain.
        QTest::newRow("1 day: still the newest of each")
            << 1 << qint64(0) << QStringList{u"A3"_s, u"B1"_s};
        // A one-byte limit cannot be met; removal runs oldest first and stops short of the newest
        // of each instrument.
        QTest::newRow("size: oldest first") << 0 << qint64(1) << QStringList{u"A3"_s, u"B1"_s};
    }
    void cleanUpKeepsTheNewestOfEachInstrument()
    {
        QFETCH(int, days);
        QFETCH(qint64, bytes);
        QFETCH(QStringList, left);
        auto archive = openArchive();
        QVERIFY(archive);
        // Each fetch has one measurement whose customer id and name are its label, such as A1, so
        // a document can be traced back to its row.
        const auto keep = [&archive](const QString& serial, const QString& label, int day) {
            return archive
                ->keep(fetchDocument(serial, u"STATE_OK"_s,
                                     {{label, label, u"01"_s, u"2024-03-01"_s}}),
                       {}, at(day))
                .has_value();
        };
        QVERIFY(keep(u"A"_s, u"A1"_s, 1));
        QVERIFY(keep(u"A"_s, u"A2"_s, 2));
        QVERIFY(keep(u"B"_s, u"B1"_s, 3));
        QVERIFY(keep(u"A"_s, u"A3"_s, 10));
        ArchivePolicy policy;
        policy.keepDays = days;
        policy.keepBytes = bytes;
        // Now is day 20; zero values in the policy mean no age or size limit, as the first row
        // shows.
        archive->cleanUp(policy, at(20));
        QStringList found;
        for (const ArchivedFetch& f : archive->list()) {
            QVERIFY(QFile::exists(archive->pathOf(f)));
            // Each document names its fetch as its one customer number.
            const QByteArray doc = archive->document(f.id).value_or(QByteArray());
            // 12 is the length of CustomerId=" so the two characters after it are the label.
            found.append(QString::fromLatin1(doc.mid(doc.indexOf("CustomerId=\"") + 12, 2)));
        }
        QCOMPARE(found, left);
        // The files of the removed ones are gone with them.
        QCOMPARE(QDir(archive->folder()).entryList({u"*.xml"_s}, QDir::Files).size(), left.size());
    }

    // The summary holds customer id, fireplace, kind (the measurement element's name), date and
    // time, not the measured values.
    void summaryKeepsKeysNotValues()
    {
        FetchSummary summary;
        QString error;
        QVERIFY(summarizeFetchDocument(
            fetchDocument(u"S"_s, u"STATE_OK"_s, {{u"5"_s, u"N"_s, u"03"_s, u"2024-03-04"_s}}),
            summary, error));
        QCOMPARE(summary.measurements.size(), 1);
        const SummaryMeasurement& m = summary.measurements.first();
        QCOMPARE(m.customerId, u"5"_s);
        QCOMPARE(m.fireplace, u"03"_s);
        QCOMPARE(m.kind, u"OilGasMeasurement"_s);
        QCOMPARE(m.date, u"2024-03-04"_s);
        QCOMPARE(m.time, u"10:00:00"_s);
        // A document whose root is PcToInstrument is refused, with an error saying it is not a
        // fetch document.
        QVERIFY(
            !summarizeFetchDocument("<PcToInstrument xmlns=\"urn:ZIV-schema\"/>", summary, error));
        QVERIFY(error.contains(u"not a fetch document"_s));
    }
};

FLUXPORT_TEST_MAIN(TestArchive)
#include "tst_archive.moc"
