// Choosing the line: the adapter found by its USB identity (8310 before
// 830F, serial number "0001"), the speed and command family that come with
// it, a line named by the user, and what each failure leaves behind.
#include "PtyPair.h"
#include "ScriptedDevice.h"
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/InstrumentLink.h"
#include "link/PortListing.h"
#include "support/TestMain.h"

#include <QProcessEnvironment>

using namespace fluxport;
using namespace fluxport::link;
using namespace fluxport::linktest;
using Kind = common::RecordingMessageSink::Kind;

// Registers PortInfo with Qt's meta-type system so that QList<PortInfo> can serve as a column type
// in the _data tables below.
Q_DECLARE_METATYPE(fluxport::link::PortInfo)

namespace {

// Builds a PortInfo as a port listing would report a USB adapter. The port name is the text after
// the last slash of location, so kUsb0 gives "ttyUSB0". Serial number and vendor default to the
// values that GetPortNum is asked for in getPortNum, so each row spells out only what it varies.
PortInfo adapter(const QString& location, quint16 productId,
                 const QString& serial = QStringLiteral("0001"), quint16 vendorId = 0x10C4)
{
    PortInfo port;
    // An empty location leaves both the name and the system location empty, which is what the "no
    // device path" row builds on.
    port.portName = location.section(u'/', -1);
    port.systemLocation = location;
    port.vendorId = vendorId;
    port.productId = productId;
    port.serialNumber = serial;
    return port;
}

// A port with no USB ids and no serial number, as a built-in serial port or a listing without udev
// data would give. No row expects the search to pick one.
PortInfo plainPort(const QString& location)
{
    PortInfo port;
    port.portName = location.section(u'/', -1);
    port.systemLocation = location;
    return port;
}

const QString kUsb0 = QStringLiteral("/dev/ttyUSB0");
const QString kUsb1 = QStringLiteral("/dev/ttyUSB1");

// Wires an InstrumentLink to recording fakes. messages collects what the user would be shown, log
// collects diagnostic lines, devices hands out scripted devices and records every name it was
// asked to open, and ports is what the link sees when it lists ports.
struct Rig
{
    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    ScriptedDeviceFactory devices;
    // Declared after messages and log: members are built in declaration order, so both exist
    // before the link that takes them. Moving it above them would hand it unbuilt members.
    InstrumentLink link{messages, log};
    QList<PortInfo> ports;
    // Counts the link's requests for a listing. Rows use it to show that a named line or a BLE
    // selection skips the search, and that a second open does not list again.
    int listings = 0;

    Rig()
    {
        // Replaces real devices with scripted ones so that no hardware is touched.
        link.setDeviceFactory(devices.factory());
        // The lambda returns ports at call time, so a test may fill rig.ports after building the
        // Rig as long as it does so before OpenRs232.
        link.setPortLister([this] {
            ++listings;
            return ports;
        });
    }
};

} // namespace

class TestSelection : public QObject
{
    Q_OBJECT
private slots:
    void getPortNum_data();
    void getPortNum();
    void discovery_data();
    void discovery();
    void noAdapterRunsIntoTheTimeOut();
    void initErrorStopsTheSearch_data();
    void initErrorStopsTheSearch();
    void openWhileOpenOnlyClearsTheLatch();
    void portOverride_data();
    void portOverride();
    void overrideThatCannotBeOpened();
    void closeReleasesThePort();
    void bleSelectedLeavesTheSerialPortAlone();
    void overrideFromEnvironment_data();
    void overrideFromEnvironment();
    void protocolNames();
    void chosenPort_data();
    void chosenPort();
    void usbSearchChoice_data();
    void usbSearchChoice();
    void portRows();
};

