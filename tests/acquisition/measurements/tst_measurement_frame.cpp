// The record frame: header forms and references, the measurement date, the
// kinds without decoder, the NX41 extension record with its annular-gap, CO
// and visual-check parts, the installation's fuel, and broken answers.
#include "MeasurementTestSupport.h"
#include "acquisition/measurements/RecordText.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::acquisition;
using namespace fluxport::acquisition::test;

namespace {

// A body of kind 7 (no decoder in either generation), version 1,
// 15 March 2024 10:45.
const QString kind7Body = QStringLiteral("0712403151045");

// A 40-character comment; "Wert" keeps its first 20.
const QString comment40 = QStringLiteral("Abgasweg frei, Rohrverbindungen dicht ok");

// An NX41 header from its fields: customer reference (4), tester reference
// (2), first extension record (4) and extension record count (2), with the
// skipped positions 7 and 14 set to "0".
QString nx41Header(const char* ref, const char* pref, const char* extRec, const char* count)
{
    // The result is fourteen characters when each argument has its stated width, so the body
    // starts at position 15; for example nx41Header("0001", "01", "0002", "01") gives
    // "00010100002010".
    return QLatin1String(ref) + QLatin1String(pref) + u'0' + QLatin1String(extRec) +
           QLatin1String(count) + u'0';
}

// Zero-pads a record kind to the two leading body digits, so 7 becomes "07" and 25 stays "25";
// everyCutOfEveryKindDecodes uses it to walk kinds 0 to 25.
QString twoDigits(int kind)
{
    return QStringLiteral("%1").arg(kind, 2, 10, QLatin1Char('0'));
}

// Header references are one-based, so customer references 1, 3 and 7 land in slots 0, 2 and 6, and
// tester references 2, 16 and 17 in slots 1, 15 and 16. Several tests overwrite the two counts
// afterwards to move the acceptance limits.
void addCustomers(Instrument& in)
{
    in.kundetab[0] = {QStringLiteral("K-0001"), QStringLiteral("01")};
    in.kundetab[2] = {QStringLiteral("K-0003"), QStringLiteral("02")};
    in.kundetab[6] = {QStringLiteral("K-0007"), QStringLiteral("03")};
    // Only the tester number is set, and the tests compare only that field as PrNr.
    in.pruefertab[1].nr = QStringLiteral("P02");
    in.pruefertab[15].nr = QStringLiteral("P16");
    in.pruefertab[16].nr = QStringLiteral("P17");
    // Customer reference 7 is accepted only while kundenGesamt is at least 7, as
    // referencesAreChecked shows with ref 4 against a count of 3.
    in.kundenGesamt = 7;
    in.prueferzahl = 20;
}

} // namespace

// QtTest runs each private slot as a test; each slot ending in _data fills the rows that QFETCH
// reads in the slot of the same name without the suffix.
class TestMeasurementFrame : public QObject
{
    Q_OBJECT

private slots:
    void nx41HeaderGivesReferencesAndExtensionCommand_data();
    void nx41HeaderGivesReferencesAndExtensionCommand();
    void extendedHeaderSplitsTesterAndCustomer();
    void extendedHeaderWithoutMarkIsDroppedButUsesAKey();
    void basicHeader_data();
    void basicHeader();
    void referencesAreChecked_data();
    void referencesAreChecked();
    void referencesBeyondTheIndexesAreDropped();
    void extendedHeaderOutOfRangeReferencesAreDropped();
    void textsAreCutToTheirFields();
    void kindWithoutDecoderGivesBareRow_data();
    void kindWithoutDecoderGivesBareRow();
    void brokenAnswersGiveABareRow_data();
    void brokenAnswersGiveABareRow();
    void shortFlueGasRecordReadsNothingBeyondItsEnd();
    void everyCutOfEveryKindDecodes_data();
    void everyCutOfEveryKindDecodes();
    void shutdownDecodesNothing();
    void keysRiseAcrossCalls();

    void mDecodeDate_data();
    void mDecodeDate();
    void TDaGetwordWalksTheFields();

    void extensionRecord_data();
    void extensionRecord();
    void extensionRecordFlagsNeedTheirLength();
    void failedExtensionReadUsesWhatArrived();
    void noExtensionReadWithoutExtensionRecord_data();
    void noExtensionReadWithoutExtensionRecord();
    void pressureTestNeverGetsTheFrameExtensionRead();

    void fuelOfTheInstallation_data();
    void fuelOfTheInstallation();
    void lastMeasurementNamesTheFuel();
    void measurementWithoutCustomerChangesNoFuel();
};

// Both rows carry customer reference 3, tester reference 2, extension record 12 and a count of 1.
void TestMeasurementFrame::nx41HeaderGivesReferencesAndExtensionCommand_data()
{
    QTest::addColumn<QString>("answer");
    // ref 0003, pref 02, skipped 0, ExtRec 0012, count 01, skipped 0.
    QTest::newRow("zero at 14") << QStringLiteral("00030200012010") + kind7Body;
    // The same with a blank at 14: the body starts at 15 all the same.
    QTest::newRow("blank at 14") << QStringLiteral("0003020001201 0") + kind7Body.mid(1);
}

