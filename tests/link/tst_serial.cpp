// TSerial on a real terminal device (a pseudo-terminal whose far end the
// test plays): the line settings that reach the terminal, exclusive open,
// the bytes on the line, what a closed port does, and a hang-up.
#include "PtyPair.h"
#include "link/QtLineSettings.h"
#include "link/TSerial.h"
#include "support/TestMain.h"

#include <QSerialPort>

using namespace fluxport::link;
using namespace fluxport::linktest;

namespace {
// Sets path and speed, opens, and runs Init only if the open succeeded. Success also needs
// ComOpen, so an Init that reports no error but leaves the port closed still counts as failure.
bool openAndInit(TSerial& port, const QString& path, qint32 baud = 115200)
{
    port.PortName = path;
    port.Baud = baud;
    port.Open();
    if (port.Error)
        return false;
    port.Init();
    return !port.Error && port.ComOpen;
}
} // namespace

class TestSerial : public QObject
{
    Q_OBJECT
private slots:
    void lineSettingsReachTheTerminal_data();
    void lineSettingsReachTheTerminal();
    void lineSettingCodes();
    void openIsExclusive();
    void openWhileOpenFails();
    void openOfMissingDevice();
    void closedPortTouchesNothing();
    void bytesOnTheLine();
    void readsOnlyWhatIsQueued();
    void modemLinesOfATerminal();
    void devicePathFromPortNumber();
    void hangUpClosesThePortOnce();
};

// Columns: the TSerial settings going in (speed, data bits, parity code, stop code, handshake) and
// the termios values expected on the terminal afterwards.
void TestSerial::lineSettingsReachTheTerminal_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stop");
    QTest::addColumn<THandshake>("handShake");
    QTest::addColumn<uint>("speed");
    QTest::addColumn<uint>("size");
    QTest::addColumn<bool>("parenb");
    QTest::addColumn<bool>("parodd");
    QTest::addColumn<bool>("cmspar");
    QTest::addColumn<bool>("cstopb");
    QTest::addColumn<bool>("crtscts");
    QTest::addColumn<bool>("xonxoff");

    // A pseudo-terminal always carries 8 data bits without parity; those
    // settings are covered by lineSettingCodes.
    QTest::newRow("NX41 line: 115200 8N1")
        << 115200 << 8 << 0 << 0 << THandshake::none << uint(B115200) << uint(CS8) << false << false
        << false << false << false << false;
    QTest::newRow("older line: 9600 8N1")
        << 9600 << 8 << 0 << 0 << THandshake::none << uint(B9600) << uint(CS8) << false << false
        << false << false << false << false;
    // Stop code 2 is expected to set CSTOPB. XOnXOff is expected to set both IXON and IXOFF and no
    // hardware flow control.
    QTest::newRow("8N2 XON/XOFF") << 19200 << 8 << 0 << 2 << THandshake::XOnXOff << uint(B19200)
                                  << uint(CS8) << false << false << false << true << false << true;
    // RTS/CTS is expected to set CRTSCTS and leave the software flow flags clear.
    QTest::newRow("8N1 RTS/CTS") << 38400 << 8 << 0 << 0 << THandshake::CTSRTS << uint(B38400)
                                 << uint(CS8) << false << false << false << false << true << false;
}

void TestSerial::lineSettingsReachTheTerminal()
{
    QFETCH(int, baud);
    QFETCH(int, bits);
    QFETCH(int, parity);
    QFETCH(int, stop);
    QFETCH(THandshake, handShake);
    QFETCH(uint, speed);
    QFETCH(uint, size);
    QFETCH(bool, parenb);
    QFETCH(bool, parodd);
    QFETCH(bool, cmspar);
    QFETCH(bool, cstopb);
    QFETCH(bool, crtscts);
    QFETCH(bool, xonxoff);

    PtyPair pty;
    QVERIFY(pty.isValid());
    TSerial port;
    port.BitPerByte = static_cast<quint16>(bits);
    port.Paritybit = static_cast<quint16>(parity);
    port.StopBit = static_cast<quint16>(stop);
    port.HandShake = handShake;
    QVERIFY(openAndInit(port, pty.devicePath(), baud));

    // Reads the terminal's settings, so the checks see what reached the terminal rather than what
    // TSerial holds.
    const termios t = pty.settings();
    QCOMPARE(uint(cfgetospeed(&t)), speed);
    QCOMPARE(uint(cfgetispeed(&t)), speed);
    QCOMPARE(uint(t.c_cflag & CSIZE), size);
    QCOMPARE(bool(t.c_cflag & PARENB), parenb);
    QCOMPARE(bool(t.c_cflag & PARODD), parodd);
    QCOMPARE(bool(t.c_cflag & CMSPAR), cmspar);
    QCOMPARE(bool(t.c_cflag & CSTOPB), cstopb);
    QCOMPARE(bool(t.c_cflag & CRTSCTS), crtscts);
    QCOMPARE(bool(t.c_iflag & IXON), xonxoff);
    QCOMPARE(bool(t.c_iflag & IXOFF), xonxoff);
    // Binary: no translation of carriage returns or line feeds either way.
    QVERIFY(!(t.c_iflag & (ICRNL | INLCR | IGNCR)));
    QVERIFY(!(t.c_oflag & OPOST));
    QVERIFY(!(t.c_lflag & (ICANON | ECHO)));
}