// Each row gives the vendor and product id as hex text, the listed ports, and the location
// GetPortNum should return, or an empty string when nothing matches.
void TestSelection::getPortNum_data()
{
    QTest::addColumn<QString>("vid");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<QList<PortInfo>>("ports");
    QTest::addColumn<QString>("expected");

    const QString v = QStringLiteral("10C4");
    QTest::newRow("match") << v << QStringLiteral("8310")
                           << QList<PortInfo>{plainPort(kUsb1), adapter(kUsb0, 0x8310)} << kUsb0;
    QTest::newRow("ids in lower case") << QStringLiteral("10c4") << QStringLiteral("830f")
                                       << QList<PortInfo>{adapter(kUsb1, 0x830F)} << kUsb1;
    // Both ports match. The expected kUsb1 shows that list order decides, not the device name.
    QTest::newRow("first of two in list order")
        << v << QStringLiteral("8310")
        << QList<PortInfo>{adapter(kUsb1, 0x8310), adapter(kUsb0, 0x8310)} << kUsb1;
    QTest::newRow("other product id")
        << v << QStringLiteral("8310") << QList<PortInfo>{adapter(kUsb0, 0x830F)} << QString();
    QTest::newRow("other serial number")
        << v << QStringLiteral("8310")
        << QList<PortInfo>{adapter(kUsb0, 0x8310, QStringLiteral("0002"))} << QString();
    // An empty serial number does not match "0001"; a missing one is no wildcard.
    QTest::newRow("no serial number")
        << v << QStringLiteral("8310") << QList<PortInfo>{adapter(kUsb0, 0x8310, QString())}
        << QString();
    QTest::newRow("other vendor") << v << QStringLiteral("8310")
                                  << QList<PortInfo>{adapter(kUsb0, 0x8310, QStringLiteral("0001"),
                                                             0x10C5)}
                                  << QString();
    // Without ids the port cannot match, even though its path is that of an adapter.
    QTest::newRow("no ids (no udev)")
        << v << QStringLiteral("8310") << QList<PortInfo>{plainPort(kUsb0)} << QString();
    // Matching ids on an entry with no system location still yield no result.
    QTest::newRow("no device path")
        << v << QStringLiteral("8310") << QList<PortInfo>{adapter(QString(), 0x8310)} << QString();
    // G is not a hex digit, so even a port with matching ids is expected to yield no location.
    QTest::newRow("id not hex") << QStringLiteral("10G4") << QStringLiteral("8310")
                                << QList<PortInfo>{adapter(kUsb0, 0x8310)} << QString();
    QTest::newRow("empty list") << v << QStringLiteral("8310") << QList<PortInfo>{} << QString();
}

void TestSelection::getPortNum()
{
    QFETCH(QString, vid);
    QFETCH(QString, pid);
    QFETCH(QList<PortInfo>, ports);
    QFETCH(QString, expected);
    // The serial number is fixed here, so the rows vary only the ids and the ports.
    QCOMPARE(GetPortNum(vid, pid, QStringLiteral("0001"), ports), expected);
}

// Columns: the listed ports, device names whose open is refused, the names expected to be
// requested in that order, and the link's resulting comport, speed, command family, open state and
// error latch.
void TestSelection::discovery_data()
{
    QTest::addColumn<QList<PortInfo>>("ports");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("comport");
    QTest::addColumn<int>("baud");
    QTest::addColumn<bool>("nx41");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<bool>("tdaError");

    // 830F is listed first, yet 8310 is chosen: the product id ranks above list order. With it
    // come 115200 and the nx41 family.
    QTest::newRow("both identities: only the 115200 adapter")
        << QList<PortInfo>{adapter(kUsb1, 0x830F), adapter(kUsb0, 0x8310)} << QStringList()
        << QStringList{kUsb0} << kUsb0 << 115200 << true << true << false;
    // An 830F adapter alone gives 9600 and the older family. The plain ttyS0 before it is passed
    // over.
    QTest::newRow("only 830F") << QList<PortInfo>{plainPort(QStringLiteral("/dev/ttyS0")),
                                                  adapter(kUsb1, 0x830F)}
                               << QStringList() << QStringList{kUsb1} << kUsb1 << 9600 << false
                               << true << false;
    // Nothing found: nothing is opened and the latch stays clear. The failure shows only at the
    // first command, as noAdapterRunsIntoTheTimeOut checks.
    QTest::newRow("none") << QList<PortInfo>{} << QStringList() << QStringList() << QString()
                          << 9600 << false << false << false;
    QTest::newRow("wrong serial number")
        << QList<PortInfo>{adapter(kUsb0, 0x8310, QStringLiteral("0002")),
                           adapter(kUsb1, 0x830F, QStringLiteral("1000"))}
        << QStringList() << QStringList() << QString() << 9600 << false << false << false;
    // A refused 8310 falls back to the 830F. Both names are requested in that order, and the speed
    // ends at the 830F's 9600.
    QTest::newRow("8310 cannot be opened: 830F is tried")
        << QList<PortInfo>{adapter(kUsb0, 0x8310), adapter(kUsb1, 0x830F)} << QStringList{kUsb0}
        << QStringList{kUsb0, kUsb1} << kUsb1 << 9600 << false << true << false;
    // Without a fallback, the speed is left at the 8310's 115200. The nx41 mode stays off and the
    // latch is set.
    QTest::newRow("8310 cannot be opened and no 830F")
        << QList<PortInfo>{adapter(kUsb0, 0x8310)} << QStringList{kUsb0} << QStringList{kUsb0}
        << QString() << 115200 << false << false << true;
}