// The header resolves ref 3 to kundetab[2] (K-0003, 02) and pref 2 to pruefertab[1] (P02); kind 7
// adds no values and no name. No answer is registered, so the extension read gets nothing and adds
// no visual check.
void TestMeasurementFrame::nx41HeaderGivesReferencesAndExtensionCommand()
{
    QFETCH(QString, answer);
    Instrument in;
    addCustomers(in);
    in.nx41 = true;
    // These counts are the smallest that still accept ref 3 and pref 2.
    in.kundenGesamt = 3;
    in.prueferzahl = 2;
    QVERIFY(in.decode(answer));
    QCOMPARE(in.measurements().size(), 1u);
    QCOMPARE(messungText(in.measurements()[0].messung),
             QStringLiteral("1|7|1||15.03.2024 10:45:00|K-0003|02|P02"));
    QVERIFY(in.measurements()[0].messwerte.empty());
    // The command number is the extension record minus one, zero-padded to five places: record 12
    // gives 00011. The read is issued although kind 7 has no decoder.
    QCOMPARE(in.commands, QStringList{QStringLiteral("R30500011")});
}

// The five-digit extended header ends in a backslash. Unlike the NX41 header it carries no
// extension record, so no command is sent.
void TestMeasurementFrame::extendedHeaderSplitsTesterAndCustomer()
{
    Instrument in;
    addCustomers(in);
    in.bsPlus = true;
    // Tester 2 from the upper bits is accepted only because prueferzahl reaches 2.
    in.prueferzahl = 2;
    // 08195 = 0x2003: tester 2 in the upper bits, customer 3 in the lower.
    QVERIFY(in.decode(QStringLiteral("08195\\") + kind7Body));
    QCOMPARE(in.measurements().size(), 1u);
    QCOMPARE(messungText(in.measurements()[0].messung),
             QStringLiteral("1|7|1||15.03.2024 10:45:00|K-0003|02|P02"));
    QVERIFY(in.commands.isEmpty());
}

// A measurement key is used up even when the answer is dropped, so the next stored row gets key 2,
// not 1.
void TestMeasurementFrame::extendedHeaderWithoutMarkIsDroppedButUsesAKey()
{
    Instrument in;
    addCustomers(in);
    in.bsPlus = true;
    // A slash where the backslash mark belongs drops the whole answer, yet decode still returns
    // true.
    QVERIFY(in.decode(QStringLiteral("08195/") + kind7Body));
    QVERIFY(in.measurements().empty());
    QCOMPARE(in.mid, 1);
    // 00001 puts customer 1 in the lower bits and tester 0 in the upper ones.
    QVERIFY(in.decode(QStringLiteral("00001\\") + kind7Body));
    QCOMPARE(in.measurements().size(), 1u);
    QCOMPARE(in.measurements()[0].messung.MID, 2);
    QCOMPARE(in.measurements()[0].messung.KndNr, QStringLiteral("K-0001"));
}

// The basic header is a four-digit customer reference and a backslash. It has no tester field, so
// PrNr stays empty in both rows.
void TestMeasurementFrame::basicHeader_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("messung");
    QTest::newRow("with mark") << QStringLiteral("0007\\") + kind7Body
                               << QStringLiteral("1|7|1||15.03.2024 10:45:00|K-0007|03|");
    // Without the mark the whole answer is the body and no customer is linked.
    QTest::newRow("without mark") << kind7Body
                                  << QStringLiteral("1|7|1||15.03.2024 10:45:00|___|___|");
}

void TestMeasurementFrame::basicHeader()
{
    QFETCH(QString, answer);
    QFETCH(QString, messung);
    Instrument in;
    addCustomers(in);
    QVERIFY(in.decode(answer));
    QCOMPARE(in.measurements().size(), 1u);
    QCOMPARE(messungText(in.measurements()[0].messung), messung);
}

// Every header has extension record 0000 and count 00, so no extension read runs and only the
// references are exercised.
void TestMeasurementFrame::referencesAreChecked_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("kundenGesamt");
    QTest::addColumn<int>("prueferzahl");
    QTest::addColumn<QString>("kndNr");
    QTest::addColumn<QString>("prNr");
    // A reference equal to kundenGesamt is still accepted; one above it gives the placeholder
    // "___".
    QTest::newRow("ref at count") << QStringLiteral("00030200000000") << 3 << 20 << "K-0003"
                                  << "P02";
    QTest::newRow("ref above count") << QStringLiteral("00040200000000") << 3 << 20 << "___"
                                     << "P02";
    QTest::newRow("ref 0") << QStringLiteral("00000200000000") << 3 << 20 << "___"
                           << "P02";
    // "-001" fills the four reference places but reads as a negative number, which is dropped like
    // 0.
    QTest::newRow("ref negative") << QStringLiteral("-0010200000000") << 3 << 20 << "___"
                                  << "P02";
    QTest::newRow("pref 16") << QStringLiteral("00031600000000") << 3 << 20 << "K-0003"
                             << "P16";
    // pruefertab[16] holds P17 and prueferzahl is 20, yet pref 17 is dropped, so the tester
    // reference has a fixed upper limit of 16 besides the count.
    QTest::newRow("pref 17 always dropped")
        << QStringLiteral("00031700000000") << 3 << 20 << "K-0003"
        << "";
    // The same pref 16 that gives P16 above is dropped once prueferzahl falls to 15.
    QTest::newRow("pref above testers read")
        << QStringLiteral("00031600000000") << 3 << 15 << "K-0003"
        << "";
}

void TestMeasurementFrame::referencesAreChecked()
{
    QFETCH(QString, header);
    QFETCH(int, kundenGesamt);
    QFETCH(int, prueferzahl);
    QFETCH(QString, kndNr);
    QFETCH(QString, prNr);
    Instrument in;
    addCustomers(in);
    in.nx41 = true;
    in.kundenGesamt = kundenGesamt;
    in.prueferzahl = prueferzahl;
    // Each decode gives exactly one row, because kind 7 has no decoder and no extension read is
    // made.
    QVERIFY(in.decode(header + kind7Body));
    QCOMPARE(in.measurements().size(), 1u);
    QCOMPARE(in.measurements()[0].messung.KndNr, kndNr);
    QCOMPARE(in.measurements()[0].messung.PrNr, prNr);
}

