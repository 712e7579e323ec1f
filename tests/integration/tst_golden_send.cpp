// A whole send, byte for byte: the console tool sends one small customer
// document to the simulated analyser of each family, and the command lines
// the instrument received and the TransmissionResult.xml written must equal
// the golden files, worked out by hand from the customer document: the
// newer family and an older instrument with extended forms take four records
// per installation, an older instrument without them one short record.

#include "GoldenRig.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace fluxport::app::testing;
using namespace fluxport::integration;
using namespace Qt::StringLiterals;

class TestGoldenSend : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(makePrivateFolder(path(u"runtime"_s)));
    }
    void cleanup() { m_dir.reset(); }

    void wholeSend_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("wire");
        QTest::newRow("nx41") << u"small-nx41.json"_s << u"nx41"_s << u"send/send-nx41.wire"_s;
        QTest::newRow("legacy, extended forms")
            << u"small-legacy.json"_s << u"legacy"_s << u"send/send-legacy.wire"_s;
        QTest::newRow("legacy, short records")
            << u"send/legacy-short.json"_s << u"legacy"_s << u"send/send-legacy-short.wire"_s;
    }
    void wholeSend()
    {
        QFETCH(QString, profile);
        QFETCH(QString, protocol);
        QFETCH(QString, wire);

        const QString document = path(u"send-customers.xml"_s);
        QVERIFY(QFile::copy(goldenPath(u"send/send-customers.xml"_s), document));
        const QString result = path(u"TransmissionResult.xml"_s);

        SimProcess sim(simArguments({u"--profile"_s, goldenPath(profile)}, path(u"wire.log"_s)));
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const ConsoleRun run = runConsole(
            {u"-S"_s, document, result, u"--port"_s, sim.device(), u"--protocol"_s, protocol},
            path(u"config"_s), path(u"runtime"_s));
        sim.stop();
        QVERIFY(!run.crashed);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());

        const QByteArray wireLog = contents(path(u"wire.log"_s));
        const QString wireDiff = firstDifference(contents(goldenPath(wire)), wireLog);
        QVERIFY2(wireDiff.isEmpty(), qPrintable(wireDiff));

        // The result repeats the document's identifier and instrument block;
        // no fetch ran in this program run, so the application comment is
        // empty.
        const QByteArray actual = contents(result);
        const QString resultDiff =
            firstDifference(contents(goldenPath(u"send/TransmissionResult.xml"_s)), actual);
        QVERIFY2(resultDiff.isEmpty(), qPrintable(resultDiff));
    }
};

FLUXPORT_TEST_MAIN(TestGoldenSend)
#include "tst_golden_send.moc"