void TestSelection::discovery()
{
    QFETCH(QList<PortInfo>, ports);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, opened);
    QFETCH(QString, comport);
    QFETCH(int, baud);
    QFETCH(bool, nx41);
    QFETCH(bool, portOpen);
    QFETCH(bool, tdaError);

    Rig rig;
    rig.ports = ports;
    for (const QString& name : refused)
        rig.devices.refuseOpenOf(name);
    rig.link.OpenRs232();

    // Exactly one listing per open, including the fallback rows.
    QCOMPARE(rig.listings, 1);
    QCOMPARE(rig.devices.requestedNames(), opened);
    QCOMPARE(rig.link.comport(), comport);
    QCOMPARE(rig.link.Rs232().Baud, baud);
    QCOMPARE(rig.link.flag_nx41_modus(), nx41);
    QCOMPARE(rig.link.Rs232().ComOpen, portOpen);
    // In every row the USB connection type follows the open state.
    QCOMPARE(rig.link.verbindungsTypUSB(), portOpen);
    QCOMPARE(rig.link.TdaError(), tdaError);
    if (portOpen)
        QCOMPARE(rig.link.Rs232().PortName, comport);
    // No row produces a user message. Failures here show only through the latch.
    QVERIFY(rig.messages.entries().isEmpty());
}

// With no adapter, the open leaves the latch clear. The first Tda then sets it and posts the info
// message, and no device is ever requested.
void TestSelection::noAdapterRunsIntoTheTimeOut()
{
    Rig rig;
    rig.link.OpenRs232();
    QVERIFY(!rig.link.TdaError());
    rig.link.Tda(QStringLiteral("R001"));
    QVERIFY(rig.link.TdaError());
    QCOMPARE(rig.messages.texts(Kind::Info),
             QStringList{QStringLiteral("Keine Antwort vom Messgerät")});
    QVERIFY(rig.devices.requestedNames().isEmpty());
}

// field picks which TSerial setting to spoil: 0 is handshake, 1 the stop-bit code, 2 the parity
// code, 3 the data bits. Each value is one the open is expected to turn down with "Init Error".
void TestSelection::initErrorStopsTheSearch_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("value");
    QTest::newRow("DSR/DTR handshake") << 0 << int(THandshake::DSRDTR);
    QTest::newRow("unknown stop-bit code") << 1 << 3;
    QTest::newRow("unknown parity code") << 2 << 7;
    QTest::newRow("9 data bits") << 3 << 9;
    // Refused by the terminal itself: a pseudo-terminal carries 8 data bits.
    QTest::newRow("7 data bits") << 3 << 7;
}

