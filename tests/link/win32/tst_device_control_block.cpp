// The device control block the Windows serial driver gets: every field and
// every flag bit for the line settings the link uses and for each
// handshake, the XON/XOFF limits from the queue size, what switching RTS
// and DTR changes, and how long a write may take.
#include "link/win32/DeviceControlBlock.h"
#include "support/TestMain.h"

using namespace fluxport::link;

class TestDeviceControlBlock : public QObject
{
    Q_OBJECT
private slots:
    void instrumentLine_data();
    void instrumentLine();
    void flagsOfEachHandshake_data();
    void flagsOfEachHandshake();
    void parityAndBinaryMode();
    void codesAreCutToTheirLowByte();
    void limitsFollowTheQueueSize();
    void modemLinesSwitchOnlyTheirField();
    void writeTimeLimit_data();
    void writeTimeLimit();
};

void TestDeviceControlBlock::instrumentLine_data()
{
    QTest::addColumn<qint32>("baud");
    QTest::newRow("NX41 generation") << 115200;
    QTest::newRow("older generation") << 9600;
}

void TestDeviceControlBlock::instrumentLine()
{
    QFETCH(qint32, baud);
    LineSettings settings;
    settings.baud = baud;
    const DeviceControlBlock block = deviceControlBlock(settings, 2048, true);

    DeviceControlBlock expected;
    expected.baudRate = static_cast<quint32>(baud);
    expected.byteSize = 8;
    expected.parity = 0;
    expected.stopBits = 0;
    expected.xonLim = 512;
    expected.xoffLim = 1536;
    expected.xonChar = 0x11;
    expected.xoffChar = 0x13;
    expected.errorChar = 0x3F;
    expected.eofChar = 0x1A;
    expected.evtChar = 0;
    // Binary, nothing else: no parity check, no flow control, DTR and RTS off.
    expected.flags = 0x0001;
    QCOMPARE(block, expected);
}

void TestDeviceControlBlock::flagsOfEachHandshake_data()
{
    QTest::addColumn<THandshake>("handShake");
    QTest::addColumn<quint32>("flags");
    QTest::newRow("none") << THandshake::none << quint32{0x0001};
    // Output flow by XON/XOFF (bit 8) and input flow (bit 9).
    QTest::newRow("XON/XOFF") << THandshake::XOnXOff << quint32{0x0301};
    // CTS output flow (bit 2), RTS control 2 = handshake (bits 12-13).
    QTest::newRow("CTS/RTS") << THandshake::CTSRTS << quint32{0x2005};
    // DSR output flow (bit 3), DTR control 2 (bits 4-5), DSR sensitivity (bit 6).
    QTest::newRow("DSR/DTR") << THandshake::DSRDTR << quint32{0x0069};
}

void TestDeviceControlBlock::flagsOfEachHandshake()
{
    QFETCH(THandshake, handShake);
    QFETCH(quint32, flags);
    LineSettings settings;
    settings.handShake = handShake;
    QCOMPARE(deviceControlBlock(settings, 2048, true).flags, flags);
}

void TestDeviceControlBlock::parityAndBinaryMode()
{
    LineSettings settings;
    settings.parity = 2;
    const DeviceControlBlock even = deviceControlBlock(settings, 2048, true);
    QCOMPARE(even.parity, quint8{2});
    QCOMPARE(even.flags, quint32{0x0003});

    // Not binary: the driver replaces characters with parity errors by '?'
    // (bit 10); the binary bit stays set all the same.
    settings.parity = 0;
    QCOMPARE(deviceControlBlock(settings, 2048, false).flags, quint32{0x0401});
}

void TestDeviceControlBlock::codesAreCutToTheirLowByte()
{
    LineSettings settings;
    settings.bitPerByte = 0x0107;
    settings.stopBit = 0x0202;
    settings.parity = 0x0100;
    const DeviceControlBlock block = deviceControlBlock(settings, 2048, true);
    QCOMPARE(block.byteSize, quint8{7});
    QCOMPARE(block.stopBits, quint8{2});
    QCOMPARE(block.parity, quint8{0});
    // Parity checking looks at the whole code, not at its low byte.
    QCOMPARE(block.flags & dcb::parityCheck, dcb::parityCheck);
}

