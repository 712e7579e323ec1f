// Why the serial line could not be had, as the user is told it: the real
// QSerialPort open path against a missing device, a plain file, a folder, a
// pseudo-terminal another program holds, one without permission, and a
// discovery that finds no adapter. A line that opens leaves nothing to say.

#include "PtyPair.h"
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/InstrumentLink.h"
#include "link/PortProblem.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>

#include <unistd.h>

using namespace fluxport;
using namespace fluxport::link;
using namespace Qt::StringLiterals;

namespace {

struct Rig
{
    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    InstrumentLink link{messages, log};

    // Opens `device` as the named line; the problem it leaves.
    QString open(const QString& device)
    {
        link.setPortOverride(PortOverride{device, Protocol::nx41});
        link.OpenRs232();
        return link.openProblem();
    }
};

} // namespace

class TestPortProblem : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void openFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("begins"); // the problem after the device
        QTest::addColumn<QString>("remedy"); // a word the remedy has; empty: none
        QTest::newRow("missing") << u"missing"_s << u": diese Schnittstelle gibt es nicht ("_s
                                 << u"angeschlossen"_s;
        QTest::newRow("plain file")
            << u"file"_s << u" ist eine gewöhnliche Datei, keine serielle Schnittstelle ("_s
            << QString();
        QTest::newRow("folder") << u"folder"_s << u" ist ein Ordner, keine serielle Schnittstelle"_s
                                << QString();
        QTest::newRow("held by another program")
            << u"busy"_s << u" ist belegt: Sperrdatei "_s << u"das andere Programm beenden"_s;
        QTest::newRow("no permission")
            << u"permission"_s << u": keine Berechtigung ("_s << u"dialout"_s;
    }
    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, begins);
        QFETCH(QString, remedy);
        QVERIFY(m_dir.isValid());
        linktest::PtyPair pty;
        QSerialPort holder;
        QString device;
        if (kind == u"missing"_s) {
            device = m_dir.filePath(u"ttyNONE"_s);
        } else if (kind == u"file"_s) {
            device = m_dir.filePath(u"plain"_s);
            QFile file(device);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == u"folder"_s) {
            device = m_dir.filePath(u"folder"_s);
            QVERIFY(QDir().mkpath(device));
        } else {
            QVERIFY(pty.isValid());
            device = pty.devicePath();
            if (kind == u"busy"_s) {
                holder.setPortName(device);
                QVERIFY2(holder.open(QIODevice::ReadWrite), qPrintable(holder.errorString()));
            } else {
                if (::getuid() == 0)
                    QSKIP("root may open any device");
                QVERIFY(QFile::setPermissions(device, {}));
            }
        }
        Rig r;

        const QString problem = r.open(device);

        QVERIFY(r.link.TdaError());
        QVERIFY2(problem.startsWith(device + begins), qPrintable(problem));
        if (remedy.isEmpty())
            QVERIFY2(!problem.contains(u"Abhilfe"_s), qPrintable(problem));
        else
            QVERIFY2(problem.contains(remedy), qPrintable(problem));
        if (kind == u"busy"_s) {
            QVERIFY2(problem.contains(lockFileFor(device)), qPrintable(problem));
            QVERIFY2(problem.contains(u"von Prozess "_s +
                                      QString::number(QCoreApplication::applicationPid())),
                     qPrintable(problem));
        }
        // No box here: the job that needed the line tells the user.
        QVERIFY(r.messages.entries().isEmpty());
    }

    // A line that opens leaves no problem behind, also after one that failed.
    void openLineClearsTheProblem()
    {
        linktest::PtyPair pty;
        QVERIFY(pty.isValid());
        Rig r;
        QVERIFY(!r.open(m_dir.filePath(u"ttyNONE"_s)).isEmpty());

        QCOMPARE(r.open(pty.devicePath()), QString());
        QVERIFY(!r.link.TdaError());
    }

    // Discovery finding no adapter is no failure of the open (the first
    // command then waits in vain), but the user learns why.
    void noAdapterFound()
    {
        Rig r;
        r.link.setPortLister([] { return QList<PortInfo>{}; });
        r.link.OpenRs232();
        QVERIFY(!r.link.TdaError());
        QCOMPARE(r.link.openProblem(), describeNoAdapter());
        QVERIFY(describeNoAdapter().contains(u"10C4:8310 oder 10C4:830F"_s));
    }

    // Over Bluetooth LE there is no serial port to talk about.
    void nothingWhileBluetoothIsSelected()
    {
        Rig r;
        QVERIFY(!r.open(m_dir.filePath(u"ttyNONE"_s)).isEmpty());
        r.link.setBleSelected(true);
        QCOMPARE(r.link.openProblem(), QString());
    }
};

FLUXPORT_TEST_MAIN(TestPortProblem)
#include "tst_port_problem.moc"