void TestSelection::initErrorStopsTheSearch()
{
    QFETCH(int, field);
    QFETCH(int, value);
    // A real pseudo-terminal is used so that the failure comes from TSerial's own Init on a real
    // terminal, not from a scripted device.
    PtyPair pty;
    QVERIFY(pty.isValid());

    Rig rig;
    QStringList asked;
    // The factory records each name and returns a real serial device. The check on asked then
    // shows that the search stops at the first Init failure instead of moving on to kUsb1.
    rig.link.setDeviceFactory([&asked](const QString& name) {
        asked.append(name);
        return TSerial::serialPortDevice(name);
    });
    // The 8310 entry points at the pseudo-terminal. The 830F on kUsb1 is the fallback the search
    // must not reach after an Init failure.
    rig.ports = {adapter(pty.devicePath(), 0x8310), adapter(kUsb1, 0x830F)};
    // A reference to the link's own TSerial, so settings written here are the ones OpenRs232 uses,
    // and the checks after it see the link's state.
    TSerial& port = rig.link.Rs232();
    switch (field) {
    case 0:
        port.HandShake = static_cast<THandshake>(value);
        break;
    case 1:
        port.StopBit = static_cast<quint16>(value);
        break;
    case 2:
        port.Paritybit = static_cast<quint16>(value);
        break;
    default:
        port.BitPerByte = static_cast<quint16>(value);
        break;
    }
    rig.link.OpenRs232();

    // Exactly one message, of the error kind, and nothing else is posted.
    QCOMPARE(rig.messages.texts(Kind::Error), QStringList{QStringLiteral("Init Error")});
    QCOMPARE(rig.messages.entries().size(), 1);
    QVERIFY(rig.link.TdaError());
    QVERIFY(!port.ComOpen);
    QVERIFY(port.Error);
    QCOMPARE(asked, QStringList{pty.devicePath()});
    QVERIFY(!rig.link.flag_nx41_modus());
    QVERIFY(!rig.link.verbindungsTypUSB());
    // The refused port is not kept: it can be opened again at once.
    QVERIFY(port.Avail());
}

// A second open while the port is open clears the latch and nothing else. There is no new listing,
// the device object stays the same, and the nx41 flag keeps the value the test gave it.
void TestSelection::openWhileOpenOnlyClearsTheLatch()
{
    Rig rig;
    rig.ports = {adapter(kUsb0, 0x8310)};
    rig.link.OpenRs232();
    QVERIFY(rig.link.Rs232().ComOpen);
    ScriptedDevice* device = rig.devices.current();
    // Both flags are set by hand so that the second open's effect on each can be seen.
    rig.link.setTdaError(true);
    rig.link.set_flag_nx41_modus(false);

    rig.link.OpenRs232();
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.devices.requestedNames(), QStringList{kUsb0});
    QCOMPARE(rig.devices.current(), device);
    QVERIFY(!rig.link.flag_nx41_modus());
    QCOMPARE(rig.listings, 1);
}

// Each row pairs the family given for a named line with the speed and nx41 mode the open should
// derive from it.
void TestSelection::portOverride_data()
{
    QTest::addColumn<Protocol>("protocol");
    QTest::addColumn<int>("baud");
    QTest::addColumn<bool>("nx41");
    QTest::newRow("nx41") << Protocol::nx41 << 115200 << true;
    QTest::newRow("legacy") << Protocol::legacy << 9600 << false;
}

void TestSelection::portOverride()
{
    QFETCH(Protocol, protocol);
    QFETCH(int, baud);
    QFETCH(bool, nx41);
    Rig rig;
    rig.ports = {adapter(kUsb0, 0x8310)};
    rig.link.setPortOverride(PortOverride{QStringLiteral("/dev/pts/7"), protocol});
    // The flag is first set to the opposite value, so the check below shows that the open sets it
    // from the protocol.
    rig.link.set_flag_nx41_modus(!nx41);
    rig.link.OpenRs232();

    // A named line skips the listing entirely, even though an adapter is in the list.
    QCOMPARE(rig.listings, 0);
    QCOMPARE(rig.devices.requestedNames(), QStringList{QStringLiteral("/dev/pts/7")});
    QCOMPARE(rig.link.Rs232().Baud, baud);
    QCOMPARE(rig.link.flag_nx41_modus(), nx41);
    QVERIFY(rig.link.Rs232().ComOpen);
    QVERIFY(!rig.link.TdaError());
    QCOMPARE(rig.link.comport(), QStringLiteral("/dev/pts/7"));
}