// The counts allow ref 6 and pref 2, but the tables hold only 5 customers and 1 tester. A
// reference must also fall inside the table, or it is dropped.
void TestMeasurementFrame::referencesBeyondTheIndexesAreDropped()
{
    Instrument in;
    in.nx41 = true;
    in.kundetab.resize(5);
    in.kundetab[4] = {QStringLiteral("K-0005"), QStringLiteral("01")};
    // resize shrinks the tables that addCustomers would otherwise fill; it is not called here, so
    // only these entries exist.
    in.pruefertab.resize(1);
    in.pruefertab[0].nr = QStringLiteral("P01");
    in.kundenGesamt = 10;
    in.prueferzahl = 2;
    QVERIFY(in.decode(QStringLiteral("00050100000000") + kind7Body));
    QVERIFY(in.decode(QStringLiteral("00060200000000") + kind7Body));
    QCOMPARE(in.measurements().size(), 2u);
    QCOMPARE(in.measurements()[0].messung.KndNr, QStringLiteral("K-0005"));
    QCOMPARE(in.measurements()[0].messung.PrNr, QStringLiteral("P01"));
    QCOMPARE(in.measurements()[1].messung.KndNr, QStringLiteral("___"));
    QCOMPARE(in.measurements()[1].messung.ANr, QStringLiteral("___"));
    // A dropped tester reference gives an empty PrNr, while dropped customer fields give "___".
    QCOMPARE(in.measurements()[1].messung.PrNr, QString());
}

// The extended header splits a decimal number into a four-bit tester and a twelve-bit customer, so
// 4095 is the largest customer it can name.
void TestMeasurementFrame::extendedHeaderOutOfRangeReferencesAreDropped()
{
    Instrument in;
    addCustomers(in);
    in.bsPlus = true;
    // A count of 5000 leaves the index as the only limit that can reject customer 4095.
    in.kundenGesamt = 5000;
    in.prueferzahl = 20;
    // 8191 = 0x1FFF: tester 1, customer 4095 (beyond the index of 1001).
    QVERIFY(in.decode(QStringLiteral("08191\\") + kind7Body));
    // 61443 = 0xF003: tester 15, customer 3.
    in.pruefertab[14].nr = QStringLiteral("P15");
    QVERIFY(in.decode(QStringLiteral("61443\\") + kind7Body));
    QCOMPARE(in.measurements().size(), 2u);
    QCOMPARE(in.measurements()[0].messung.KndNr, QStringLiteral("___"));
    QCOMPARE(in.measurements()[1].messung.KndNr, QStringLiteral("K-0003"));
    QCOMPARE(in.measurements()[1].messung.PrNr, QStringLiteral("P15"));
}