// Each setting code maps to a QSerialPort value. A code with no mapping gives an empty optional,
// for example 4 or 9 data bits, parity 5, stop code 3 or DSR/DTR.
void TestSerial::lineSettingCodes()
{
    QCOMPARE(dataBitsFor(5), std::optional(QSerialPort::Data5));
    QCOMPARE(dataBitsFor(7), std::optional(QSerialPort::Data7));
    QCOMPARE(dataBitsFor(8), std::optional(QSerialPort::Data8));
    QCOMPARE(dataBitsFor(4), std::optional<QSerialPort::DataBits>());
    QCOMPARE(dataBitsFor(9), std::optional<QSerialPort::DataBits>());

    QCOMPARE(parityFor(0), std::optional(QSerialPort::NoParity));
    QCOMPARE(parityFor(1), std::optional(QSerialPort::OddParity));
    QCOMPARE(parityFor(2), std::optional(QSerialPort::EvenParity));
    QCOMPARE(parityFor(3), std::optional(QSerialPort::MarkParity));
    QCOMPARE(parityFor(4), std::optional(QSerialPort::SpaceParity));
    QCOMPARE(parityFor(5), std::optional<QSerialPort::Parity>());

    QCOMPARE(stopBitsFor(0), std::optional(QSerialPort::OneStop));
    QCOMPARE(stopBitsFor(1), std::optional(QSerialPort::OneAndHalfStop));
    QCOMPARE(stopBitsFor(2), std::optional(QSerialPort::TwoStop));
    QCOMPARE(stopBitsFor(3), std::optional<QSerialPort::StopBits>());

    QCOMPARE(flowControlFor(THandshake::none), std::optional(QSerialPort::NoFlowControl));
    QCOMPARE(flowControlFor(THandshake::XOnXOff), std::optional(QSerialPort::SoftwareControl));
    QCOMPARE(flowControlFor(THandshake::CTSRTS), std::optional(QSerialPort::HardwareControl));
    QCOMPARE(flowControlFor(THandshake::DSRDTR), std::optional<QSerialPort::FlowControl>());
}

// While the first TSerial holds the terminal, the second is reported unavailable and its open
// fails with a zero handle and an error text. Once the first closes, the same object opens.
void TestSerial::openIsExclusive()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    TSerial first;
    QVERIFY(openAndInit(first, pty.devicePath()));
    TSerial second;
    second.PortName = pty.devicePath();
    QVERIFY(!second.Avail());
    second.Open();
    QVERIFY(second.Error);
    QCOMPARE(second.ComHandle, quintptr(0));
    QVERIFY(!second.errorString().isEmpty());

    first.Close();
    QVERIFY(second.Avail());
    second.Open();
    QVERIFY(!second.Error);
    QVERIFY(second.ComHandle != 0);
}

// Opening an open port reports an error but keeps the port open, with the same handle and device.
// The terminal stays at 115200 although Baud was changed to 9600.
void TestSerial::openWhileOpenFails()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    TSerial port;
    QVERIFY(openAndInit(port, pty.devicePath()));
    const quintptr handle = port.ComHandle;
    QIODevice* device = port.device();
    port.Baud = 9600;
    port.Open();
    QVERIFY(port.Error);
    QVERIFY(port.ComOpen);
    QCOMPARE(port.ComHandle, handle);
    QCOMPARE(port.device(), device);
    QCOMPARE(uint(cfgetospeed(&static_cast<const termios&>(pty.settings()))), uint(B115200));
}

// A missing device is neither present nor available. The open fails with a zero handle,
// LastInQueue is 2048 after it, and a later Init keeps the error and does not open.
void TestSerial::openOfMissingDevice()
{
    TSerial port;
    port.PortName = QStringLiteral("/dev/fluxport-no-such-port");
    QVERIFY(!port.Exists());
    QVERIFY(!port.Avail());
    port.Open();
    QVERIFY(port.Error);
    QCOMPARE(port.ComHandle, quintptr(0));
    QCOMPARE(port.LastInQueue, quint32(2048));
    port.Init();
    QVERIFY(port.Error);
    QVERIFY(!port.ComOpen);
}