// A named line that cannot be opened sets the latch and leaves comport empty. The user gets no
// message; only the diagnostic log gets one line with the device name and the refusal's error
// text.
void TestSelection::overrideThatCannotBeOpened()
{
    Rig rig;
    rig.devices.refuseOpenOf(QStringLiteral("/dev/gone"));
    rig.link.setPortOverride(PortOverride{QStringLiteral("/dev/gone"), Protocol::nx41});
    rig.link.OpenRs232();
    QVERIFY(rig.link.TdaError());
    QVERIFY(!rig.link.Rs232().ComOpen);
    QVERIFY(rig.link.comport().isEmpty());
    QVERIFY(rig.messages.entries().isEmpty());
    QCOMPARE(rig.log.lines(),
             QStringList{QStringLiteral("open failed: /dev/gone: Permission denied")});
}

// Closing clears ComOpen and releases the scripted device, but ComHandle keeps the value it had
// while open.
void TestSelection::closeReleasesThePort()
{
    Rig rig;
    rig.link.setPortOverride(PortOverride{kUsb0, Protocol::nx41});
    rig.link.OpenRs232();
    QVERIFY(rig.link.Rs232().ComOpen);
    const quintptr handle = rig.link.Rs232().ComHandle;
    QVERIFY(handle != 0);
    rig.link.CloseRs232();
    QVERIFY(!rig.link.Rs232().ComOpen);
    QVERIFY(rig.devices.current() == nullptr);
    QCOMPARE(rig.link.Rs232().ComHandle, handle);
}

// With BLE selected, open, close and clear touch no serial port: there is no listing and no device
// request. The nx41 flag ends set although it was cleared before the calls.
void TestSelection::bleSelectedLeavesTheSerialPortAlone()
{
    Rig rig;
    rig.ports = {adapter(kUsb0, 0x8310)};
    rig.link.setBleSelected(true);
    rig.link.set_flag_nx41_modus(false);
    rig.link.OpenRs232();
    rig.link.CloseRs232();
    rig.link.Clearrs232();
    QVERIFY(rig.link.flag_nx41_modus());
    QCOMPARE(rig.listings, 0);
    QVERIFY(rig.devices.requestedNames().isEmpty());
}

// Columns: the two environment values (a null string means unset), whether an override results,
// its device and protocol, and whether an error text is expected.
void TestSelection::overrideFromEnvironment_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("device");
    QTest::addColumn<Protocol>("expectedProtocol");
    QTest::addColumn<bool>("error");

    // With nothing set there is no override, no error, and the protocol column is not checked.
    QTest::newRow("nothing set") << QString() << QString() << false << QString() << Protocol::nx41
                                 << false;
    QTest::newRow("port only: nx41") << QStringLiteral("/dev/pts/3") << QString() << true
                                     << QStringLiteral("/dev/pts/3") << Protocol::nx41 << false;
    QTest::newRow("legacy") << QStringLiteral("/dev/ttyUSB0") << QStringLiteral("legacy") << true
                            << QStringLiteral("/dev/ttyUSB0") << Protocol::legacy << false;
    QTest::newRow("letter case") << QStringLiteral("/dev/ttyUSB0") << QStringLiteral("NX41") << true
                                 << QStringLiteral("/dev/ttyUSB0") << Protocol::nx41 << false;
    // An unknown protocol name gives no override at all, not a port with a default family, and
    // fills the error text.
    QTest::newRow("unknown protocol") << QStringLiteral("/dev/ttyUSB0") << QStringLiteral("nx43")
                                      << false << QString() << Protocol::nx41 << true;
    // A protocol without a port is ignored silently.
    QTest::newRow("protocol without port")
        << QString() << QStringLiteral("legacy") << false << QString() << Protocol::nx41 << false;
}