// An extension record that holds a visual check adds a second row, and the loop checks that both
// rows carry the same cut customer, order and tester texts.
void TestMeasurementFrame::textsAreCutToTheirFields()
{
    Instrument in;
    in.nx41 = true;
    in.kundenGesamt = 1;
    in.prueferzahl = 1;
    in.kundetab[0] = {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"),
                      QStringLiteral("0123456789012345678901")};
    in.pruefertab[0].nr = QStringLiteral("1234");
    // " 1" puts the visual-check flag at position 2, and the header's extension record 2 makes the
    // command R30500001.
    in.answer(QStringLiteral("R30500001"), QStringLiteral(" 1"));
    QVERIFY(in.decode(nx41Header("0001", "01", "0002", "01") + kind7Body));
    QCOMPARE(in.measurements().size(), 2u);
    for (const DecodedMeasurement& m : in.measurements()) {
        QCOMPARE(m.messung.KndNr, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        QCOMPARE(m.messung.ANr, QStringLiteral("01234567890123456789"));
        // The tester number is cut to three characters, the customer and order numbers to twenty.
        QCOMPARE(m.messung.PrNr, QStringLiteral("123"));
    }
}

// The same kind number can have a decoder in one generation and not the other: 5 is the older CO
// record in fuelOfTheInstallation, and 23 is an NX41 emission record there.
void TestMeasurementFrame::kindWithoutDecoderGivesBareRow_data()
{
    QTest::addColumn<bool>("nx41");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("messung");
    QTest::newRow("older 7") << false << kind7Body
                             << QStringLiteral("1|7|1||15.03.2024 10:45:00|___|___|");
    QTest::newRow("older 23") << false << QStringLiteral("2312403151045")
                              << QStringLiteral("1|23|1||15.03.2024 10:45:00|___|___|");
    // NX41 kind 5 gets no decoder, though the older kind 5 is decoded as CO.
    QTest::newRow("NX41 5") << true << QStringLiteral("0512403151045")
                            << QStringLiteral("1|5|1||15.03.2024 10:45:00|___|___|");
    // An NX41 visual check comes from an extension record, never from a
    // record of its own.
    QTest::newRow("NX41 20") << true << QStringLiteral("2012403151045")
                             << QStringLiteral("1|20|1||15.03.2024 10:45:00|___|___|");
}

void TestMeasurementFrame::kindWithoutDecoderGivesBareRow()
{
    QFETCH(bool, nx41);
    QFETCH(QString, body);
    QFETCH(QString, messung);
    Instrument in;
    in.nx41 = nx41;
    // The all-zero NX41 header gives no customer and no extension read. Older answers have no
    // mark, so the whole text is the body.
    QVERIFY(in.decode(nx41 ? QStringLiteral("00000000000000") + body : body));
    QCOMPARE(in.measurements().size(), 1u);
    QCOMPARE(messungText(in.measurements()[0].messung), messung);
    QVERIFY(in.measurements()[0].messwerte.empty());
    QVERIFY(!in.measurements()[0].hcheck);
}

// Each row must still yield one row with kind 0, version 0, the fallback date and no customer.
void TestMeasurementFrame::brokenAnswersGiveABareRow_data()
{
    QTest::addColumn<bool>("nx41");
    QTest::addColumn<QString>("answer");
    QTest::newRow("NX41 empty") << true << QString();
    QTest::newRow("NX41 header only") << true << QStringLiteral("00000000000000");
    QTest::newRow("NX41 garbled") << true << QStringLiteral("\\\\\\##??ABCDEF;;;;\\\\xyz");
    QTest::newRow("basic empty") << false << QString();
    QTest::newRow("basic garbled") << false << QStringLiteral("#?!xx");
    QTest::newRow("basic mark only") << false << QStringLiteral("0000\\");
}

// No broken form makes decode fail or send a command.
void TestMeasurementFrame::brokenAnswersGiveABareRow()
{
    QFETCH(bool, nx41);
    QFETCH(QString, answer);
    Instrument in;
    in.nx41 = nx41;
    QVERIFY(in.decode(answer));
    QCOMPARE(in.measurements().size(), 1u);
    // 01.01.2000 00:00:00 is the same date mDecodeDate returns for empty or unreadable text.
    QCOMPARE(messungText(in.measurements()[0].messung),
             QStringLiteral("1|0|0||01.01.2000 00:00:00|___|___|"));
    QVERIFY(in.measurements()[0].messwerte.empty());
    // The commands stay empty even for the NX41 forms, whose header positions 8 to 13 are not a
    // usable extension record.
    QVERIFY(in.commands.isEmpty());
}

// A record cut in its date must still give the flue-gas row and every value row whose column
// exists, with "---" for each value and no read past the text's end.
void TestMeasurementFrame::shortFlueGasRecordReadsNothingBeyondItsEnd()
{
    Instrument in;
    in.kundenGesamt = 1;
    in.kundetab[0] = {QStringLiteral("K-0001"), QStringLiteral("01")};
    in.br[0].name = QStringLiteral("Heizöl EL");
    // Kind 2, version 1, the date cut after the hour's first digit.
    QVERIFY(in.decode(QStringLiteral("0001\\0212403151")));
    QCOMPARE(in.measurements().size(), 1u);
    const DecodedMeasurement& m = in.measurements()[0];
    QCOMPARE(messungText(m.messung),
             QStringLiteral("1|2|1|ABGASMESSUNG|15.03.2024 01:00:00|K-0001|01|"));
    // No mean-value row, no yes/no row and no LAMBDA: their columns are absent.
    const QStringList expected{
        QStringLiteral("2|BRENNSTOFF|Heizöl EL||0|1"),
        QStringLiteral("3|T-VL|---|°C||1"),
        QStringLiteral("4|T-G|---|°C||1"),
        QStringLiteral("5|O2|---|V%||1"),
        QStringLiteral("6|CO|---|ppm||1"),
        QStringLiteral("7|NO|---|ppm||1"),
        QStringLiteral("8|P|---|hPa||1"),
        QStringLiteral("9|CO2|---|V%||1"),
        QStringLiteral("10|NOx|---|ppm||1"),
        QStringLiteral("11|O2-VL|---|V%||1"),
        QStringLiteral("12|qA|---|%||1"),
        QStringLiteral("13|Eta|---|%||1"),
        QStringLiteral("14|QA-B|---|%||1"),
        QStringLiteral("15|ETA-B|---|%||1"),
        QStringLiteral("16|TKESSEL|---|°C||1"),
        QStringLiteral("17|RUSSZ|---|||1"),
        QStringLiteral("18|RUSSZ.2|---|||1"),
        QStringLiteral("19|RUSSZ.3|---|||1"),
        QStringLiteral("20|RUSSZ.MW|---|||1"),
        QStringLiteral("27|TTAU|---|°C||1"),
        QStringLiteral("29|O2BEZUG|---|V%||1"),
    };
    QCOMPARE(rowTexts(m), expected);
}

// The NX41 rows set bsPlus as well, to show that the NX41 header is read even with both flags set.
void TestMeasurementFrame::everyCutOfEveryKindDecodes_data()
{
    QTest::addColumn<bool>("nx41");
    QTest::addColumn<bool>("bsPlus");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QChar>("filler");
    QTest::newRow("basic, digits") << false << false << QStringLiteral("0001\\") << QChar(u'9');
    QTest::newRow("basic, dashes") << false << false << QStringLiteral("0001\\") << QChar(u'-');
    // 08193 is 0x2001: tester 2, customer 1.
    QTest::newRow("extended, digits") << false << true << QStringLiteral("08193\\") << QChar(u'1');
    QTest::newRow("NX41, digits") << true << true << nx41Header("0001", "01", "0002", "03")
                                  << QChar(u'1');
    QTest::newRow("NX41, blanks") << true << true << nx41Header("0001", "01", "0002", "03")
                                  << QChar(u' ');
}

// Every kind from 0 to 25, cut at every seventh character, must decode without failing and must
// leave in.mid equal to the key of the newest row.
void TestMeasurementFrame::everyCutOfEveryKindDecodes()
{
    QFETCH(bool, nx41);
    QFETCH(bool, bsPlus);
    QFETCH(QString, header);
    QFETCH(QChar, filler);
    Instrument in;
    addCustomers(in);
    in.nx41 = nx41;
    in.bsPlus = bsPlus;
    // Extension records cut short as well; "1" everywhere sets every flag.
    in.answer(QStringLiteral("R30500001"), QString(40, u'1'));
    in.answer(QStringLiteral("R305    1"), QString(50, u'1'));
    in.answer(QStringLiteral("R305    2"), QString(3, u'1'));
    in.answer(QStringLiteral("R305  111"), QString(70, u'1'));
    // expected is reset to the real size after each decode, because a visual check from an
    // extension record can add a second row.
    std::size_t expected = 0;
    for (int kind = 0; kind <= 25; ++kind) {
        // The body is 233 characters: two kind digits, version 1 and 230 filler characters. The
        // cuts run 0, 7, …, 231, which is 34 decodes per kind and 884 per data row.
        const QString body = twoDigits(kind) + QStringLiteral("1") + QString(230, filler);
        for (int cut = 0; cut <= body.size(); cut += 7) {
            QVERIFY(in.decode(header + body.left(cut)));
            ++expected;
            // At least one new row must appear for every decode, even for the empty cut with no
            // body at all.
            QVERIFY(in.measurements().size() >= expected);
            expected = in.measurements().size();
            // in.mid always holds the last key handed out, never the next free one.
            QCOMPARE(in.measurements().back().messung.MID, in.mid);
        }
    }
}

// A cancel requested before decode must stop it before any row, key or command, even with an
// extension record in the header.
void TestMeasurementFrame::shutdownDecodesNothing()
{
    Instrument in;
    in.nx41 = true;
    in.mid = 7;
    in.cancel.request();
    QVERIFY(!in.decode(nx41Header("0000", "00", "0012", "01") + kind7Body));
    QVERIFY(in.measurements().empty());
    QVERIFY(in.commands.isEmpty());
    // The key counter is left at 7, so no key is used up.
    QCOMPARE(in.mid, 7);
}

// Keys are given one per row and go on from the previous call, so a visual check from an extension
// record takes its own key between flue-gas rows.
void TestMeasurementFrame::keysRiseAcrossCalls()
{
    Instrument in;
    in.nx41 = true;
    in.mid = 41;
    // Extension record 5 in the header below makes the command R30500004.
    in.answer(QStringLiteral("R30500004"), QStringLiteral(" 1"));
    QVERIFY(in.decode(nx41Header("0000", "00", "0005", "01") + kind7Body)); // with a visual check
    QVERIFY(in.decode(QStringLiteral("00000000000000") + kind7Body));
    QCOMPARE(in.measurements().size(), 3u);
    QCOMPARE(in.measurements()[0].messung.MID, 42);
    QCOMPARE(in.measurements()[1].messung.MID, 43);
    QCOMPARE(in.measurements()[2].messung.MID, 44);
    // 41 plus three rows gives 44, the last key handed out.
    QCOMPARE(in.mid, 44);
}

// The body is kind "02", version "1", then year, month, day, hour and minute, two digits each,
// with the year taken as 20yy.
void TestMeasurementFrame::mDecodeDate_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("leap day") << "021"
                                 "2402291530"
                              << "29.02.2024 15:30:00";
    QTest::newRow("year 99") << "021"
                                "9912311259"
                             << "31.12.2099 12:59:00";
    QTest::newRow("year 00") << "021"
                                "0001010000"
                             << "01.01.2000 00:00:00";
    // Day 31 in a 30-day month is clamped to that month's last day.
    QTest::newRow("31 April") << "021"
                                 "2404311200"
                              << "30.04.2024 12:00:00";
    QTest::newRow("31 June 2000") << "021"
                                     "0006310800"
                                  << "30.06.2000 08:00:00";
    QTest::newRow("29 February, common year") << "021"
                                                 "2302291200"
                                              << "28.02.2023 12:00:00";
    // Each field is clamped to its top: month 12, day 31 for December, hour 23, minute 59.
    QTest::newRow("99 in every field") << "021"
                                          "9999999999"
                                       << "31.12.2099 23:59:00";
    // All-zero fields give the same result as the fallback date.
    QTest::newRow("zeros") << "021"
                              "0000000000"
                           << "01.01.2000 00:00:00";
    // Negative, letter and empty input all give 01.01.2000 00:00:00, so the result is always a
    // valid date.
    QTest::newRow("negative year") << "021"
                                      "-5"
                                   << "01.01.2000 00:00:00";
    QTest::newRow("letters") << "021"
                                "ab cd ef  "
                             << "01.01.2000 00:00:00";
    QTest::newRow("empty") << ""
                           << "01.01.2000 00:00:00";
    // A missing day reads as the 1st and a missing time as midnight, while year and month are
    // kept.
    QTest::newRow("cut after the month") << "021"
                                            "2411"
                                         << "01.11.2024 00:00:00";
}

