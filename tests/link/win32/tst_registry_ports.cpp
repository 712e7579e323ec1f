// Finding the instruments' adapters where Windows records their COM ports:
// the exact keys, the composite layout before the single one, 8310 before
// 830F, and which port names count.
#include "link/win32/RegistryPorts.h"
#include "support/TestMain.h"

#include <QHash>

using namespace fluxport::link;

namespace {

// A registry of "key|value" -> text; every read is recorded.
struct FakeRegistry
{
    // Text keyed by the registry key and the value name joined with '|'; a pair that is absent
    // makes the reader return std::nullopt, as an unrecorded value would.
    QHash<QString, QString> values;
    // Each lookup in call order, misses included, so a test can check which keys discovery
    // consulted and in what order.
    QStringList reads;

    // The returned reader captures this, so the FakeRegistry must outlive every use of it.
    RegistryTextReader reader()
    {
        return [this](const QString& key, const QString& value) -> std::optional<QString> {
            // Recorded before the lookup, so a read that finds nothing still appears in reads.
            reads.append(key + u'|' + value);
            const auto it = values.constFind(key + u'|' + value);
            if (it == values.constEnd())
                return std::nullopt;
            return *it;
        };
    }
};

// The composite layout carries an extra "&Mi_00" in the device part and "_00" after the instance;
// the single layout has neither.
const QString kComposite8310 = QStringLiteral(
    R"(SYSTEM\CurrentControlSet\Enum\USB\Vid_10C4&Pid_8310&Mi_00\0001_00\Device Parameters)");
const QString kSingle8310 =
    QStringLiteral(R"(SYSTEM\CurrentControlSet\Enum\USB\Vid_10C4&Pid_8310\0001\Device Parameters)");
const QString kComposite830F = QStringLiteral(
    R"(SYSTEM\CurrentControlSet\Enum\USB\Vid_10C4&Pid_830F&Mi_00\0001_00\Device Parameters)");
const QString kSingle830F =
    QStringLiteral(R"(SYSTEM\CurrentControlSet\Enum\USB\Vid_10C4&Pid_830F\0001\Device Parameters)");

// The form in which FakeRegistry records a read of the PortName value under key, e.g. kSingle8310
// + "|PortName".
QString portNameOf(const QString& key)
{
    return key + QStringLiteral("|PortName");
}

// The PortInfo discovery should build from "COMn": expectedPort(4, 0x8310) gives portName "COM4"
// and systemLocation "\\.\COM4", with the vendor and the "0001" instance that all four keys use.
PortInfo expectedPort(int number, quint16 productId)
{
    PortInfo port;
    port.portName = QStringLiteral("COM") + QString::number(number);
    port.systemLocation = QStringLiteral(R"(\\.\COM)") + QString::number(number);
    port.vendorId = 0x10C4;
    port.productId = productId;
    port.serialNumber = QStringLiteral("0001");
    return port;
}

} // namespace

class TestRegistryPorts : public QObject
{
    Q_OBJECT
private slots:
    void keysOfOneIdentity();
    void portNames_data();
    void portNames();
    void nothingRecorded();
    void compositeLayoutFirst();
    void unusableNameFallsBackToTheSingleLayout();
    void bothAdaptersInIdentityOrder();
    void discoveryChoosesTheFasterAdapter();
};

// One identity yields the composite key first, then the single key.
void TestRegistryPorts::keysOfOneIdentity()
{
    QCOMPARE(
        adapterPortKeys(QStringLiteral("10C4"), QStringLiteral("8310"), QStringLiteral("0001")),
        (QStringList{kComposite8310, kSingle8310}));
}

