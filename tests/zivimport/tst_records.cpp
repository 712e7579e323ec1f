// The customer-memory records the send writes, character for character.
// Every expected text is spelled out here; blanks are counted by hand.

#include "support/TestMain.h"
#include "zivimport/records/BoilerRecord.h"
#include "zivimport/records/BurnerRecord.h"
#include "zivimport/records/CustomerRecord.h"
#include "zivimport/records/InstallationRecord.h"
#include "zivimport/records/RecordLayout.h"
#include "zivimport/records/ShortRecord.h"

#include <QTest>

using namespace fluxport::zivimport::records;
using namespace Qt::Literals::StringLiterals;

namespace {

// Pins down the fixed-width texts that the record builders return, one test per record kind. Each
// builder puts a five-character tag such as "1  0\\" in front, then cuts or blank-fills every
// field to its width, so a record's length never depends on its content. The expected strings are
// built from literals and blanks(n), so a width change fails both the text and the size check.
// Further tests cover the two-digit installation number and the 42-character short record built on
// it, the blanking of control characters, and the W303 prefix that turns a record into a write
// command.
QString blanks(int n)
{
    return QString(n, u' ');
}

// 35 characters.
const QString kLongName = QStringLiteral("Abcdefghij Klmnopqrst Uvwxyz 123456");

// Installation row shared by the installation, boiler and burner tests; each test overrides only
// the field whose cutting it checks. KsTypJahr already holds "X, ", trailing blank included, and
// the boiler test expects it copied unchanged into its 30-character slot.
AnlagenRow sampleInstallation()
{
    AnlagenRow a;
    a.Kundennr = QStringLiteral("K-001");
    a.Anlagennr = QStringLiteral("3");
    a.Name = QStringLiteral("Heizraum");
    a.Strasse = QStringLiteral("Hinterhof 2");
    a.Plz = QStringLiteral("50668");
    a.Ort = QStringLiteral("Köln-Nord");
    a.Aufstellort = QStringLiteral("Keller");
    a.KsHersteller = QStringLiteral("Kesselbau Nord");
    a.KsTypJahr = QStringLiteral("X, ");
    a.KsLeistung = QStringLiteral("24.5");
    a.BrHersteller = QStringLiteral("Brenner AG");
    a.BrTypJahr = QStringLiteral("BX, 2011");
    a.BrBauart = QStringLiteral("Gebläse");
    a.Brennstoff = QStringLiteral("Erdgas E");
    a.AnlagenArt = QStringLiteral("raumluftabhängig");
    return a;
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void customerRecordCutsAndFills();
    void customerRecordOfEmptyRow();
    void installationRecord();
    void boilerRecordTypeWithoutYear();
    void burnerRecordCutsLongValues();
    void shortInstallationNumber_data();
    void shortInstallationNumber();
    void shortRecord();
    void shortRecordCutsCustomerNumberAndName();
    void controlCharactersBecomeBlanks();
    void writeCommand();
};

void TestRecords::customerRecordCutsAndFills()
{
    KundenRow k;
    k.Kundennr = QStringLiteral("K-001");
    k.Name1 = kLongName;
    k.Strasse = QStringLiteral("Hauptstraße 1");
    k.Plz = QStringLiteral("50667");
    k.Ort = QStringLiteral("Köln");
    // A null telephone still takes its full 15-character slot instead of shortening the record.
    k.Tel = QString();

    // Widths traced: tag 5, Kundennr 16 (K-001 plus 11 blanks), Name1 30 (the 35-character name
    // loses its last 5), Strasse 30 (13 plus 17), Plz 5, Ort 25 (4 plus 21), Tel 15, which sums to
    // the 126 checked below.
    const QString expected =
        QStringLiteral("1  0\\") + QStringLiteral("K-001") + blanks(11) +
        QStringLiteral("Abcdefghij Klmnopqrst Uvwxyz 1") + QStringLiteral("Hauptstraße 1") +
        blanks(17) + QStringLiteral("50667") + QStringLiteral("Köln") + blanks(21) + blanks(15);
    const QString record = customerRecord(k);
    QCOMPARE(record, expected);
    QCOMPARE(record.size(), 126);
    // The empty telephone is the last 15 characters.
    QCOMPARE(record.right(15), QStringLiteral("               "));
}

void TestRecords::customerRecordOfEmptyRow()
{
    const QString record = customerRecord(KundenRow{});
    // Every field of a default row is empty, so after the tag all 126 - 5 = 121 characters are
    // blanks, the five-character postcode included.
    QCOMPARE(record, QStringLiteral("1  0\\") + blanks(121));
}

void TestRecords::installationRecord()
{
    AnlagenRow a = sampleInstallation();
    a.Aufstellort = QStringLiteral("Keller unter der Treppe, hinten links"); // cut at 25
    // Widths: tag 5, Anlagennr 8, Name 30, Strasse 30, Plz 5, Ort 25, Aufstellort 25, 128 in all.
    // The installation number goes out in full here, not in the two-digit form of the short
    // record.
    const QString expected =
        QStringLiteral("2  0\\") + QStringLiteral("3") + blanks(7) + QStringLiteral("Heizraum") +
        blanks(22) + QStringLiteral("Hinterhof 2") + blanks(19) + QStringLiteral("50668") +
        QStringLiteral("Köln-Nord") + blanks(16) + QStringLiteral("Keller unter der Treppe, ");
    const QString record = fluxport::zivimport::records::installationRecord(a);
    QCOMPARE(record, expected);
    QCOMPARE(record.size(), 128);
}

void TestRecords::boilerRecordTypeWithoutYear()
{
    // Widths: tag 5, KsHersteller 30, KsTypJahr 30, KsLeistung 10, BrHersteller 30, giving 105.
    // The burner maker is carried in the boiler record, not in the burner record.
    const QString expected = QStringLiteral("3  0\\") + QStringLiteral("Kesselbau Nord") +
                             blanks(16) + QStringLiteral("X, ") + blanks(27) +
                             QStringLiteral("24.5") + blanks(6) + QStringLiteral("Brenner AG") +
                             blanks(20);
    const QString record = boilerRecord(sampleInstallation());
    QCOMPARE(record, expected);
    QCOMPARE(record.size(), 105);
}

void TestRecords::burnerRecordCutsLongValues()
{
    AnlagenRow a = sampleInstallation();
    a.Brennstoff = QStringLiteral("Erdgas E aus dem Netz der Stadtwerke"); // cut at 30
    // Widths: tag 5 and four 30-character fields (BrTypJahr, BrBauart, Brennstoff, AnlagenArt),
    // giving 125. The 36-character fuel text keeps its first 30.
    const QString expected = QStringLiteral("4  0\\") + QStringLiteral("BX, 2011") + blanks(22) +
                             QStringLiteral("Gebläse") + blanks(23) +
                             QStringLiteral("Erdgas E aus dem Netz der Stad") +
                             QStringLiteral("raumluftabhängig") + blanks(14);
    const QString record = burnerRecord(a);
    QCOMPARE(record, expected);
    QCOMPARE(record.size(), 125);
}

void TestRecords::shortInstallationNumber_data()
{
    QTest::addColumn<QString>("anlagennr");
    QTest::addColumn<QString>("expected");
    // Taken together, the rows expect the number to come from the digits in the text, with sign
    // and surrounding text dropped. Only the last two places are kept, zero-filled, so text
    // without digits, empty text and "100" all give "00".
    QTest::newRow("three digits keep the last two") << u"123"_s << u"23"_s;
    QTest::newRow("one digit is zero-filled") << u"7"_s << u"07"_s;
    QTest::newRow("empty") << QString() << u"00"_s;
    QTest::newRow("blanks around") << u" 3 "_s << u"03"_s;
    QTest::newRow("hundred") << u"100"_s << u"00"_s;
    QTest::newRow("no number") << u"abc"_s << u"00"_s;
    QTest::newRow("text then number") << u"Nr. 42"_s << u"42"_s;
    QTest::newRow("negative keeps two places") << u"-5"_s << u"05"_s;
    QTest::newRow("negative three digits") << u"-123"_s << u"23"_s;
}

void TestRecords::shortInstallationNumber()
{
    QFETCH(QString, anlagennr);
    QFETCH(QString, expected);
    QCOMPARE(fluxport::zivimport::records::shortInstallationNumber(anlagennr), expected);
    // The same value must appear inside a short record. The 16-character customer number comes
    // first, so the two digits sit at offsets 16 and 17 of its 42 characters (16 + 2 + 24).
    const QString record =
        shortCustomerRecord(QStringLiteral("K1"), anlagennr, QStringLiteral("N"));
    QCOMPARE(record.size(), 42);
    QCOMPARE(record.mid(16, 2), expected);
}

void TestRecords::shortRecord()
{
    // Short record layout: customer number 16, installation number 2, name 24, with no tag. "123"
    // is reduced to "23", and a six-letter name gets 18 blanks.
    QCOMPARE(shortCustomerRecord(QStringLiteral("K-001"), QStringLiteral("123"),
                                 QStringLiteral("Müller")),
             QStringLiteral("K-001") + blanks(11) + QStringLiteral("23") +
                 QStringLiteral("Müller") + blanks(18));
    QCOMPARE(shortCustomerRecord(QStringLiteral("K-001"), QStringLiteral("7"), QString()),
             QStringLiteral("K-001") + blanks(11) + QStringLiteral("07") + blanks(24));
}

void TestRecords::shortRecordCutsCustomerNumberAndName()
{
    // An 18-character customer number keeps its first 16, a missing installation number becomes
    // "00", and the 35-character name keeps its first 24. The result is exactly 42 characters with
    // no blanks.
    QCOMPARE(shortCustomerRecord(QStringLiteral("1234567890ABCDEFGH"), QString(), kLongName),
             QStringLiteral("1234567890ABCDEF") + QStringLiteral("00") +
                 QStringLiteral("Abcdefghij Klmnopqrst Uv"));
}

void TestRecords::controlCharactersBecomeBlanks()
{
    KundenRow k;
    k.Kundennr = QStringLiteral("K\r1");
    // U+010D goes over the line as byte 0x0D, the command terminator.
    k.Name1 = QStringLiteral("A\rW271828182\nB\tC") + QChar(0x010D) + QStringLiteral("äé");
    const QString record = customerRecord(k);
    QCOMPARE(record.size(), 126);
    // Offsets follow the layout: Kundennr starts after the 5-character tag, Name1 after 5 + 16 =
    // 21. The CR, LF, tab and U+010D each become one blank, so the 19 characters stay 19 and are
    // filled to 30 with 11 blanks.
    QCOMPARE(record.mid(5, 16), QStringLiteral("K 1") + blanks(13));
    QCOMPARE(record.mid(21, 30), QStringLiteral("A W271828182 B C äé") + blanks(11));
    // Only the low byte is checked, the byte that the comment above says goes over the line. A
    // character such as U+010D therefore fails here if it is left in place.
    for (QChar c : record)
        QVERIFY2((c.unicode() & 0xFF) >= 0x20, qPrintable(record));

    QCOMPARE(
        shortCustomerRecord(QStringLiteral("K\n1"), QStringLiteral("1"), QStringLiteral("X\rY")),
        QStringLiteral("K 1") + blanks(13) + QStringLiteral("01") + QStringLiteral("X Y") +
            blanks(21));
    // The euro sign is U+20AC; its low byte 0xAC is not below 0x20, so wireSafe leaves it as it
    // is.
    QCOMPARE(wireSafe(QStringLiteral("€ ok")), QStringLiteral("€ ok"));
}

void TestRecords::writeCommand()
{
    // writeRecordCommand puts "W303" in front of the record unchanged, so the tag's leading "1"
    // reads on as "W3031".
    QCOMPARE(writeRecordCommand(QStringLiteral("1  0\\abc")), QStringLiteral("W3031  0\\abc"));
}

FLUXPORT_TEST_MAIN(TestRecords)
#include "tst_records.moc"