// Every row must give a valid UTC date, so callers never have to check for an invalid one.
void TestMeasurementFrame::mDecodeDate()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    // The global scope qualifier is needed: inside this member, the bare name mDecodeDate means
    // the test slot itself.
    const QDateTime dt = ::mDecodeDate(body);
    QVERIFY(dt.isValid());
    QCOMPARE(dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), expected);
    QCOMPARE(dt.timeSpec(), Qt::UTC);
}

// TDaGetword takes a one-based position. It returns the text up to the next ";" and moves the
// position to the first character after that ";".
void TestMeasurementFrame::TDaGetwordWalksTheFields()
{
    const QString s = QStringLiteral("12;Erdgas E;;9,5");
    // "12" takes positions 1 and 2 and the ";" is at 3, so p ends at 4.
    int p = 1;
    QCOMPARE(TDaGetword(s, p), QStringLiteral("12"));
    QCOMPARE(p, 4);
    QCOMPARE(TDaGetword(s, p), QStringLiteral("Erdgas E"));
    QCOMPARE(p, 13);
    // An empty field between ";;" gives an empty string and still moves p by one.
    QCOMPARE(TDaGetword(s, p), QString());
    QCOMPARE(p, 14);
    QCOMPARE(TDaGetword(s, p), QStringLiteral("9,5"));
    QCOMPARE(p, 18); // two past the end
    // Past the end, each call returns an empty string and moves p by one more.
    QCOMPARE(TDaGetword(s, p), QString());
    QCOMPARE(p, 19);

    int q = 1;
    QCOMPARE(TDaGetword(QString(), q), QString());
    QCOMPARE(q, 2);
    int r = 3;
    // Position 3 is one past the last character of "a;", so the result is empty and r goes to 4.
    QCOMPARE(TDaGetword(QStringLiteral("a;"), r), QString()); // just past a trailing ";"
    QCOMPARE(r, 4);
    // A position of 0 reads from the first character and ends where position 1 would: z becomes 3.
    int z = 0;
    QCOMPARE(TDaGetword(QStringLiteral("x;y"), z), QStringLiteral("x"));
    QCOMPARE(z, 3);
}

