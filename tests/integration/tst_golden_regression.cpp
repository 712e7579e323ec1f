// Guards against unnoticed changes: the simulator's built-in profiles
// (the default NX41 one and the older instrument) fetched into documents
// that were taken from the program's own output and kept under
// tests/data/golden/regression. Unlike the hand-worked golden files these
// only say "nothing changed". After a deliberate change, rewrite them with
// FLUXPORT_UPDATE_GOLDEN=1 and review the diff before committing.

#include "GoldenRig.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace fluxport::app::testing;
using namespace fluxport::integration;
using namespace Qt::StringLiterals;

class TestGoldenRegression : public QObject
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

    void builtinProfile_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("transmissionId");
        QTest::addColumn<QString>("document");
        QTest::newRow("default") << u"default"_s << u"nx41"_s << u"REGRESSION-DEFAULT"_s
                                 << u"regression/default.xml"_s;
        QTest::newRow("legacy") << u"legacy"_s << u"legacy"_s << u"REGRESSION-LEGACY"_s
                                << u"regression/legacy.xml"_s;
    }
    void builtinProfile()
    {
        QFETCH(QString, profile);
        QFETCH(QString, protocol);
        QFETCH(QString, transmissionId);
        QFETCH(QString, document);

        const QString info = path(u"info.xml"_s);
        QVERIFY(writeAll(info, transmissionInfo(transmissionId)));
        const QString fetchFile = path(u"fetch.xml"_s);

        SimProcess sim(simArguments({u"--profile-name"_s, profile}, path(u"wire.log"_s)));
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const ConsoleRun run = runConsole(
            {u"-R"_s, info, fetchFile, u"--port"_s, sim.device(), u"--protocol"_s, protocol},
            path(u"config"_s), path(u"runtime"_s));
        sim.stop();
        QVERIFY(!run.crashed);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));

        const QByteArray actual = contents(fetchFile);
        // A document this small would mean the fetch lost its data.
        QVERIFY2(actual.count("<Customer ") >= 2, actual.left(400).constData());

        if (updateGolden()) {
            QVERIFY(writeAll(goldenPath(document), actual));
            qInfo("rewrote %s", qPrintable(goldenPath(document)));
            return;
        }
        QVERIFY2(
            QFile::exists(goldenPath(document)),
            qPrintable(goldenPath(document) + u" missing: run with FLUXPORT_UPDATE_GOLDEN=1"_s));
        const QByteArray expected = contents(goldenPath(document));
        const QString diff = firstDifference(expected, actual);
        QVERIFY2(diff.isEmpty(),
                 qPrintable(diff + u"\nIf the change is meant, rewrite with "
                                   "FLUXPORT_UPDATE_GOLDEN=1 and review the diff."_s));
    }
};

FLUXPORT_TEST_MAIN(TestGoldenRegression)
#include "tst_golden_regression.moc"
