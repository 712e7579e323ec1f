// Whole jobs with the archive, the console tool against the simulated
// analyser: every fetch document is archived and indexed and comes back
// byte for byte; a send asked to secure the measurements first fetches what
// no archived fetch holds, then erases and writes as always; a backup that
// fails stops the send before the erase.

#include "GoldenRig.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

using namespace fluxport::app::testing;
using namespace fluxport::integration;
using namespace Qt::StringLiterals;

namespace {

QStringList goldenWire(const QString& name)
{
    return QString::fromLatin1(contents(goldenPath(name))).split(u'\n', Qt::SkipEmptyParts);
}

QStringList lines(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes).split(u'\n', Qt::SkipEmptyParts);
}

// A fetch without transmission-info file gets an identifier of its own.
QByteArray withoutTransmissionId(QByteArray document)
{
    static const QRegularExpression id(uR"(TransmissionId="[^"]*")"_s);
    return QString::fromLatin1(document).replace(id, u"TransmissionId=\"\""_s).toLatin1();
}

// The check's reads: serial number, counts and the last of the six
// measurements of small-nx41.json.
const QStringList kCheck{u"R001"_s, u"R004"_s, u"R301"_s, u"R30200005"_s};
const QString kClearCommand = u"W271828182"_s;

} // namespace