// Each row places fields at one-based positions in the extension record answer, then lists the
// rows added to the flue-gas measurement and, where sichtVersion is not 0, to the visual-check row
// that follows it.
void TestMeasurementFrame::extensionRecord_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("sichtVersion"); // 0: no visual check
    QTest::addColumn<QStringList>("sichtRows");

    // The shown values fit an O2-Diff of 210 minus the three digits, in tenths: 210 − 205 = 5
    // gives 0,5. T_Ring reads 0456 as 45,6, and P-Ring reads -00080 as -0,08.
    const QStringList ringRows{QStringLiteral("52|O2-Diff|0,5|V%|1|1"),
                               QStringLiteral("53|T_Ring|45,6|°C|1|1"),
                               QStringLiteral("54|P-Ring|-0,08|hPa|2|1")};
    const QStringList coRows{QStringLiteral("41|CO_O2|5,2|V%|1|1"),
                             QStringLiteral("42|CO_CO|12|ppm|0|1"),
                             QStringLiteral("43|CO_CO-0|14|ppm|0|1")};
    const QStringList sichtRows{QStringLiteral("31|BEWERTUNG|JA|||1"),
                                QStringLiteral("32|KOMMENTAR1|Abgasweg frei, Rohrv||0|1")};
    // The annular-gap part is a flag at 58 and readings at 59, 62 and 66. It gives rows only when
    // the flag is exactly "1".
    const Placed ring[] = {{58, QStringLiteral("1")},
                           {59, QStringLiteral("205")},
                           {62, QStringLiteral("0456")},
                           {66, QStringLiteral("-00080")}};
    // The CO part is a flag at 44 and readings at 45, 48 and 53: 052 gives 5,2, 00012 gives 12 and
    // 00014 gives 14.
    const Placed co[] = {{44, QStringLiteral("1")},
                         {45, QStringLiteral("052")},
                         {48, QStringLiteral("00012")},
                         {53, QStringLiteral("00014")}};

    QTest::newRow("annular gap") << placeFields({ring[0], ring[1], ring[2], ring[3]}) << ringRows
                                 << 0 << QStringList();
    QTest::newRow("CO") << placeFields({co[0], co[1], co[2], co[3]}) << coRows << 0
                        << QStringList();
    QTest::newRow("visual check") << placeFields({{2, QStringLiteral("1")}, {4, comment40}})
                                  << QStringList() << 3 << sichtRows;
    QTest::newRow("annular gap and visual check")
        << placeFields(
               {{2, QStringLiteral("1")}, {4, comment40}, ring[0], ring[1], ring[2], ring[3]})
        << ringRows << 2 << sichtRows;
    QTest::newRow("all three") << placeFields({{2, QStringLiteral("1")},
                                               {4, comment40},
                                               co[0],
                                               co[1],
                                               co[2],
                                               co[3],
                                               ring[0],
                                               ring[1],
                                               ring[2],
                                               ring[3]})
                               << ringRows + coRows << 2 << sichtRows;
    // Only the character "1" counts as set: "0" at the CO flag and "2" at the annular-gap flag
    // give no rows.
    QTest::newRow("flags other than 1")
        << placeFields({{44, QStringLiteral("0")}, {58, QStringLiteral("2")}}) << QStringList() << 0
        << QStringList();
    // Dashes and blanks give "---" with an empty fifth field, while 210 still gives a number for
    // O2-Diff.
    QTest::newRow("gap at fresh-air oxygen") << placeFields({ring[0],
                                                             {59, QStringLiteral("210")},
                                                             {62, QStringLiteral("----")},
                                                             {66, QStringLiteral("      ")}})
                                             << QStringList{QStringLiteral("52|O2-Diff|0,0|V%|1|1"),
                                                            QStringLiteral("53|T_Ring|---|°C||1"),
                                                            QStringLiteral("54|P-Ring|---|hPa||1")}
                                             << 0 << QStringList();
    // Assessment "0" gives NEIN, and with no comment text KOMMENTAR1 is empty. The record is
    // padded to 60 characters and still gives no CO or annular-gap rows.
    QTest::newRow("visual check, blank assessment")
        << placeFields({{2, QStringLiteral("0")}}, 60) << QStringList() << 3
        << QStringList{QStringLiteral("31|BEWERTUNG|NEIN|||1"),
                       QStringLiteral("32|KOMMENTAR1|||0|1")};
}

