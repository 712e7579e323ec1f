// A document write that does not finish leaves the previous file as it was:
// the writing process killed between writing and replacing, and a disk that
// fills up while the document is written. The writer runs in its own process
// (fluxport-interrupted-writer) so that it can really be killed.

#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kPrevious = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                             "<InstrumentToPc>previous fetch</InstrumentToPc>\r\n";

QString writerProgram()
{
    return qEnvironmentVariable("FLUXPORT_BIN_DIR") + u"/fluxport-interrupted-writer"_s;
}

QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

} // namespace

class TestInterruptedWrite : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_target;

    QStringList folderEntries() const
    {
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_target = m_dir->filePath(u"fetch.xml"_s);
        QFile file(m_target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(kPrevious), kPrevious.size());
    }
    void cleanup() { m_dir.reset(); }

    void killedBeforeReplacing()
    {
        QProcess writer;
        writer.start(writerProgram(), {u"hold"_s, m_target});
        QVERIFY2(writer.waitForStarted(60000), qPrintable(writer.errorString()));
        // The whole document is in its temporary file when the line comes.
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += writer.readAllStandardOutput()).contains("replacing") ||
                                     writer.state() == QProcess::NotRunning,
                                 120000);
        QCOMPARE(writer.state(), QProcess::Running);
        writer.kill();
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

        QCOMPARE(fileBytes(m_target), kPrevious);
        QCOMPARE(folderEntries(), QStringList{u"fetch.xml"_s});
    }

    void diskFullWhileWriting()
    {
        QProcess writer;
        writer.start(writerProgram(), {u"limit"_s, u"65536"_s, m_target});
        QVERIFY2(writer.waitForStarted(60000), qPrintable(writer.errorString()));
        QVERIFY(writer.waitForFinished(120000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        // The writer says so: the box text and why.
        QCOMPARE(writer.exitCode(), 1);
        const QString err = QString::fromUtf8(writer.readAllStandardError());
        QVERIFY2(err.contains(u"Kann Datei nicht schreiben: "_s + m_target), qPrintable(err));

        QCOMPARE(fileBytes(m_target), kPrevious);
        QCOMPARE(folderEntries(), QStringList{u"fetch.xml"_s});
    }

    // The helper's own check: without an interruption it replaces the file.
    void uninterruptedWriteReplaces()
    {
        QProcess writer;
        writer.start(writerProgram(), {u"limit"_s, u"1073741824"_s, m_target});
        QVERIFY(writer.waitForFinished(120000));
        QCOMPARE(writer.exitCode(), 0);
        const QByteArray written = fileBytes(m_target);
        QVERIFY(written.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
        QVERIFY(written.contains("<Value>Messwert 19999</Value>"));
        QVERIFY(written.size() > 65536);
        QCOMPARE(folderEntries(), QStringList{u"fetch.xml"_s});
    }
};

FLUXPORT_TEST_MAIN(TestInterruptedWrite)
#include "tst_interrupted_write.moc"