class TestArchiveJobs : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString archiveFolder() const { return path(u"Archiv"_s); }

    void setting(const QString& name, const QString& value)
    {
        QSettings s(path(u"config/VKM/FLUXPORTXML.conf"_s), QSettings::IniFormat);
        s.setValue(name, value);
    }

    ConsoleRun console(const QStringList& arguments)
    {
        return runConsole(arguments, path(u"config"_s), path(u"runtime"_s));
    }

    // The archive's list without its header, one row of fields per fetch.
    QList<QStringList> archiveList()
    {
        const ConsoleRun run = console({u"--archive"_s, u"list"_s});
        if (run.exitCode != 0)
            return {{u"exit"_s, QString::number(run.exitCode), run.err}};
        QList<QStringList> rows;
        const QStringList all = run.out.split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < all.size(); ++i)
            rows.append(all.at(i).split(u'\t'));
        return rows;
    }

    QByteArray exported(const QString& id)
    {
        const QString file = path(u"export-"_s + id + u".xml"_s);
        const ConsoleRun run = console({u"--archive"_s, u"export"_s, id, file});
        if (run.exitCode != 0)
            return "<export failed: " + run.err.toUtf8() + '>';
        return contents(file);
    }

    ConsoleRun send(SimProcess& sim)
    {
        QFile::remove(path(u"send-customers.xml"_s));
        if (!QFile::copy(goldenPath(u"send/send-customers.xml"_s), path(u"send-customers.xml"_s)))
            return {};
        return console({u"-S"_s, path(u"send-customers.xml"_s), path(u"TransmissionResult.xml"_s),
                        u"--port"_s, sim.device(), u"--protocol"_s, u"nx41"_s});
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(makePrivateFolder(path(u"runtime"_s)));
        setting(u"ARCHIVE_FOLDER"_s, archiveFolder());
    }
    void cleanup() { m_dir.reset(); }

    void fetchArchivedAndIndexed()
    {
        SimProcess sim(
            simArguments({u"--profile"_s, goldenPath(u"small-nx41.json"_s)}, path(u"wire.log"_s)));
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const QString info = path(u"info.xml"_s);
        QVERIFY(writeAll(info, transmissionInfo(u"GOLDEN-NX41-0001"_s)));
        const ConsoleRun run =
            console({u"-R"_s, info, path(u"fetch.xml"_s), u"--port"_s, sim.device()});
        sim.stop();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.err, QString());
        // The job itself is the job it always was.
        QCOMPARE(contents(path(u"fetch.xml"_s)), contents(goldenPath(u"small-nx41.xml"_s)));
        QCOMPARE(lines(contents(path(u"wire.log"_s))), goldenWire(u"small-nx41.wire"_s));

        const QList<QStringList> rows = archiveList();
        QCOMPARE(rows.size(), 1);
        // ID, time, serial number, type, customers, fireplaces, measurements, state.
        QCOMPARE(rows.first().size(), 8);
        QCOMPARE(rows.first().mid(2),
                 (QStringList{u"2023110001"_s, u"NX41"_s, u"2"_s, u"5"_s, u"7"_s, u"STATE_OK"_s}));
        QCOMPARE(exported(rows.first().first()), contents(goldenPath(u"small-nx41.xml"_s)));
        const QStringList files = QDir(archiveFolder()).entryList({u"*.xml"_s}, QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().startsWith(u"2023110001_"_s), qPrintable(files.first()));
    }

    void failedFetchArchivedToo()
    {
        SimProcess sim(simArguments(
            {u"--profile"_s, goldenPath(u"small-nx41.json"_s), u"--silent-on"_s, u"R30200002"_s},
            path(u"wire.log"_s)));
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const ConsoleRun run =
            console({u"-R"_s, QString(), path(u"fetch.xml"_s), u"--port"_s, sim.device()});
        sim.stop();
        QCOMPARE(run.exitCode, 1);
        const QList<QStringList> rows = archiveList();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().last(), u"STATE_ERROR"_s);
        QCOMPARE(exported(rows.first().first()), contents(path(u"fetch.xml"_s)));
    }

    void sendSecuresUnfetchedMeasurementsFirst()
    {
        setting(u"SEND_BACKUP"_s, u"1"_s);
        SimProcess sim(
            simArguments({u"--profile"_s, goldenPath(u"small-nx41.json"_s)}, path(u"wire.log"_s)));
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const ConsoleRun run = send(sim);
        sim.stop();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));

        // The check, the whole fetch, then the send as it always is.
        QCOMPARE(lines(contents(path(u"wire.log"_s))),
                 kCheck + goldenWire(u"small-nx41.wire"_s) + goldenWire(u"send/send-nx41.wire"_s));
        // The result document does not show that a fetch ran first.
        QCOMPARE(contents(path(u"TransmissionResult.xml"_s)),
                 contents(goldenPath(u"send/TransmissionResult.xml"_s)));
        // The archive holds what the instrument held: the direct fetch's
        // document, but for the identifier a fetch without transmission-info
        // file makes up.
        const QList<QStringList> rows = archiveList();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(withoutTransmissionId(exported(rows.first().first())),
                 withoutTransmissionId(contents(goldenPath(u"small-nx41.xml"_s))));
        // Nothing of the backup is left in the folders the user sees.
        QVERIFY(!QFile::exists(path(u"ZIVID.txt"_s)));
    }

    void sendAfterAFetchReadsOnlyTheCheck()
    {
        setting(u"SEND_BACKUP"_s, u"1"_s);
        SimProcess sim(
            simArguments({u"--profile"_s, goldenPath(u"small-nx41.json"_s)}, path(u"wire.log"_s)));
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const QString info = path(u"info.xml"_s);
        QVERIFY(writeAll(info, transmissionInfo(u"GOLDEN-NX41-0001"_s)));
        const ConsoleRun fetch =
            console({u"-R"_s, info, path(u"fetch.xml"_s), u"--port"_s, sim.device()});
        QVERIFY2(fetch.exitCode == 0, qPrintable(fetch.err));
        const ConsoleRun run = send(sim);
        sim.stop();
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(lines(contents(path(u"wire.log"_s))),
                 goldenWire(u"small-nx41.wire"_s) + kCheck + goldenWire(u"send/send-nx41.wire"_s));
        QCOMPARE(archiveList().size(), 1);
    }

    void failingBackupErasesNothing()
    {
        setting(u"SEND_BACKUP"_s, u"1"_s);
        // The check's reads are answered; the backup fetch's third
        // measurement is not.
        SimProcess sim(simArguments(
            {u"--profile"_s, goldenPath(u"small-nx41.json"_s), u"--silent-on"_s, u"R30200002"_s},
            path(u"wire.log"_s)));
        QString why;
        QVERIFY2(sim.start(&why), qPrintable(why));
        const ConsoleRun run = send(sim);
        sim.stop();
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"Sicherung der Messdaten fehlgeschlagen"_s),
                 qPrintable(run.err));

        const QStringList wire = lines(contents(path(u"wire.log"_s)));
        QCOMPARE(wire.mid(0, kCheck.size()), kCheck);
        QVERIFY(wire.contains(u"R30200002"_s));
        // Neither the erase nor any customer record reached the instrument.
        QVERIFY(!wire.contains(kClearCommand));
        QVERIFY(wire.filter(QRegularExpression(u"^W"_s)).isEmpty());

        const QString result = QString::fromLatin1(contents(path(u"TransmissionResult.xml"_s)));
        QVERIFY2(result.contains(u"<TransmissionState>STATE_ERROR</TransmissionState>"_s),
                 qPrintable(result));
        QVERIFY2(result.contains(u"Sicherung der Messdaten fehlgeschlagen"_s), qPrintable(result));
        QVERIFY(archiveList().isEmpty());
    }

    void archiveCommandsRefuseMistakes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no command") << QStringList{u"--archive"_s} << 2;
        QTest::newRow("unknown command") << QStringList{u"--archive"_s, u"show"_s} << 2;
        QTest::newRow("list with more") << QStringList{u"--archive"_s, u"list"_s, u"x"_s} << 2;
        QTest::newRow("export without file")
            << QStringList{u"--archive"_s, u"export"_s, u"1"_s} << 2;
        QTest::newRow("export of no number")
            << QStringList{u"--archive"_s, u"export"_s, u"x"_s, u"f.xml"_s} << 2;
        QTest::newRow("--archive with a value") << QStringList{u"--archive=list"_s} << 2;
        QTest::newRow("export of an unknown ID")
            << QStringList{u"--archive"_s, u"export"_s, u"42"_s, u"out.xml"_s} << 1;
    }
    void archiveCommandsRefuseMistakes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QDir::setCurrent(m_dir->path());
        const ConsoleRun run = console(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.isEmpty());
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(path(u"out.xml"_s)));
    }
};

FLUXPORT_TEST_MAIN(TestArchiveJobs)
#include "tst_archive_jobs.moc"