// Accepted are COM1 to COM99, in any letter case; every other name gives 0, the answer for no
// usable port.
void TestRegistryPorts::portNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("COM7") << QStringLiteral("COM7") << 7;
    QTest::newRow("COM1") << QStringLiteral("COM1") << 1;
    QTest::newRow("COM12") << QStringLiteral("COM12") << 12;
    QTest::newRow("COM99") << QStringLiteral("COM99") << 99;
    QTest::newRow("lower case") << QStringLiteral("com3") << 3;
    QTest::newRow("COM100") << QStringLiteral("COM100") << 0;
    QTest::newRow("COM0") << QStringLiteral("COM0") << 0;
    QTest::newRow("COM") << QStringLiteral("COM") << 0;
    QTest::newRow("no COM") << QStringLiteral("LPT1") << 0;
    QTest::newRow("empty") << QString() << 0;
}

void TestRegistryPorts::portNames()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(comPortNumber(name), number);
}

// An empty registry costs exactly four reads: both layouts of 8310, then both of 830F.
void TestRegistryPorts::nothingRecorded()
{
    FakeRegistry registry;
    QVERIFY(registryAdapterPorts(registry.reader()).isEmpty());
    // Both layouts of both identities, in this order, and nothing else.
    QCOMPARE(registry.reads, (QStringList{portNameOf(kComposite8310), portNameOf(kSingle8310),
                                          portNameOf(kComposite830F), portNameOf(kSingle830F)}));
}

// Once the composite key gives a usable name, the single key of that identity is never read, so
// its COM5 plays no part.
void TestRegistryPorts::compositeLayoutFirst()
{
    FakeRegistry registry;
    registry.values.insert(portNameOf(kComposite8310), QStringLiteral("COM4"));
    registry.values.insert(portNameOf(kSingle8310), QStringLiteral("COM5"));
    QCOMPARE(registryAdapterPorts(registry.reader()), (QList<PortInfo>{expectedPort(4, 0x8310)}));
    QVERIFY(!registry.reads.contains(portNameOf(kSingle8310)));
}

// COM100 gives 0 from comPortNumber, so the composite name counts as absent and the single key's
// COM12 is used.
void TestRegistryPorts::unusableNameFallsBackToTheSingleLayout()
{
    FakeRegistry registry;
    registry.values.insert(portNameOf(kComposite8310), QStringLiteral("COM100"));
    registry.values.insert(portNameOf(kSingle8310), QStringLiteral("COM12"));
    QCOMPARE(registryAdapterPorts(registry.reader()), (QList<PortInfo>{expectedPort(12, 0x8310)}));
}

// The result follows identity order, 8310 before 830F, whichever layout each one was found in.
void TestRegistryPorts::bothAdaptersInIdentityOrder()
{
    FakeRegistry registry;
    registry.values.insert(portNameOf(kSingle830F), QStringLiteral("COM2"));
    registry.values.insert(portNameOf(kComposite8310), QStringLiteral("COM9"));
    QCOMPARE(registryAdapterPorts(registry.reader()),
             (QList<PortInfo>{expectedPort(9, 0x8310), expectedPort(2, 0x830F)}));
}

// GetPortNum picks the entry with the given vendor, product and instance and returns its
// systemLocation, not its portName.
void TestRegistryPorts::discoveryChoosesTheFasterAdapter()
{
    FakeRegistry registry;
    registry.values.insert(portNameOf(kSingle830F), QStringLiteral("COM2"));
    registry.values.insert(portNameOf(kSingle8310), QStringLiteral("COM9"));
    const QList<PortInfo> ports = registryAdapterPorts(registry.reader());
    QCOMPARE(
        GetPortNum(QStringLiteral("10C4"), QStringLiteral("8310"), QStringLiteral("0001"), ports),
        QStringLiteral(R"(\\.\COM9)"));
    QCOMPARE(
        GetPortNum(QStringLiteral("10C4"), QStringLiteral("830F"), QStringLiteral("0001"), ports),
        QStringLiteral(R"(\\.\COM2)"));
}

FLUXPORT_TEST_MAIN(TestRegistryPorts)
#include "tst_registry_ports.moc"
