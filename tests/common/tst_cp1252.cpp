// Windows-1252 both ways: every byte round-trips, every character the code
// page holds round-trips, everything else becomes '?'.
#include "common/Cp1252.h"
#include "support/TestMain.h"

using namespace fluxport::common;

class TestCp1252 : public QObject
{
    Q_OBJECT
private slots:
    void knownCharacters_data();
    void knownCharacters();
    void everyByteRoundTrips();
    void unrepresentableBecomesQuestionMark();
};

// Each row is checked in both directions by knownCharacters, so every row must hold only
// characters the code page has, and the bytes must be their exact encoding.
void TestCp1252::knownCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "R001" << QByteArray("R001");
    QTest::newRow("umlauts") << "äöüÄÖÜß" << QByteArray("\xE4\xF6\xFC\xC4\xD6\xDC\xDF");
    QTest::newRow("euro") << "€" << QByteArray("\x80");
    QTest::newRow("quotes and dashes") << "„“–—" << QByteArray("\x84\x93\x96\x97");
    QTest::newRow("S caron, OE, Y diaeresis") << "ŠŒŸšœž" << QByteArray("\x8A\x8C\x9F\x9A\x9C\x9E");
    QTest::newRow("degree") << "°C"
                            << QByteArray("\xB0"
                                          "C");
    // Built from character codes so the row covers the two ends of the upper half, 0xA0 and 0xFF,
    // where the character code and the byte are the same number.
    QTest::newRow("nbsp and y diaeresis")
        << QString(QChar(0xA0)) + QChar(0xFF) << QByteArray("\xA0\xFF");
}

void TestCp1252::knownCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toCp1252(text), bytes);
    QCOMPARE(fromCp1252(bytes), text);
}

void TestCp1252::everyByteRoundTrips()
{
    QByteArray all;
    // All 256 byte values in order, so index i of the decoded text belongs to byte i.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromCp1252(all);
    // One character per byte: decoding never merges or drops a byte, which is what lets toCp1252
    // give back the same 256 bytes.
    QCOMPARE(text.size(), 256);
    QCOMPARE(toCp1252(text), all);
    // The undefined bytes keep their own code.
    QCOMPARE(text.at(0x81).unicode(), char16_t(0x81));
    QCOMPARE(text.at(0x9D).unicode(), char16_t(0x9D));
}

void TestCp1252::unrepresentableBecomesQuestionMark()
{
    // Ł and ź are not in the code page and each become '?', while ó is encoded as 0xF3.
    QCOMPARE(toCp1252(u"Łódź"), QByteArray("?\xF3"
                                           "d?"));
    QCOMPARE(toCp1252(u"a\U0001F600b"), QByteArray("a?b")); // one '?' for a surrogate pair
    QCOMPARE(toCp1252(QString(QChar(0x0100))), QByteArray("?"));
    // cp1252RoundTrip encodes and decodes again: characters of the code page, € included, come
    // back unchanged and only Ł turns into '?'.
    QCOMPARE(cp1252RoundTrip(u"Ölkessel € Ł"), QStringLiteral("Ölkessel € ?"));
}

FLUXPORT_TEST_MAIN(TestCp1252)
#include "tst_cp1252.moc"
