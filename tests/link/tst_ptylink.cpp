// The command transaction through a real terminal device: the link opens a
// pseudo-terminal by its path like an adapter's port, the test answers on
// the far end, and hangs up in the middle of an answer.
#include "PtyPair.h"
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/InstrumentLink.h"
#include "support/TestMain.h"

using namespace fluxport;
using namespace fluxport::link;
using namespace fluxport::linktest;
using Kind = common::RecordingMessageSink::Kind;

namespace {
// pty is declared first, so its device path exists when the constructor opens it, and it is
// destroyed after the link.
struct Rig
{
    PtyPair pty;
    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    InstrumentLink link{messages, log};

    // The override points the link at the pseudo-terminal with the given protocol. The line is
    // opened here, so each test starts on an open port.
    explicit Rig(Protocol protocol = Protocol::nx41)
    {
        link.setPortOverride(PortOverride{pty.devicePath(), protocol});
        link.OpenRs232();
    }
};
} // namespace

class TestPtyLink : public QObject
{
    Q_OBJECT
private slots:
    void transactions_data();
    void transactions();
    void hangUpMidAnswer();
};

// The protocol decides the line speed the link sets and the nx41 flag: nx41 runs at 115200, legacy
// at 9600.
void TestPtyLink::transactions_data()
{
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<uint>("speed");
    QTest::addColumn<bool>("nx41");
    QTest::newRow("nx41") << Protocol::nx41 << uint(B115200) << true;
    QTest::newRow("legacy") << Protocol::legacy << uint(B9600) << false;
}

void TestPtyLink::transactions()
{
    QFETCH(Protocol, protocol);
    QFETCH(uint, speed);
    QFETCH(bool, nx41);
    Rig rig(protocol);
    QVERIFY(rig.pty.isValid());
    QVERIFY(rig.link.Rs232().ComOpen);
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.link.flag_nx41_modus(), nx41);
    // The settings read back from the terminal show the speed the link applied.
    const termios t = rig.pty.settings();
    QCOMPARE(uint(cfgetospeed(&t)), speed);

    // Byte 0xE4 arrives as ä, and the command "Wä" goes out as that single byte, as the wire check
    // below shows.
    rig.pty.queueReply("NX41 2.10\r");
    rig.pty.queueReply("M\xE4rz\rNEXT\r");
    rig.link.Tda(QStringLiteral("R001"));
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.link.Answer(), QStringLiteral("NX41 2.10"));

    rig.link.Tda(QStringLiteral("W\u00E4"));
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.link.Answer(), QStringLiteral("M\u00E4rz"));

    // The second line of that answer waits for the next transaction.
    rig.link.Tda(QStringLiteral("R007"));
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.link.Answer(), QStringLiteral("NEXT"));

    QByteArray wire;
    // takeReceived returns only bytes not yet taken. They are gathered while polling until all
    // three commands, each ending in a carriage return, have arrived.
    QTRY_COMPARE((wire += rig.pty.takeReceived()), QByteArray("R001\rW\xE4\rR007\r"));
    QVERIFY(rig.messages.entries().isEmpty());

    rig.link.CloseRs232();
    QVERIFY(!rig.link.Rs232().ComOpen);
    QVERIFY(rig.link.Rs232().Avail());
}

void TestPtyLink::hangUpMidAnswer()
{
    Rig rig;
    QVERIFY(rig.pty.isValid());
    QVERIFY(rig.link.Rs232().ComOpen);
    // Only "PAR", without a terminator, is sent before the far end hangs up.
    rig.pty.queueReply("PAR", true);
    rig.link.Tda(QStringLiteral("R302"));

    QVERIFY(rig.link.TdaError());
    QCOMPARE(rig.messages.texts(Kind::Info),
             QStringList{QStringLiteral("Keine Antwort vom Messgerät")});
    QVERIFY(rig.link.Rs232().lineLost());
    QVERIFY(!rig.link.Rs232().ComOpen);
    QVERIFY(rig.link.Rs232().device() == nullptr);
    QVERIFY(rig.log.lines().last().startsWith(QStringLiteral("disconnect: ")));

    // With the line lost, the next transaction fails without a second box: the sink still holds
    // only the first entry.
    rig.link.Tda(QStringLiteral("R001"));
    QVERIFY(rig.link.TdaError());
    QVERIFY(rig.link.Answer().isEmpty());
    QCOMPARE(rig.messages.entries().size(), 1);
}

FLUXPORT_TEST_MAIN(TestPtyLink)
#include "tst_ptylink.moc"