// With no device, reads return zero and leave the buffer untouched. Writes and modem-line calls
// leave Error as it was, whether it was set or clear.
void TestSerial::closedPortTouchesNothing()
{
    TSerial port;
    char buffer[4] = {'x', 'x', 'x', 'x'};
    QCOMPARE(port.Receive(buffer, 4), quint32(0));
    QCOMPARE(buffer[0], 'x');
    QCOMPARE(port.GetReceiveBuffer(), quint32(0));
    QVERIFY(!port.DataAvail());
    QCOMPARE(port.GetByte(), quint8(0));
    QVERIFY(!port.GetCTS());
    port.Error = true;
    port.Transmitt("R001", 4);
    port.SetRts(true);
    port.SetDTR(true);
    QVERIFY(port.Error);
    port.Error = false;
    port.SendString(QStringLiteral("R001"));
    QVERIFY(!port.Error);
    QVERIFY(port.device() == nullptr);
    port.Close();
    QVERIFY(!port.ComOpen);
}

// The bytes are compared as one block after both strings and the final byte are sent.
void TestSerial::bytesOnTheLine()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    TSerial port;
    QVERIFY(openAndInit(port, pty.devicePath()));
    port.SendString(QStringLiteral("R001"));
    QVERIFY(!port.Error);
    port.SendString(QStringLiteral("W\u00E4\u20AC"));
    port.SendByte(0x0D);
    QVERIFY(!port.Error);
    const QByteArray expected("\x52\x30\x30\x31\x57\xE4\xAC\x0D");
    QByteArray received;
    // QTRY_COMPARE polls until the expression matches or times out. received keeps growing across
    // polls because the terminal may deliver the bytes in pieces.
    QTRY_COMPARE((received += pty.takeReceived()), expected);
    QVERIFY(!port.GetCTS());
}

// Three bytes are queued from the far end. GetByte takes one, Receive with room for eight returns
// only the two still queued, and an empty queue makes GetByte return 0.
void TestSerial::readsOnlyWhatIsQueued()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    TSerial port;
    QVERIFY(openAndInit(port, pty.devicePath()));
    pty.write("A\xE4\r");
    QTRY_COMPARE(port.GetReceiveBuffer(), quint32(3));
    QVERIFY(port.DataAvail());
    QCOMPARE(port.GetByte(), quint8('A'));
    char rest[8] = {};
    QCOMPARE(port.Receive(rest, sizeof rest), quint32(2));
    QCOMPARE(QByteArray(rest, 2), QByteArray("\xE4\r"));
    QCOMPARE(port.GetReceiveBuffer(), quint32(0));
    QCOMPARE(port.GetByte(), quint8(0));
}

void TestSerial::modemLinesOfATerminal()
{
    // A pseudo-terminal has no modem lines; switching them is no failure.
    PtyPair pty;
    QVERIFY(pty.isValid());
    TSerial port;
    QVERIFY(openAndInit(port, pty.devicePath()));
    port.SetDTR(true);
    QVERIFY(!port.Error);
    port.SetRts(true);
    QVERIFY(!port.Error);
    QVERIFY(port.ComOpen);
}

// A set PortName wins. Otherwise the path is "COM" plus ComPort, which gives "COM1" before ComPort
// is set.
void TestSerial::devicePathFromPortNumber()
{
    TSerial port;
    QCOMPARE(port.devicePath(), QStringLiteral("COM1"));
    port.ComPort = 12;
    QCOMPARE(port.devicePath(), QStringLiteral("COM12"));
    port.PortName = QStringLiteral("/dev/ttyUSB0");
    QCOMPARE(port.devicePath(), QStringLiteral("/dev/ttyUSB0"));
}

// After a hang-up the port notices that the line is lost, closes itself, drops its device and
// keeps an error text. The read or resource error must be reported exactly once.
void TestSerial::hangUpClosesThePortOnce()
{
    PtyPair pty;
    QVERIFY(pty.isValid());
    TSerial port;
    QVERIFY(openAndInit(port, pty.devicePath()));
    // The cast reaches the QSerialPort so its error signal can be counted. It is connected before
    // the hang-up so the first error is not missed.
    auto* serial = qobject_cast<QSerialPort*>(port.device());
    QVERIFY(serial);
    int lineErrors = 0;
    QObject::connect(serial, &QSerialPort::errorOccurred,
                     [&lineErrors](QSerialPort::SerialPortError error) {
                         if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)
                             ++lineErrors;
                     });

    pty.hangUp();
    QTRY_VERIFY(port.lineLost());
    QVERIFY(!port.ComOpen);
    QVERIFY(port.device() == nullptr);
    QVERIFY(!serial->isOpen());
    QVERIFY(!port.errorString().isEmpty());
    // Had the port stayed open the error would repeat endlessly.
    QTest::qWait(200);
    QCOMPARE(lineErrors, 1);
    QCOMPARE(port.GetReceiveBuffer(), quint32(0));
}

FLUXPORT_TEST_MAIN(TestSerial)
#include "tst_serial.moc"