// The NX41 header points at extension record 12 with a count of 1, so the single command is
// R30500011.
void TestMeasurementFrame::extensionRecord()
{
    QFETCH(QString, extension);
    QFETCH(QStringList, rows);
    QFETCH(int, sichtVersion);
    QFETCH(QStringList, sichtRows);

    Instrument in;
    addCustomers(in);
    in.nx41 = true;
    in.kundenGesamt = 3;
    in.prueferzahl = 2;
    in.answer(QStringLiteral("R30500011"), extension);
    // Flue gas with version digit 3: its own layout gives no values, so the
    // rows below are the extension record's alone.
    QVERIFY(in.decode(QStringLiteral("00030200012010") + QStringLiteral("0232403151045")));
    QCOMPARE(in.commands, QStringList{QStringLiteral("R30500011")});

    const auto& ms = in.measurements();
    // The visual check is a row of its own, kind 20 with key 2, carrying the flue-gas row's date
    // and references.
    QCOMPARE(ms.size(), sichtVersion ? 2u : 1u);
    QCOMPARE(messungText(ms[0].messung),
             QStringLiteral("1|2|3|ABGASMESSUNG|15.03.2024 10:45:00|K-0003|02|P02"));
    QCOMPARE(rowTexts(ms[0]), rows);
    // All value rows from the extension record, annular gap and CO alike, carry the flue-gas row's
    // key 1.
    for (const MesswertRow& r : ms[0].messwerte)
        QCOMPARE(r.MID, 1);
    // In these rows the visual check is version 2 when annular-gap values are present and version
    // 3 otherwise.
    if (sichtVersion) {
        QCOMPARE(messungText(ms[1].messung),
                 QStringLiteral("2|20|%1|SICHTPRUEFUNG|15.03.2024 10:45:00|K-0003|02|P02")
                     .arg(sichtVersion));
        QCOMPARE(rowTexts(ms[1]), sichtRows);
        for (const MesswertRow& r : ms[1].messwerte)
            QCOMPARE(r.MID, 2);
    }
}

// A part is read only when the record reaches its flag: a 57-character record has the CO flag at
// 44 but not the annular-gap flag at 58.
void TestMeasurementFrame::extensionRecordFlagsNeedTheirLength()
{
    Instrument in;
    in.nx41 = true;
    // 57 characters: the CO flag at 44 is there, the annular-gap flag at 58 is not.
    in.answer(QStringLiteral("R30500000"),
              placeFields({{44, QStringLiteral("1")}, {45, QStringLiteral("052")}}, 57));
    // Extension record 1 gives the command R30500000. No header references are set, so the counts
    // stay at their defaults.
    QVERIFY(in.decode(nx41Header("0000", "00", "0001", "01") + QStringLiteral("0232403151045")));
    // 43 characters: nothing at all.
    in.answer(QStringLiteral("R30500000"), QString(43, u' '));
    QVERIFY(in.decode(nx41Header("0000", "00", "0001", "01") + QStringLiteral("0232403151045")));

    QCOMPARE(in.measurements().size(), 2u);
    QCOMPARE(
        rowTexts(in.measurements()[0]),
        (QStringList{QStringLiteral("41|CO_O2|5,2|V%|1|1"), QStringLiteral("42|CO_CO|---|ppm||1"),
                     QStringLiteral("43|CO_CO-0|---|ppm||1")}));
    // The second record gives neither CO nor visual-check rows.
    QVERIFY(in.measurements()[1].messwerte.empty());
}

// A read that fails keeps whatever text arrived: nothing gives no sub-records, while a partial
// line is decoded as far as it goes.
void TestMeasurementFrame::failedExtensionReadUsesWhatArrived()
{
    Instrument in;
    in.nx41 = true;
    // Nothing arrived: no sub-records.
    QVERIFY(in.decode(nx41Header("0000", "00", "0001", "01") + QStringLiteral("0232403151045")));
    QCOMPARE(in.measurements().size(), 1u);
    QVERIFY(in.measurements()[0].messwerte.empty());

    // A partial line arrived before the error: what it holds is decoded.
    in.answer(QStringLiteral("R30500000"), QStringLiteral(" 1 Brenner"), false);
    QVERIFY(in.decode(nx41Header("0000", "00", "0001", "01") + QStringLiteral("0232403151045")));
    QCOMPARE(in.measurements().size(), 3u);
    QCOMPARE(in.measurements()[2].messung.Messart, 20);
    QCOMPARE(rowTexts(in.measurements()[2]),
             (QStringList{QStringLiteral("31|BEWERTUNG|JA|||1"),
                          QStringLiteral("32|KOMMENTAR1|Brenner||0|1")}));
    // Both decodes send the command, including the first, which got no answer at all.
    QCOMPARE(in.commands, (QStringList{QStringLiteral("R30500000"), QStringLiteral("R30500000")}));
}

// An extension record of 0 or below, or a negative count, must stop the read before any command is
// formed.
void TestMeasurementFrame::noExtensionReadWithoutExtensionRecord_data()
{
    QTest::addColumn<QString>("header");
    // ExtRec 0 would make the command R305000-1.
    QTest::newRow("ExtRec 0") << nx41Header("0000", "00", "0000", "01");
    QTest::newRow("ExtRec negative") << nx41Header("0000", "00", "-002", "01");
    QTest::newRow("count negative") << nx41Header("0000", "00", "0012", "-1");
}

