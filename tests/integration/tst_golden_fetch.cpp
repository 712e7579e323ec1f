// A whole fetch, byte for byte: the console tool fetches a small instrument
// of each family from the simulated analyser, and the fetch document, the
// ZIVID.txt file and the command lines the instrument received must equal
// the golden files, which were worked out by hand from the instrument's
// records. The transmission identifier is pinned through a
// transmission-info file; a fetch without one gets a generated identifier,
// whose form is checked on its own.

#include "GoldenRig.h"
#include "support/TestMain.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace fluxport::app::testing;
using namespace fluxport::integration;
using namespace Qt::StringLiterals;

class TestGoldenFetch : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Fetches `profile` into out/fetch.xml; `infoId` empty means no
    // transmission-info file. Returns the simulator's wire log.
    QByteArray fetch(const QString& profile, const QString& protocol, const QString& infoId)
    {
        SimProcess sim(simArguments({u"--profile"_s, goldenPath(profile)}, path(u"wire.log"_s)));
        QString why;
        if (!sim.start(&why)) {
            qWarning("simulator: %s", qPrintable(why));
            return {};
        }
        QString info;
        if (!infoId.isEmpty()) {
            info = path(u"info.xml"_s);
            if (!writeAll(info, transmissionInfo(infoId)))
                return {};
        }
        const ConsoleRun run = runConsole({u"-R"_s, info, path(u"out/fetch.xml"_s), u"--port"_s,
                                           sim.device(), u"--protocol"_s, protocol},
                                          path(u"config"_s), path(u"runtime"_s));
        sim.stop();
        if (run.crashed || run.exitCode != 0 || !run.err.isEmpty()) {
            qWarning("fluxport: exit %d: %s", run.exitCode, qPrintable(run.err));
            return {};
        }
        return contents(path(u"wire.log"_s));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(path(u"out"_s)));
        QVERIFY(makePrivateFolder(path(u"runtime"_s)));
    }
    void cleanup() { m_dir.reset(); }

    void wholeFetch_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("transmissionId");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QByteArray>("zivid");
        QTest::newRow("nx41") << u"small-nx41.json"_s << u"nx41"_s << u"GOLDEN-NX41-0001"_s
                              << u"small-nx41.xml"_s << u"small-nx41.wire"_s
                              << QByteArray("DE-ZIV-0815-0001\r\n");
        // The older instrument has no ZIV identifier: R212 answers nothing.
        QTest::newRow("legacy") << u"small-legacy.json"_s << u"legacy"_s << u"GOLDEN-LEGACY-0001"_s
                                << u"small-legacy.xml"_s << u"small-legacy.wire"_s
                                << QByteArray("Nicht vorhanden    \r\n");
        // An older instrument without extended forms: short customer
        // records, no testers, basic measurement headers.
        QTest::newRow("legacy, basic forms")
            << u"small-basic.json"_s << u"legacy"_s << u"GOLDEN-BASIC-0001"_s
            << u"small-basic.xml"_s << u"small-basic.wire"_s << QByteArray("DE-ZIV-0042-0311\r\n");
    }
    void wholeFetch()
    {
        QFETCH(QString, profile);
        QFETCH(QString, protocol);
        QFETCH(QString, transmissionId);
        QFETCH(QString, document);
        QFETCH(QString, wire);
        QFETCH(QByteArray, zivid);

        // Files of an earlier fetch, longer than the new ones: both are
        // replaced, not overwritten in place.
        QVERIFY(writeAll(path(u"out/ZIVID.txt"_s),
                         "OLD-IDENTIFIER-OF-AN-EARLIER-INSTRUMENT-WITH-A-LONG-TEXT\r\n"));
        QVERIFY(writeAll(path(u"out/fetch.xml"_s), QByteArray(40000, 'x')));

        const QByteArray wireLog = fetch(profile, protocol, transmissionId);
        QVERIFY(!wireLog.isEmpty());

        const QByteArray actual = contents(path(u"out/fetch.xml"_s));
        const QByteArray expected = contents(goldenPath(document));
        const QString documentDiff = firstDifference(expected, actual);
        QVERIFY2(documentDiff.isEmpty(), qPrintable(documentDiff));

        // The two trailing comments, spelled out here as well.
        QVERIFY(actual.endsWith("   </InstrumentToPc>\r\n\r\n"
                                "<!-- Corvana VKM XML Library V1.00, 22.01.2013 -->\r\n"
                                "<!-- Corvana VKM Fluxport: Version:2.1,001 -->\r\n"));

        QCOMPARE(contents(path(u"out/ZIVID.txt"_s)), zivid);

        const QString wireDiff = firstDifference(contents(goldenPath(wire)), wireLog);
        QVERIFY2(wireDiff.isEmpty(), qPrintable(wireDiff));
    }

    // "-I": the instrument block alone goes to the instrument-info file;
    // testers are still read, fuels, customers and measurements are not.
    void instrumentInfo_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QByteArray>("zivid");
        QTest::newRow("nx41") << u"small-nx41.json"_s << u"nx41"_s << u"info-nx41.xml"_s
                              << u"info-nx41.wire"_s << QByteArray("DE-ZIV-0815-0001\r\n");
        QTest::newRow("legacy") << u"small-legacy.json"_s << u"legacy"_s << u"info-legacy.xml"_s
                                << u"info-legacy.wire"_s << QByteArray("Nicht vorhanden    \r\n");
    }
    void instrumentInfo()
    {
        QFETCH(QString, profile);
        QFETCH(QString, protocol);
        QFETCH(QString, document);
        QFETCH(QString, wire);
        QFETCH(QByteArray, zivid);

        SimProcess sim(simArguments({u"--profile"_s, goldenPath(profile)}, path(u"wire.log"_s)));
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const ConsoleRun run = runConsole({u"-I"_s, path(u"info.xml"_s), path(u"out/fetch.xml"_s),
                                           u"--port"_s, sim.device(), u"--protocol"_s, protocol},
                                          path(u"config"_s), path(u"runtime"_s));
        sim.stop();
        QVERIFY(!run.crashed);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));

        const QString documentDiff =
            firstDifference(contents(goldenPath(document)), contents(path(u"info.xml"_s)));
        QVERIFY2(documentDiff.isEmpty(), qPrintable(documentDiff));
        QCOMPARE(contents(path(u"out/ZIVID.txt"_s)), zivid);
        const QString wireDiff =
            firstDifference(contents(goldenPath(wire)), contents(path(u"wire.log"_s)));
        QVERIFY2(wireDiff.isEmpty(), qPrintable(wireDiff));
    }

    // Without a transmission-info file the identifier is the local date and
    // time, day.month.year_hour:minute:second:millisecond; apart from it the
    // document is the golden one.
    void generatedTransmissionId()
    {
        QVERIFY(!fetch(u"small-nx41.json"_s, u"nx41"_s, QString()).isEmpty());
        QByteArray actual = contents(path(u"out/fetch.xml"_s));

        static const QRegularExpression id(
            uR"re(TransmissionId="(\d{2}\.\d{2}\.\d{4}_\d{2}:\d{2}:\d{2}:\d{2,3})")re"_s);
        const QRegularExpressionMatch match = id.match(QString::fromLatin1(actual));
        QVERIFY2(match.hasMatch(), actual.left(200).constData());
        const QByteArray generated = match.captured(1).toLatin1();
        QCOMPARE(actual.count(generated), 1);

        const QByteArray attribute = "TransmissionId=\"" + generated + '"';
        actual.replace(attribute, "TransmissionId=\"GOLDEN-NX41-0001\"");
        const QString diff = firstDifference(contents(goldenPath(u"small-nx41.xml"_s)), actual);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

FLUXPORT_TEST_MAIN(TestGoldenFetch)
#include "tst_golden_fetch.moc"