void TestSelection::overrideFromEnvironment()
{
    QFETCH(QString, port);
    QFETCH(QString, protocol);
    QFETCH(bool, present);
    QFETCH(QString, device);
    QFETCH(Protocol, expectedProtocol);
    QFETCH(bool, error);

    QProcessEnvironment env;
    // isNull, not isEmpty, decides whether a variable is inserted, so a row could set a variable
    // to an empty value.
    if (!port.isNull())
        env.insert(QStringLiteral("FLUXPORT_PORT"), port);
    if (!protocol.isNull())
        env.insert(QStringLiteral("FLUXPORT_PROTOCOL"), protocol);
    // why starts non-empty, so the check shows that the function clears it on success rather than
    // leaving it alone.
    QString why = QStringLiteral("stale");
    const std::optional<PortOverride> result = portOverrideFromEnvironment(env, &why);
    QCOMPARE(result.has_value(), present);
    QCOMPARE(!why.isEmpty(), error);
    if (present) {
        QCOMPARE(result->device, device);
        QCOMPARE(result->protocol, expectedProtocol);
    }
}

// Name lookup ignores letter case and surrounding spaces. An unknown name gives an empty optional,
// and names come back in lower case.
void TestSelection::protocolNames()
{
    QCOMPARE(protocolFromName(QStringLiteral("Legacy")), std::optional<Protocol>(Protocol::legacy));
    QCOMPARE(protocolFromName(QStringLiteral(" nx41 ")), std::optional<Protocol>(Protocol::nx41));
    QCOMPARE(protocolFromName(QStringLiteral("ka31")), std::optional<Protocol>());
    QCOMPARE(protocolName(Protocol::legacy), QStringLiteral("legacy"));
    QCOMPARE(protocolName(Protocol::nx41), QStringLiteral("nx41"));
}

// The port chosen by hand stands in only when the USB search finds no
// adapter; a named line (--port) wins over both.
void TestSelection::chosenPort_data()
{
    // Columns: the listed ports, refused device names, whether a named line is set, the names
    // expected to be requested, and the resulting speed, open state and latch.
    QTest::addColumn<QList<PortInfo>>("ports");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<bool>("override");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<int>("baud");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<bool>("tdaError");

    // Must equal the path chosenPort passes to setChosenPort; the rows compare requested names
    // against it.
    const QString chosen = QStringLiteral("/dev/ttyACM0");
    QTest::newRow("no adapter: the chosen port at its family's speed")
        << QList<PortInfo>{plainPort(chosen)} << QStringList() << false << QStringList{chosen}
        << 9600 << true << false;
    QTest::newRow("adapter present: the adapter")
        << QList<PortInfo>{plainPort(chosen), adapter(kUsb0, 0x8310)} << QStringList() << false
        << QStringList{kUsb0} << 115200 << true << false;
    // An adapter that is found but refused does not fall back to the chosen port. The speed stays
    // at the adapter's 115200.
    QTest::newRow("adapter that cannot be opened: not the chosen port")
        << QList<PortInfo>{adapter(kUsb0, 0x8310)} << QStringList{kUsb0} << false
        << QStringList{kUsb0} << 115200 << false << true;
    // The chosen port is tried, is refused, and the latch is set at its family's 9600.
    QTest::newRow("chosen port gone") << QList<PortInfo>{} << QStringList{chosen} << false
                                      << QStringList{chosen} << 9600 << false << true;
    // The named line's nx41 family gives 115200, and the chosen port is never requested.
    QTest::newRow("named line wins")
        << QList<PortInfo>{} << QStringList() << true << QStringList{QStringLiteral("/dev/pts/7")}
        << 115200 << true << false;
}

void TestSelection::chosenPort()
{
    QFETCH(QList<PortInfo>, ports);
    QFETCH(QStringList, refused);
    QFETCH(bool, override);
    QFETCH(QStringList, opened);
    QFETCH(int, baud);
    QFETCH(bool, portOpen);
    QFETCH(bool, tdaError);

    Rig rig;
    rig.ports = ports;
    for (const QString& name : refused)
        rig.devices.refuseOpenOf(name);
    // The chosen port is given the older family, which is why the rows that open it expect 9600.
    rig.link.setChosenPort(PortOverride{QStringLiteral("/dev/ttyACM0"), Protocol::legacy});
    if (override)
        rig.link.setPortOverride(PortOverride{QStringLiteral("/dev/pts/7"), Protocol::nx41});
    rig.link.OpenRs232();

    QCOMPARE(rig.devices.requestedNames(), opened);
    QCOMPARE(rig.link.Rs232().Baud, baud);
    QCOMPARE(rig.link.Rs232().ComOpen, portOpen);
    QCOMPARE(rig.link.TdaError(), tdaError);
    // The nx41 mode is expected on exactly when a port opened at 115200. A refused adapter at
    // 115200 leaves it off.
    QCOMPARE(rig.link.flag_nx41_modus(), portOpen && baud == 115200);
    QVERIFY(rig.messages.entries().isEmpty());
}