void TestDeviceControlBlock::limitsFollowTheQueueSize()
{
    const LineSettings settings;
    const DeviceControlBlock small = deviceControlBlock(settings, 1023, true);
    QCOMPARE(small.xonLim, quint16{255});
    QCOMPARE(small.xoffLim, quint16{768});
    // 16-bit fields: a larger queue wraps, as it always has.
    const DeviceControlBlock large = deviceControlBlock(settings, 0x40000, true);
    QCOMPARE(large.xonLim, quint16{0});
    QCOMPARE(large.xoffLim, quint16{0});
}

void TestDeviceControlBlock::modemLinesSwitchOnlyTheirField()
{
    quint32 flags = 0x0001;
    flags = withModemLine(flags, dcb::DTR_flag, true);
    QCOMPARE(flags, quint32{0x0011});
    flags = withModemLine(flags, dcb::RTS_flag, true);
    QCOMPARE(flags, quint32{0x1011});
    flags = withModemLine(flags, dcb::DTR_flag, false);
    QCOMPARE(flags, quint32{0x1001});
    // Clearing "line on" leaves a handshake setting of the field alone.
    QCOMPARE(withModemLine(0x2005, dcb::RTS_flag, false), quint32{0x2005});
    QCOMPARE(withModemLine(0x2005, dcb::RTS_flag, true), quint32{0x3005});
}

void TestDeviceControlBlock::writeTimeLimit_data()
{
    QTest::addColumn<quint32>("baud");
    QTest::addColumn<quint8>("byteSize");
    QTest::addColumn<quint8>("parity");
    QTest::addColumn<quint8>("stopBits");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<quint32>("limitMs");
    // Twice the wire time, rounded up to the millisecond, plus 1000 ms.
    // "R001" and CR, 10 bits each: 5.2 ms at 9600 bit/s.
    QTest::newRow("command, 9600 8N1")
        << 9600u << quint8{8} << quint8{0} << quint8{0} << qint64{5} << 1011u;
    // 0.43 ms at 115200 bit/s.
    QTest::newRow("command, 115200 8N1")
        << 115200u << quint8{8} << quint8{0} << quint8{0} << qint64{5} << 1001u;
    // 12 bits a character: 1250 ms.
    QTest::newRow("record, 9600 8E2")
        << 9600u << quint8{8} << quint8{2} << quint8{0x02} << qint64{1000} << 3500u;
    // 10.5 bits a character: 1093.75 ms.
    QTest::newRow("record, 9600 7O1.5")
        << 9600u << quint8{7} << quint8{1} << quint8{1} << qint64{1000} << 3188u;
    QTest::newRow("nothing") << 9600u << quint8{8} << quint8{0} << quint8{0} << qint64{0} << 1000u;
    // A block never applied: taken as 9600 bit/s, 8 data bits.
    QTest::newRow("no speed, no size")
        << 0u << quint8{0} << quint8{0} << quint8{0} << qint64{5} << 1011u;
    // Capped at a day instead of overflowing.
    QTest::newRow("absurd size") << 110u << quint8{8} << quint8{0} << quint8{0} << (qint64{1} << 50)
                                 << 86400000u;
}

void TestDeviceControlBlock::writeTimeLimit()
{
    QFETCH(quint32, baud);
    QFETCH(quint8, byteSize);
    QFETCH(quint8, parity);
    QFETCH(quint8, stopBits);
    QFETCH(qint64, bytes);
    QFETCH(quint32, limitMs);
    DeviceControlBlock block;
    block.baudRate = baud;
    block.byteSize = byteSize;
    block.parity = parity;
    block.stopBits = stopBits;
    QCOMPARE(writeTimeLimitMs(bytes, block), limitMs);
}

FLUXPORT_TEST_MAIN(TestDeviceControlBlock)
#include "tst_device_control_block.moc"