void TestMeasurementFrame::noExtensionReadWithoutExtensionRecord()
{
    QFETCH(QString, header);
    Instrument in;
    in.nx41 = true;
    // Answers are registered for the commands these headers could form, so an attempted read would
    // be recorded and would add a visual check.
    in.answer(QStringLiteral("R305000-1"), QStringLiteral(" 1"));
    in.answer(QStringLiteral("R30500011"), QStringLiteral(" 1"));
    QVERIFY(in.decode(header + QStringLiteral("0232403151045")));
    QVERIFY(in.commands.isEmpty());
    QCOMPARE(in.measurements().size(), 1u);
}

// Kind 9 makes its own reads in a space-padded form: extension record 12 gives R305   11 and then
// R305   12. The frame's zero-padded R30500011 must never be sent for it.
void TestMeasurementFrame::pressureTestNeverGetsTheFrameExtensionRead()
{
    Instrument in;
    in.nx41 = true;
    // Its first extension record holds pressure readings; read as an
    // extension record, the digits at 2 would make a visual check.
    const QString readings = QStringLiteral("0012").repeated(30);
    // Each answer is thirty four-digit groups.
    in.answer(QStringLiteral("R305   11"), readings);
    in.answer(QStringLiteral("R305   12"), readings);
    in.answer(QStringLiteral("R30500011"), readings);
    // Kind 9, 60 readings: the third extension record is not needed.
    const QString body = placeFields({{1, QStringLiteral("0912403151045")},
                                      {17, QStringLiteral("60")},
                                      {20, QStringLiteral("0010").repeated(20)}});
    QVERIFY(in.decode(nx41Header("0000", "00", "0012", "03") + body));
    QCOMPARE(in.commands, (QStringList{QStringLiteral("R305   11"), QStringLiteral("R305   12")}));
    QCOMPARE(in.measurements().size(), 1u);

    // Nor does one whose layout is unknown.
    in.commands.clear();
    // Version 2 of kind 9 has no known layout and makes no reads of either kind.
    QVERIFY(in.decode(nx41Header("0000", "00", "0012", "03") + QStringLiteral("0922403151045")));
    QVERIFY(in.commands.isEmpty());
    QCOMPARE(in.measurements().size(), 2u);
}

// The body ends in two fuel digits after the date. Only some kinds and versions carry them, and
// only a value in range updates the customer's fuel.
void TestMeasurementFrame::fuelOfTheInstallation_data()
{
    QTest::addColumn<bool>("nx41");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("fuelId");
    // The installation's fuel starts as 9.
    QTest::newRow("older flue gas") << false << "021240315104504" << 4;
    QTest::newRow("older flue gas, fuel 15") << false << "021240315104515" << 15;
    // 15 is taken and 16 is not, so the fuel stays 9.
    QTest::newRow("older flue gas, fuel 16") << false << "021240315104516" << 9;
    QTest::newRow("older flue gas, fuel -1") << false << "0212403151045-1" << 9;
    QTest::newRow("older flue gas, version 2") << false << "022240315104504" << 9;
    QTest::newRow("older emission") << false << "011240315104505" << 5;
    // Older kind 5 (CO) and kind 4 have no fuel field here, so the fuel stays 9.
    QTest::newRow("older CO") << false << "051240315104504" << 9;
    QTest::newRow("older solid fuel") << false << "041240315104504" << 9;
    QTest::newRow("NX41 flue gas") << true << "021240315104507" << 7;
    // Older kind 23 has no decoder, but NX41 kind 23 carries a fuel field.
    QTest::newRow("NX41 emission 44") << true << "231240315104506" << 6;
    QTest::newRow("NX41 pressure test") << true << "091240315104504" << 9;
}

// Customer reference 3 maps to kundetab[2], so only that entry may change. kundetab[0] must keep
// its default of 0.
void TestMeasurementFrame::fuelOfTheInstallation()
{
    QFETCH(bool, nx41);
    QFETCH(QString, body);
    QFETCH(int, fuelId);
    Instrument in;
    addCustomers(in);
    in.nx41 = nx41;
    // Starting at 9 makes any unchanged fuel visible, because none of the rows puts 9 in the body.
    in.kundetab[2].fuel_id = 9;
    QVERIFY(in.decode((nx41 ? QStringLiteral("00030000000000") : QStringLiteral("0003\\")) + body));
    QCOMPARE(in.kundetab[2].fuel_id, fuelId);
    // Writing to the wrong table slot would change this entry.
    QCOMPARE(in.kundetab[0].fuel_id, 0);
}

// A later decode overwrites the fuel from an earlier one, while a record without a fuel field
// leaves it alone.
void TestMeasurementFrame::lastMeasurementNamesTheFuel()
{
    Instrument in;
    addCustomers(in);
    QVERIFY(in.decode(QStringLiteral("0003\\021240315104507")));
    QVERIFY(in.decode(QStringLiteral("0003\\021240316104502")));
    // The trailing "11" sits where a flue-gas record holds its fuel, but the CO record does not
    // read it.
    QVERIFY(in.decode(QStringLiteral("0003\\051240317104511"))); // CO: no fuel field
    QCOMPARE(in.kundetab[2].fuel_id, 2);
}

// Every entry starts at fuel 3, so a change to any slot would show.
void TestMeasurementFrame::measurementWithoutCustomerChangesNoFuel()
{
    Instrument in;
    addCustomers(in);
    for (tkunde& k : in.kundetab)
        k.fuel_id = 3;
    // With no backslash mark the answer has no customer, so no fuel_id may change, not even in
    // slot 0.
    QVERIFY(in.decode(QStringLiteral("021240315104507")));
    for (const tkunde& k : in.kundetab)
        QCOMPARE(k.fuel_id, 3);
}

FLUXPORT_TEST_MAIN(TestMeasurementFrame)
#include "tst_measurement_frame.moc"