// Each row gives the ports and the location and family the search should pick. An empty location
// means no choice.
void TestSelection::usbSearchChoice_data()
{
    QTest::addColumn<QList<PortInfo>>("ports");
    QTest::addColumn<QString>("location");
    QTest::addColumn<Protocol>("protocol");

    QTest::newRow("8310 before 830F")
        << QList<PortInfo>{adapter(kUsb1, 0x830F), adapter(kUsb0, 0x8310)} << kUsb0
        << Protocol::nx41;
    QTest::newRow("830F alone") << QList<PortInfo>{plainPort(kUsb0), adapter(kUsb1, 0x830F)}
                                << kUsb1 << Protocol::legacy;
    QTest::newRow("wrong serial number")
        << QList<PortInfo>{adapter(kUsb0, 0x8310, QStringLiteral("0002"))} << QString()
        << Protocol::nx41;
    QTest::newRow("plain ports") << QList<PortInfo>{plainPort(kUsb0)} << QString()
                                 << Protocol::nx41;
}

void TestSelection::usbSearchChoice()
{
    QFETCH(QList<PortInfo>, ports);
    QFETCH(QString, location);
    QFETCH(Protocol, protocol);
    // The search is a free function over the list, so no link or device is involved.
    const std::optional<AdapterChoice> choice = link::usbSearchChoice(ports);
    QCOMPARE(choice.has_value(), !location.isEmpty());
    if (choice) {
        QCOMPARE(choice->systemLocation, location);
        QCOMPARE(choice->protocol, protocol);
    }
}

// portRows gives one row per listed port, in list order, whether or not the port is an adapter.
void TestSelection::portRows()
{
    PortInfo serial = plainPort(QStringLiteral("/dev/ttyS0"));
    PortInfo older = adapter(kUsb1, 0x830F);
    older.description = QStringLiteral("CP2102 USB to UART Bridge Controller");
    PortInfo other = adapter(kUsb0, 0x8310, QStringLiteral("0002"));
    // This port has no system location. The last check expects the device column to fall back to
    // the port name.
    PortInfo unnamed;
    unnamed.portName = QStringLiteral("ttyX");

    const QList<PortRow> rows = link::portRows({serial, older, other, unnamed});

    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0).device, QStringLiteral("/dev/ttyS0"));
    QVERIFY(rows.at(0).usbId.isEmpty());
    QVERIFY(!rows.at(0).usbSearchChoice);
    QVERIFY(!rows.at(0).adapterProtocol);

    QCOMPARE(rows.at(1).device, kUsb1);
    QCOMPARE(rows.at(1).description, QStringLiteral("CP2102 USB to UART Bridge Controller"));
    // usbId is vendor and product id in upper-case hex, joined by a colon.
    QCOMPARE(rows.at(1).usbId, QStringLiteral("10C4:830F"));
    QCOMPARE(rows.at(1).serialNumber, QStringLiteral("0001"));
    QVERIFY(rows.at(1).usbSearchChoice);
    // The family is derived from the product id; for 830F it is legacy.
    QCOMPARE(rows.at(1).adapterProtocol, std::optional<Protocol>(Protocol::legacy));

    // An analyser's ids with another serial number: its family is known,
    // but the USB search passes it by.
    QCOMPARE(rows.at(2).usbId, QStringLiteral("10C4:8310"));
    QVERIFY(!rows.at(2).usbSearchChoice);
    QCOMPARE(rows.at(2).adapterProtocol, std::optional<Protocol>(Protocol::nx41));

    QCOMPARE(rows.at(3).device, QStringLiteral("ttyX"));
}

FLUXPORT_TEST_MAIN(TestSelection)
#include "tst_selection.moc"
