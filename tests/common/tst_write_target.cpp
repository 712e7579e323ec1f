// What may stand where a document is to be written: nothing or a regular
// file (through any symbolic links), never a device, FIFO, socket or folder.

#include "common/WriteTarget.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace fluxport::common;
using namespace Qt::StringLiterals;

// One temporary folder serves all rows; initTestCase builds each kind of entry in it once, before
// the first row runs.
class TestWriteTarget : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile file(path(u"file"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QDir().mkpath(path(u"folder"_s)));
        // mkfifo creates the named pipe with read and write for the owner only.
        QCOMPARE(::mkfifo(QFile::encodeName(path(u"fifo"_s)).constData(), 0600), 0);
        QVERIFY(QFile::link(path(u"file"_s), path(u"link-to-file"_s)));
        // The link points to a name that is never created, so it dangles.
        QVERIFY(QFile::link(path(u"gone"_s), path(u"dangling"_s)));
        QVERIFY(QFile::link(path(u"fifo"_s), path(u"link-to-fifo"_s)));
        // A chain of two links ending at the FIFO: the link must be followed to its end, not only
        // one step.
        QVERIFY(QFile::link(path(u"link-to-fifo"_s), path(u"link-to-link"_s)));
        // A socket bound in the folder (short path: sun_path is small).
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        // Zero-initialised, so sun_path stays NUL-terminated after the copy.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = QFile::encodeName(path(u"sock"_s));
        // The path must fit in sun_path with room for its terminating NUL.
        QVERIFY(socketPath.size() < qsizetype(sizeof address.sun_path));
        qstrcpy(address.sun_path, socketPath.constData());
        // bind creates the socket entry in the folder; it stays there after the descriptor is
        // closed.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    // An empty `problem` means the target may be written; otherwise it is the text expected after
    // the path. For links, %1 is filled in with the link's target.
    void targets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem"); // after the path; empty: may be written
        QTest::newRow("nothing there") << u"new.xml"_s << QString();
        QTest::newRow("regular file") << u"file"_s << QString();
        QTest::newRow("link to a regular file") << u"link-to-file"_s << QString();
        QTest::newRow("dangling link") << u"dangling"_s << QString();
        QTest::newRow("folder") << u"folder"_s << u" ist ein Ordner, keine gewöhnliche Datei."_s;
        QTest::newRow("FIFO") << u"fifo"_s
                              << u" ist eine benannte Pipe (FIFO), keine gewöhnliche Datei."_s;
        QTest::newRow("socket") << u"sock"_s << u" ist ein Socket, keine gewöhnliche Datei."_s;
        QTest::newRow("link to a FIFO")
            << u"link-to-fifo"_s
            << u" (Verweis auf %1) ist eine benannte Pipe (FIFO), keine gewöhnliche Datei."_s;
        QTest::newRow("link to a link to a FIFO")
            << u"link-to-link"_s
            << u" (Verweis auf %1) ist eine benannte Pipe (FIFO), keine gewöhnliche Datei."_s;
        // /dev/null is there for everyone and only looked at.
        QTest::newRow("device") << u"/dev/null"_s
                                << u" ist eine Gerätedatei, keine gewöhnliche Datei."_s;
    }
    void targets()
    {
        QFETCH(QString, name);
        QFETCH(QString, problem);
        // Absolute names (/dev/null) are used as they are; all other names are taken from the
        // temporary folder.
        const QString target = name.startsWith(u'/') ? name : path(name);
        if (problem.contains(u"%1"_s))
            problem = problem.arg(QFile::symLinkTarget(target));
        // writeTargetProblem gives a null string for an allowed target and otherwise the path
        // followed by the problem text.
        QCOMPARE(writeTargetProblem(target), problem.isEmpty() ? QString() : target + problem);
    }
};

FLUXPORT_TEST_MAIN(TestWriteTarget)
#include "tst_write_target.moc"
