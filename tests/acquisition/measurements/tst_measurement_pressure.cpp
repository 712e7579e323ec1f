// Pressure tests (older and NX41) with their extension records, and the
// emission-ordinance records of both generations.
#include "MeasurementTestSupport.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::acquisition;
using namespace fluxport::acquisition::test;

namespace {

// The 20 readings kept in the record itself, in tenths of a pascal; the last
// one is missing.
const QString recordPoints = QStringLiteral("0012001500180021002400270030003300360039"
                                            "0042004500480051005400570060006300660---");
// These are the expected rows 3 to 22 for the record's readings. Reading n is named P(n+1), "0012"
// becomes 1,2 Pa, and the missing last reading "0---" shows as 0,0.
const QStringList recordPointRows{
    QStringLiteral("3|P 2|1,2|Pa|1|0"),  QStringLiteral("4|P 3|1,5|Pa|1|0"),
    QStringLiteral("5|P 4|1,8|Pa|1|0"),  QStringLiteral("6|P 5|2,1|Pa|1|0"),
    QStringLiteral("7|P 6|2,4|Pa|1|0"),  QStringLiteral("8|P 7|2,7|Pa|1|0"),
    QStringLiteral("9|P 8|3,0|Pa|1|0"),  QStringLiteral("10|P 9|3,3|Pa|1|0"),
    QStringLiteral("11|P10|3,6|Pa|1|0"), QStringLiteral("12|P11|3,9|Pa|1|0"),
    QStringLiteral("13|P12|4,2|Pa|1|0"), QStringLiteral("14|P13|4,5|Pa|1|0"),
    QStringLiteral("15|P14|4,8|Pa|1|0"), QStringLiteral("16|P15|5,1|Pa|1|0"),
    QStringLiteral("17|P16|5,4|Pa|1|0"), QStringLiteral("18|P17|5,7|Pa|1|0"),
    QStringLiteral("19|P18|6,0|Pa|1|0"), QStringLiteral("20|P19|6,3|Pa|1|0"),
    QStringLiteral("21|P20|6,6|Pa|1|0"), QStringLiteral("22|P21|0,0|Pa|1|0"),
};

// Extension records: points 21 to 50, 51 to 80 and 81 to 91, each with a
// distinct first and last reading. The third carries more than it is read.
const QString extension1 =
    QStringLiteral("0101") + QStringLiteral("0100").repeated(28) + QStringLiteral("0150");
// Each of these records holds 30 four-digit readings. The first and last readings differ from the
// rest, so a test can tell which record supplied a point: extension2 gives P52 as 20,1 and P81 as
// 25,0.
const QString extension2 =
    QStringLiteral("0201") + QStringLiteral("0200").repeated(28) + QStringLiteral("0250");
// Eleven readings become P82 to P92 (30,1, then 30,0 nine times, then 31,1). The trailing 9999
// lies past the 91st point and must never appear as a row.
const QString extension3 = QStringLiteral("0301") + QStringLiteral("0300").repeated(9) +
                           QStringLiteral("0311") + QStringLiteral("9999");

// Older pressure test: kind 14, version `version`, zd, z, assessment digit.
QString olderRecord(const QString& version, const QString& zd, const QString& z,
                    const QString& result)
{
    // Field layout: kind 14 at 1, version at 3, yyMMddhhmm at 4, zd at 14 (three characters, the
    // first extension record to read), point count at 17, assessment digit at 19, and the readings
    // from 20 on.
    return placeFields({{1, QStringLiteral("14")},
                        {3, version},
                        {4, QStringLiteral("2403151045")},
                        {14, zd},
                        {17, z},
                        {19, result},
                        {20, recordPoints}});
}

QString nx41Header(const char* extRec, const char* count)
{
    // This frame header goes in front of an NX41 body: seven zeros, a four-digit record number, a
    // two-digit count and a final 0. The first read uses the number minus one, so "0012" gives
    // R305 11 and "0005" gives R305 4.
    return QStringLiteral("0000000") + QLatin1String(extRec) + QLatin1String(count) +
           QStringLiteral("0");
}

// NX41 pressure test: kind 9, version `version`; the minute's second digit
// (body position 13) is `minute2`, the assessment digit at 14.
QString nx41Body(const QString& version, const QString& z, const QString& minute2 = u"5"_qs,
                 const QString& result = u"1"_qs)
{
    // The date field here is only nine characters long, so minute2 supplies the last digit at body
    // position 13. This lets nx41Assessment blank that position on its own.
    return placeFields({{1, QStringLiteral("09")},
                        {3, version},
                        {4, QStringLiteral("240315104")},
                        {13, minute2},
                        {14, result},
                        {17, z},
                        {20, recordPoints}});
}

void answerExtensions(Instrument& in, const QString& first, const QString& second,
                      const QString& third)
{
    // Answers three extension commands in order with extension1, extension2 and extension3. The
    // caller passes the command texts because their numbers and padding follow zd or the header.
    in.answer(first, extension1);
    in.answer(second, extension2);
    in.answer(third, extension3);
}

// Emission-ordinance record of the older instruments (kind 1).
QString bimschRecord()
{
    // "011" puts kind 1 at 1 and version 1 at 3. The fuel index 02 at 14 picks br[2], whose name
    // the test sets.
    return placeFields({{1, QStringLiteral("011")},    {4, QStringLiteral("2402291530")},
                        {14, QStringLiteral("02")},    {19, QStringLiteral("0200")},
                        {23, QStringLiteral("1500")},  {27, QStringLiteral("050")},
                        {30, QStringLiteral("00030")}, {35, QStringLiteral("0040")},
                        {39, QStringLiteral("00008")}, {44, QStringLiteral("085")},
                        {47, QStringLiteral("0042")},  {51, QStringLiteral("0075")},
                        {55, QStringLiteral("0925")},  {59, QStringLiteral("060")},
                        {62, QStringLiteral("05")},    {64, QStringLiteral("10")},
                        {66, QStringLiteral("00")},    {68, QStringLiteral("05")},
                        {70, QStringLiteral("0")},     {71, QStringLiteral("0035")},
                        {75, QStringLiteral("0400")},  {84, QStringLiteral("208")},
                        {87, QStringLiteral("002")},   {90, QStringLiteral("0004")},
                        {94, QStringLiteral("-0003")}, {99, QStringLiteral("0080")},
                        {103, QStringLiteral("0920")}});
}

// Emission-ordinance record of NX41-mode instruments (kind 23).
QString bimsch44Body(std::initializer_list<Placed> extra = {})
{
    // "231" gives kind 23 and version 1. The settings follow the values: mean-value flag at 93,
    // mass unit mode at 107, averaging at 108, NO and NOx at 109 and 114, variant at 119 and
    // pressure unit at 121, as bimsch44Settings_data shows by changing each one.
    QString r = placeFields({{1, QStringLiteral("231")},     {4, QStringLiteral("2405201230")},
                             {14, QStringLiteral("01")},     {18, QStringLiteral("030")},
                             {21, QStringLiteral("0190")},   {28, QStringLiteral("01200")},
                             {33, QStringLiteral("060")},    {36, QStringLiteral("00050")},
                             {41, QStringLiteral("00060")},  {46, QStringLiteral("00070")},
                             {51, QStringLiteral("090")},    {54, QStringLiteral("0060")},
                             {58, QStringLiteral("0940")},   {63, QStringLiteral("0450")},
                             {67, QStringLiteral("0140")},   {71, QStringLiteral("-00120")},
                             {93, QStringLiteral("1")},      {107, QStringLiteral("2")},
                             {108, QStringLiteral("3")},     {109, QStringLiteral("00025")},
                             {114, QStringLiteral("00040")}, {119, QStringLiteral("A")},
                             {121, QStringLiteral("2")}},
                            200);
    for (const Placed& p : extra)
        r.replace(p.pos - 1, p.text.size(), p.text);
    return r;
}

// The extension record carries only the pressure reading "00123" at 113, which becomes P44 1,23
// hPa.
const QString bimsch44Extension = placeFields({{113, QStringLiteral("00123")}});

// Rows 2 and 5 are never produced. Index 18 holds row 21 (P44), which the settings and extension
// tests replace.
const QStringList bimsch44Rows{
    QStringLiteral("1|MITTELWERTMESSUNG|AVG_900||0|1"),
    QStringLiteral("3|BRENNSTOFF|Erdgas E||0|1"),
    QStringLiteral("4|T-VL44|19,0|°C|1|1"),
    QStringLiteral("6|T-G44|120,0|°C|1|1"),
    QStringLiteral("7|O244|6,0|V%|1|1"),
    QStringLiteral("8|CO44|50|ppm|0|1"),
    QStringLiteral("9|CO_044|60|ppm|0|1"),
    QStringLiteral("10|CO44|70|mg/kWh|0|1"),
    QStringLiteral("11|NO44|25|ppm|0|1"),
    QStringLiteral("12|NOx44|40|mg/kWh|0|1"),
    QStringLiteral("13|U-CO44|14|mg/kWh|0|1"),
    QStringLiteral("14|U-NOx44|8|mg/kWh|0|1"),
    QStringLiteral("15|CO244|9,0|V%|1|1"),
    QStringLiteral("16|qA44|6,0|%|1|1"),
    QStringLiteral("17|Eta44|94,0|%|1|1"),
    QStringLiteral("18|TTAU44|45,0|°C|1|1"),
    QStringLiteral("19|LAMBDA44|1,40||2|1"),
    QStringLiteral("20|Zug44|-12|Pa|0|1"),
    QStringLiteral("21|P44|1,23|hPa|2|1"),
    QStringLiteral("22|O2BEZUG44|3|V%|0|1"),
};

// Removes every row whose text starts with one of the given numbers followed by a bar. The bar
// keeps 1 from also removing rows 11 to 19.
QStringList withoutNr(QStringList rows, std::initializer_list<int> numbers)
{
    for (int nr : numbers) {
        const QString prefix = QString::number(nr) + u'|';
        rows.removeIf([&](const QString& r) { return r.startsWith(prefix); });
    }
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(QList<Placed>)

class TestMeasurementPressure : public QObject
{
    Q_OBJECT

private slots:
    void olderWith31Points();
    void olderWith20PointsStillReadsTheFirstExtension();
    void olderWith91Points();
    void olderFailedExtensionReadEndsThePoints_data();
    void olderFailedExtensionReadEndsThePoints();
    void olderAssessment_data();
    void olderAssessment();
    void olderRejectedRecords_data();
    void olderRejectedRecords();

    void nx41With91Points();
    void nx41With60PointsReadsTwoRecords();
    void nx41NeedsThreeExtensionRecords();
    void nx41WithoutExtensionRecordReadsNone();
    void nx41FailedExtensionRead();
    void nx41DurationIsWrittenBeforeTheCountIsTested_data();
    void nx41DurationIsWrittenBeforeTheCountIsTested();
    void nx41Assessment_data();
    void nx41Assessment();
    void nx41OtherVersionGivesNoValues();

    void bimschAllRows();
    void bimsch44AllRows();
    void bimsch44Settings_data();
    void bimsch44Settings();
    void bimsch44WithoutExtensionRecord();
    void bimsch44FailedExtensionReadWritesNoValues();
    void bimsch44OtherVersion();
};

void TestMeasurementPressure::olderWith31Points()
{
    Instrument in;
    // For 31 points, 20 come from the record and the other 11 from the first extension record.
    // That record is read once, with zd 17 right-aligned after R305.
    in.answer(QStringLiteral("R305   17"), extension1);
    QVERIFY(in.decode(olderRecord(u"1"_qs, u" 17"_qs, u"31"_qs, u"1"_qs)));
    QCOMPARE(in.commands, QStringList{QStringLiteral("R305   17")});
    QCOMPARE(in.measurements().size(), 1u);
    const DecodedMeasurement& m = in.measurements()[0];
    QCOMPARE(messungText(m.messung),
             QStringLiteral("1|14|1|UNTERDRUCKPRUEFUNG|15.03.2024 10:45:00|___|___|"));
    // The duration is 2 × (points − 1) seconds: 2 × 30 = 60 here. The same rule gives 38 s for 20
    // points and 180 s for 91.
    QStringList expected{QStringLiteral("1|MESSDAUER|60|s|0|1"),
                         QStringLiteral("2|BEWERTUNG|OK||0|1")};
    // P22 is extension1's distinct first reading, 10,1, and P32 is its eleventh, so reading stops
    // after 11 of its 30 values.
    expected << recordPointRows << QStringLiteral("23|P22|10,1|Pa|1|0")
             << QStringLiteral("24|P23|10,0|Pa|1|0") << QStringLiteral("25|P24|10,0|Pa|1|0")
             << QStringLiteral("26|P25|10,0|Pa|1|0") << QStringLiteral("27|P26|10,0|Pa|1|0")
             << QStringLiteral("28|P27|10,0|Pa|1|0") << QStringLiteral("29|P28|10,0|Pa|1|0")
             << QStringLiteral("30|P29|10,0|Pa|1|0") << QStringLiteral("31|P30|10,0|Pa|1|0")
             << QStringLiteral("32|P31|10,0|Pa|1|0") << QStringLiteral("33|P32|10,0|Pa|1|0");
    QCOMPARE(rowTexts(m), expected);
}

void TestMeasurementPressure::olderWith20PointsStillReadsTheFirstExtension()
{
    Instrument in;
    // With exactly 20 points the record already holds them all, yet the first extension record is
    // still requested; its readings add no rows.
    in.answer(QStringLiteral("R305   17"), extension1);
    QVERIFY(in.decode(olderRecord(u"1"_qs, u" 17"_qs, u"20"_qs, u"1"_qs)));
    QCOMPARE(in.commands, QStringList{QStringLiteral("R305   17")});
    QStringList expected{QStringLiteral("1|MESSDAUER|38|s|0|1"),
                         QStringLiteral("2|BEWERTUNG|OK||0|1")};
    expected << recordPointRows;
    QCOMPARE(rowTexts(in.measurements()[0]), expected);
}

void TestMeasurementPressure::olderWith91Points()
{
    Instrument in;
    // With zd 213 the three reads use 213, 214 and 215, even though the rejected-record data shows
    // that zd 214 itself is refused.
    answerExtensions(in, u"R305  213"_qs, u"R305  214"_qs, u"R305  215"_qs);
    QVERIFY(in.decode(olderRecord(u"1"_qs, u"213"_qs, u"91"_qs, u"1"_qs)));
    QCOMPARE(in.commands, (QStringList{u"R305  213"_qs, u"R305  214"_qs, u"R305  215"_qs}));
    const QStringList rows = rowTexts(in.measurements()[0]);
    // There are two leading rows plus 91 points: 20 from the record, 30 from each of the first two
    // extensions and 11 from the third.
    QCOMPARE(rows.size(), 93);
    QCOMPARE(rows.at(0), QStringLiteral("1|MESSDAUER|180|s|0|1"));
    QCOMPARE(rows.mid(2, 20), recordPointRows);
    QCOMPARE(rows.at(22), QStringLiteral("23|P22|10,1|Pa|1|0"));
    QCOMPARE(rows.at(51), QStringLiteral("52|P51|15,0|Pa|1|0"));
    QCOMPARE(rows.at(52), QStringLiteral("53|P52|20,1|Pa|1|0"));
    QCOMPARE(rows.at(81), QStringLiteral("82|P81|25,0|Pa|1|0"));
    // Row 83 is extension3's first reading and row 93 its eleventh; the trailing 9999 is not read.
    QCOMPARE(rows.at(82), QStringLiteral("83|P82|30,1|Pa|1|0"));
    QCOMPARE(rows.at(91), QStringLiteral("92|P91|30,0|Pa|1|0"));
    QCOMPARE(rows.at(92), QStringLiteral("93|P92|31,1|Pa|1|0"));
}

// A failed read keeps the points already gathered and stops further reads. If the first read
// fails, the 20 record points remain (22 rows). A failure on the second keeps 50 points (52 rows),
// and one on the third keeps 80 (82 rows).
void TestMeasurementPressure::olderFailedExtensionReadEndsThePoints_data()
{
    QTest::addColumn<int>("failing"); // 1-based extension record that fails
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("lastRow");
    QTest::newRow("first") << 1 << 22 << "22|P21|0,0|Pa|1|0";
    QTest::newRow("second") << 2 << 52 << "52|P51|15,0|Pa|1|0";
    QTest::newRow("third") << 3 << 82 << "82|P81|25,0|Pa|1|0";
}

void TestMeasurementPressure::olderFailedExtensionReadEndsThePoints()
{
    QFETCH(int, failing);
    QFETCH(int, rows);
    QFETCH(QString, lastRow);
    Instrument in;
    answerExtensions(in, u"R305   17"_qs, u"R305   18"_qs, u"R305   19"_qs);
    const QStringList commands{u"R305   17"_qs, u"R305   18"_qs, u"R305   19"_qs};
    // A partial line arrived before the error; it is not used.
    in.answer(commands.at(failing - 1), QStringLiteral("0999"), false);
    QVERIFY(in.decode(olderRecord(u"1"_qs, u" 17"_qs, u"91"_qs, u"1"_qs)));
    // The commands stop at the failing one; commands.mid(0, failing) lists every command sent up
    // to and including it.
    QCOMPARE(in.commands, commands.mid(0, failing));
    QCOMPARE(rowTexts(in.measurements()[0]).size(), rows);
    QCOMPARE(rowTexts(in.measurements()[0]).last(), lastRow);
}

// The digit at 19 gives OK only for 1, and any other digit gives NICHTOK. A blank gives no
// assessment row at all, which moves the first point up to row 2.
void TestMeasurementPressure::olderAssessment_data()
{
    QTest::addColumn<QString>("digit");
    QTest::addColumn<QString>("row"); // empty: no assessment row
    QTest::newRow("1") << "1"
                       << "2|BEWERTUNG|OK||0|1";
    QTest::newRow("0") << "0"
                       << "2|BEWERTUNG|NICHTOK||0|1";
    QTest::newRow("2") << "2"
                       << "2|BEWERTUNG|NICHTOK||0|1";
    QTest::newRow("blank") << " "
                           << "";
}

void TestMeasurementPressure::olderAssessment()
{
    QFETCH(QString, digit);
    QFETCH(QString, row);
    Instrument in;
    // Five points fit in the record, and unlike the 20-point case no extension record is read. The
    // duration is 2 × 4 = 8 s.
    QVERIFY(in.decode(olderRecord(u"1"_qs, u" 17"_qs, u"05"_qs, digit)));
    QVERIFY(in.commands.isEmpty());
    const QStringList rows = rowTexts(in.measurements()[0]);
    QCOMPARE(rows.at(0), QStringLiteral("1|MESSDAUER|8|s|0|1"));
    if (row.isEmpty()) {
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.at(1), recordPointRows.at(0));
    } else {
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows.at(1), row);
    }
}

// Each row breaks one rule: a version other than 1, zd written left-aligned so position 16 is
// blank, zd 214, a count of 1 or 92, or a blank count.
void TestMeasurementPressure::olderRejectedRecords_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("zd");
    QTest::addColumn<QString>("z");
    QTest::newRow("version 2") << "2"
                               << " 17"
                               << "31";
    QTest::newRow("blank at 16") << "1"
                                 << "17 "
                                 << "31";
    QTest::newRow("zd 214") << "1"
                            << "214"
                            << "31";
    QTest::newRow("1 point") << "1"
                             << " 17"
                             << "01";
    QTest::newRow("92 points") << "1"
                               << " 17"
                               << "92";
    QTest::newRow("no count") << "1"
                              << " 17"
                              << "  ";
}

void TestMeasurementPressure::olderRejectedRecords()
{
    QFETCH(QString, version);
    QFETCH(QString, zd);
    QFETCH(QString, z);
    Instrument in;
    in.answer(QStringLiteral("R305   17"), extension1);
    QVERIFY(in.decode(olderRecord(version, zd, z, u"1"_qs)));
    // A rejected record still yields the named measurement, but with no value rows and no
    // extension read.
    QCOMPARE(in.measurements()[0].messung.Bezeichnung, QStringLiteral("UNTERDRUCKPRUEFUNG"));
    QVERIFY(in.measurements()[0].messwerte.empty());
    QVERIFY(in.commands.isEmpty());
}

void TestMeasurementPressure::nx41With91Points()
{
    Instrument in;
    in.nx41 = true;
    answerExtensions(in, u"R305   11"_qs, u"R305   12"_qs, u"R305   13"_qs);
    // Header number 0012 with count 03 makes the reads start at 11, one below the header number.
    QVERIFY(in.decode(nx41Header("0012", "03") + nx41Body(u"1"_qs, u"91"_qs)));
    // The frame reads no extension record of its own for this measurement.
    QCOMPARE(in.commands, (QStringList{u"R305   11"_qs, u"R305   12"_qs, u"R305   13"_qs}));
    QCOMPARE(in.measurements().size(), 1u);
    const DecodedMeasurement& m = in.measurements()[0];
    QCOMPARE(messungText(m.messung),
             QStringLiteral("1|9|1|UNTERDRUCKPRUEFUNG|15.03.2024 10:45:00|___|___|"));
    const QStringList rows = rowTexts(m);
    // The rows are the same 93 as in the older 91-point test, including the assessment at row 2.
    QCOMPARE(rows.size(), 93);
    QCOMPARE(rows.at(0), QStringLiteral("1|MESSDAUER|180|s|0|1"));
    QCOMPARE(rows.at(1), QStringLiteral("2|BEWERTUNG|OK||0|1"));
    QCOMPARE(rows.mid(2, 20), recordPointRows);
    QCOMPARE(rows.at(22), QStringLiteral("23|P22|10,1|Pa|1|0"));
    QCOMPARE(rows.at(52), QStringLiteral("53|P52|20,1|Pa|1|0"));
    QCOMPARE(rows.at(92), QStringLiteral("93|P92|31,1|Pa|1|0"));
}

void TestMeasurementPressure::nx41With60PointsReadsTwoRecords()
{
    Instrument in;
    in.nx41 = true;
    answerExtensions(in, u"R305   11"_qs, u"R305   12"_qs, u"R305   13"_qs);
    // The zero-padded command is answered too, so a read in that form would succeed and be listed
    // in commands. The expected list shows that it is not sent.
    in.answer(QStringLiteral("R30500011"), extension1);
    QVERIFY(in.decode(nx41Header("0012", "03") + nx41Body(u"1"_qs, u"60"_qs)));
    QCOMPARE(in.commands, (QStringList{u"R305   11"_qs, u"R305   12"_qs}));
    QCOMPARE(in.measurements().size(), 1u);
    const QStringList rows = rowTexts(in.measurements()[0]);
    // 60 points take the record's 20 plus 30 from extension1 and 10 from extension2, so two reads
    // are made. P61 is extension2's tenth reading, 20,0, and the duration is 2 × 59 = 118 s.
    QCOMPARE(rows.size(), 62);
    QCOMPARE(rows.at(0), QStringLiteral("1|MESSDAUER|118|s|0|1"));
    QCOMPARE(rows.last(), QStringLiteral("62|P61|20,0|Pa|1|0"));
}

void TestMeasurementPressure::nx41NeedsThreeExtensionRecords()
{
    Instrument in;
    in.nx41 = true;
    answerExtensions(in, u"R305   11"_qs, u"R305   12"_qs, u"R305   13"_qs);
    // With header count 02 instead of 03 no extension record is read, so 40 points give only the
    // record's 20, after a duration of 78 s and the assessment.
    QVERIFY(in.decode(nx41Header("0012", "02") + nx41Body(u"1"_qs, u"40"_qs)));
    QVERIFY(in.commands.isEmpty());
    QStringList expected{QStringLiteral("1|MESSDAUER|78|s|0|1"),
                         QStringLiteral("2|BEWERTUNG|OK||0|1")};
    expected << recordPointRows;
    QCOMPARE(rowTexts(in.measurements()[0]), expected);
}

void TestMeasurementPressure::nx41WithoutExtensionRecordReadsNone()
{
    Instrument in;
    in.nx41 = true;
    // Header number 0000 would give the command R305 -1. It is answered so that a read would show
    // up, but none is made and only the record's 20 points remain (22 rows).
    in.answer(QStringLiteral("R305   -1"), extension1);
    QVERIFY(in.decode(nx41Header("0000", "03") + nx41Body(u"1"_qs, u"91"_qs)));
    QVERIFY(in.commands.isEmpty());
    QCOMPARE(rowTexts(in.measurements()[0]).size(), 22);
}

void TestMeasurementPressure::nx41FailedExtensionRead()
{
    Instrument in;
    in.nx41 = true;
    answerExtensions(in, u"R305   11"_qs, u"R305   12"_qs, u"R305   13"_qs);
    // The second answer is replaced by a failure with no data. The third command is never sent,
    // and the 30 points from extension1 are kept (52 rows).
    in.answer(QStringLiteral("R305   12"), QString(), false);
    QVERIFY(in.decode(nx41Header("0012", "03") + nx41Body(u"1"_qs, u"91"_qs)));
    QCOMPARE(in.commands, (QStringList{u"R305   11"_qs, u"R305   12"_qs}));
    const QStringList rows = rowTexts(in.measurements()[0]);
    QCOMPARE(rows.size(), 52);
    QCOMPARE(rows.last(), QStringLiteral("52|P51|15,0|Pa|1|0"));
}

// Counts 0 and blank both give 2 × (0 − 1) = −2 s, count 1 gives 0 s and 92 gives 182 s. In each
// case the duration is the only row, so it is written before the count is found out of range, and
// no read follows.
void TestMeasurementPressure::nx41DurationIsWrittenBeforeTheCountIsTested_data()
{
    QTest::addColumn<QString>("z");
    QTest::addColumn<QString>("row");
    QTest::newRow("0") << "00"
                       << "1|MESSDAUER|-2|s|0|1";
    QTest::newRow("blank") << "  "
                           << "1|MESSDAUER|-2|s|0|1";
    QTest::newRow("1") << "01"
                       << "1|MESSDAUER|0|s|0|1";
    QTest::newRow("92") << "92"
                        << "1|MESSDAUER|182|s|0|1";
}

void TestMeasurementPressure::nx41DurationIsWrittenBeforeTheCountIsTested()
{
    QFETCH(QString, z);
    QFETCH(QString, row);
    Instrument in;
    in.nx41 = true;
    QVERIFY(in.decode(nx41Header("0012", "03") + nx41Body(u"1"_qs, z)));
    QCOMPARE(rowTexts(in.measurements()[0]), QStringList{row});
    QVERIFY(in.commands.isEmpty());
}

void TestMeasurementPressure::nx41Assessment_data()
{
    QTest::addColumn<QString>("minute2");
    QTest::addColumn<QString>("digit");
    QTest::addColumn<QString>("row");
    QTest::newRow("OK") << "5"
                        << "1"
                        << "2|BEWERTUNG|OK||0|1";
    QTest::newRow("not OK") << "5"
                            << "0"
                            << "2|BEWERTUNG|NICHTOK||0|1";
    // A blank at body position 13 turns the assessment into "-" even with digit 1. When the minute
    // is present, 1 gives OK and 0 gives NICHTOK.
    QTest::newRow("blank at 13") << " "
                                 << "1"
                                 << "2|BEWERTUNG|-||0|1";
}

void TestMeasurementPressure::nx41Assessment()
{
    QFETCH(QString, minute2);
    QFETCH(QString, digit);
    QFETCH(QString, row);
    Instrument in;
    in.nx41 = true;
    // Header 0000 with count 00 rules out any read. Three points give 5 rows: the duration, the
    // assessment, and P 2 to P 4.
    QVERIFY(in.decode(nx41Header("0000", "00") + nx41Body(u"1"_qs, u"03"_qs, minute2, digit)));
    const QStringList rows = rowTexts(in.measurements()[0]);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(1), row);
}

void TestMeasurementPressure::nx41OtherVersionGivesNoValues()
{
    Instrument in;
    in.nx41 = true;
    answerExtensions(in, u"R305   11"_qs, u"R305   12"_qs, u"R305   13"_qs);
    // Body version 2 gives the named measurement with no values, and no extension record is read
    // even though the header would allow it.
    QVERIFY(in.decode(nx41Header("0012", "03") + nx41Body(u"2"_qs, u"91"_qs)));
    QCOMPARE(in.measurements()[0].messung.Bezeichnung, QStringLiteral("UNTERDRUCKPRUEFUNG"));
    QVERIFY(in.measurements()[0].messwerte.empty());
    QVERIFY(in.commands.isEmpty());
}

void TestMeasurementPressure::bimschAllRows()
{
    Instrument in;
    // Fuel index 02 at 14 selects br[2], so the name set here appears in row 1.
    in.br[2].name = QStringLiteral("Flüssiggas");
    QVERIFY(in.decode(bimschRecord()));
    QVERIFY(in.commands.isEmpty());
    const DecodedMeasurement& m = in.measurements()[0];
    QCOMPARE(messungText(m.messung),
             QStringLiteral("1|1|1|Abgasmessung BImSch|29.02.2024 15:30:00|___|___|"));
    // Row 13 is not among the expected rows. The soot fields at 62, 64 and 66 read 05, 10 and 00
    // as 0,5, 1,0 and 0,0, and the mean at 68 is 0,5.
    const QStringList expected{
        QStringLiteral("1|Brennstoff|Flüssiggas||0|1"),
        QStringLiteral("2|T-VL|20,0|°C|1|1"),
        QStringLiteral("3|T-G|150,0|°C|1|1"),
        QStringLiteral("4|O2|5,0|V%|1|1"),
        QStringLiteral("5|CO|30|ppm|0|1"),
        QStringLiteral("6|NO|40|ppm|0|1"),
        QStringLiteral("7|P|0,08|hPa|2|1"),
        QStringLiteral("8|CO2|8,5|V%|1|1"),
        QStringLiteral("9|qA|7,5|%|1|1"),
        QStringLiteral("10|Eta|92,5|%|1|1"),
        QStringLiteral("11|NOx|42|ppm|0|1"),
        QStringLiteral("12|CO-0|35|ppm|0|1"),
        QStringLiteral("14|TKessel|60|°C|0|1"),
        QStringLiteral("15|Russz.1|0,5||1|1"),
        QStringLiteral("16|Russz.2|1,0||1|1"),
        QStringLiteral("17|Russz.3|0,0||1|1"),
        QStringLiteral("18|Russz.MW|0,5||1|1"),
        QStringLiteral("19|Ölderiv.|NEIN|||1"),
        QStringLiteral("20|TTau|40,0|°C|1|1"),
        QStringLiteral("21|O2-VL|20,8|V%|1|1"),
        QStringLiteral("22|O2-Diff|0,2|V%|1|1"),
        QStringLiteral("23|CO-Ring|4|ppm|0|1"),
        QStringLiteral("24|P-Ring|-0,03|hPa|2|1"),
        QStringLiteral("25|qA-B|8,0|%|1|1"),
        QStringLiteral("26|Eta-B|92,0|%|1|1"),
        QStringLiteral("27|Lambda|1,31||2|1"),
        QStringLiteral("28|MITTELWERTMESSUNG|AVG_30||0|1"),
    };
    QCOMPARE(rowTexts(m), expected);
}

void TestMeasurementPressure::bimsch44AllRows()
{
    Instrument in;
    in.nx41 = true;
    // Fuel index 01 at body position 14 selects br[1].
    in.br[1].name = QStringLiteral("Erdgas E");
    in.answer(QStringLiteral("R305    4"), bimsch44Extension);
    in.answer(QStringLiteral("R30500004"), QStringLiteral(" 1 kein Befund"));
    // The P44 row comes from the extension record's 00123; every other row comes from the body.
    QVERIFY(in.decode(nx41Header("0005", "01") + bimsch44Body()));
    // One read, blank-padded; the frame reads no extension record after it.
    QCOMPARE(in.commands, QStringList{QStringLiteral("R305    4")});
    QCOMPARE(in.measurements().size(), 1u);
    const DecodedMeasurement& m = in.measurements()[0];
    QCOMPARE(messungText(m.messung),
             QStringLiteral("1|23|1|ABGASBIMSCH44|20.05.2024 12:30:00|___|___|"));
    QCOMPARE(rowTexts(m), bimsch44Rows);
}

void TestMeasurementPressure::bimsch44Settings_data()
{
    QTest::addColumn<QList<Placed>>("fields");
    QTest::addColumn<QStringList>("rows");
    // Each row overlays settings fields and lists the rows expected. An NO field of "0002 "
    // removes NO, NOx and U-NOx (rows 11, 12, 14), while variant 3 or a blank variant removes the
    // U- rows 13 and 14.
    QTest::newRow("variant A, no NO")
        << QList<Placed>{{109, QStringLiteral("0002 ")}} << withoutNr(bimsch44Rows, {11, 12, 14});
    QTest::newRow("variant 3") << QList<Placed>{{119, QStringLiteral("3")}}
                               << withoutNr(bimsch44Rows, {13, 14});
    QTest::newRow("variant blank")
        << QList<Placed>{{119, QStringLiteral(" ")}} << withoutNr(bimsch44Rows, {13, 14});
    QStringList nm3 = bimsch44Rows;
    // Mass mode 0 switches every mg/kWh row (10, 12, 13, 14) to mg/Nm3, and mode 7 leaves those
    // rows with no unit.
    nm3.replaceInStrings(QStringLiteral("mg/kWh"), QStringLiteral("mg/Nm3"));
    QTest::newRow("mass mode 0") << QList<Placed>{{107, QStringLiteral("0")}} << nm3;
    QStringList noUnit = bimsch44Rows;
    noUnit.replaceInStrings(QStringLiteral("|mg/kWh|"), QStringLiteral("||"));
    QTest::newRow("mass mode 7") << QList<Placed>{{107, QStringLiteral("7")}} << noUnit;
    QStringList mbar = bimsch44Rows;
    // The digit at 121 picks P44's unit: 2 gives hPa, 0 mbar, 4 Pa and 5 no unit.
    mbar[18] = QStringLiteral("21|P44|1,23|mbar|2|1");
    QTest::newRow("pressure unit 0") << QList<Placed>{{121, QStringLiteral("0")}} << mbar;
    QStringList pa = bimsch44Rows;
    pa[18] = QStringLiteral("21|P44|1,23|Pa|2|1");
    QTest::newRow("pressure unit 4") << QList<Placed>{{121, QStringLiteral("4")}} << pa;
    QStringList noPressureUnit = bimsch44Rows;
    noPressureUnit[18] = QStringLiteral("21|P44|1,23||2|1");
    QTest::newRow("pressure unit 5") << QList<Placed>{{121, QStringLiteral("5")}} << noPressureUnit;
    QTest::newRow("no mean value")
        << QList<Placed>{{93, QStringLiteral("0")}} << withoutNr(bimsch44Rows, {1});
    QStringList avg30 = bimsch44Rows;
    // The digit at 108 sets the averaging: 3 gives AVG_900, 1 AVG_30, 9 AVG_180 and 5 AVG_NONE. A
    // mean-value flag of 0 at 93 drops row 1.
    avg30[0] = QStringLiteral("1|MITTELWERTMESSUNG|AVG_30||0|1");
    QTest::newRow("averaging 1") << QList<Placed>{{108, QStringLiteral("1")}} << avg30;
    QStringList avg180 = bimsch44Rows;
    avg180[0] = QStringLiteral("1|MITTELWERTMESSUNG|AVG_180||0|1");
    QTest::newRow("averaging 9") << QList<Placed>{{108, QStringLiteral("9")}} << avg180;
    QStringList avgNone = bimsch44Rows;
    avgNone[0] = QStringLiteral("1|MITTELWERTMESSUNG|AVG_NONE||0|1");
    QTest::newRow("averaging 5") << QList<Placed>{{108, QStringLiteral("5")}} << avgNone;
    QStringList noFuel = bimsch44Rows;
    // Fuel 17 keeps the fuel row but leaves its text empty.
    noFuel[1] = QStringLiteral("3|BRENNSTOFF|||0|1");
    QTest::newRow("fuel 17") << QList<Placed>{{14, QStringLiteral("17")}} << noFuel;
}

void TestMeasurementPressure::bimsch44Settings()
{
    QFETCH(QList<Placed>, fields);
    QFETCH(QStringList, rows);
    // The overlays change only the body; the header stays 0005 with count 01, so one read is made.
    QString body = bimsch44Body();
    for (const Placed& p : fields)
        body.replace(p.pos - 1, p.text.size(), p.text);
    Instrument in;
    in.nx41 = true;
    in.br[1].name = QStringLiteral("Erdgas E");
    in.answer(QStringLiteral("R305    4"), bimsch44Extension);
    QVERIFY(in.decode(nx41Header("0005", "01") + body));
    QCOMPARE(rowTexts(in.measurements()[0]), rows);
}

void TestMeasurementPressure::bimsch44WithoutExtensionRecord()
{
    Instrument in;
    in.nx41 = true;
    in.br[1].name = QStringLiteral("Erdgas E");
    in.answer(QStringLiteral("R305   -1"), bimsch44Extension);
    QVERIFY(in.decode(nx41Header("0000", "01") + bimsch44Body()));
    QVERIFY(in.commands.isEmpty());
    QStringList expected = bimsch44Rows;
    // Without an extension record P44 has no reading: its value is --- and its decimals column is
    // empty, while the unit stays hPa.
    expected[18] = QStringLiteral("21|P44|---|hPa||1");
    QCOMPARE(rowTexts(in.measurements()[0]), expected);
}

void TestMeasurementPressure::bimsch44FailedExtensionReadWritesNoValues()
{
    Instrument in;
    in.nx41 = true;
    // A failed extension read here leaves no value rows at all, unlike the pressure tests, where a
    // failed read keeps the points already gathered.
    in.answer(QStringLiteral("R305    4"), bimsch44Extension, false);
    QVERIFY(in.decode(nx41Header("0005", "01") + bimsch44Body()));
    QCOMPARE(in.commands, QStringList{QStringLiteral("R305    4")});
    QCOMPARE(in.measurements().size(), 1u);
    QCOMPARE(in.measurements()[0].messung.Bezeichnung, QStringLiteral("ABGASBIMSCH44"));
    QVERIFY(in.measurements()[0].messwerte.empty());
}

void TestMeasurementPressure::bimsch44OtherVersion()
{
    Instrument in;
    in.nx41 = true;
    in.answer(QStringLiteral("R305    4"), bimsch44Extension);
    // Both command forms are answered, so any read would succeed and be listed; the expected list
    // is empty.
    in.answer(QStringLiteral("R30500004"), QStringLiteral(" 1 kein Befund"));
    QVERIFY(in.decode(nx41Header("0005", "01") + bimsch44Body({{3, QStringLiteral("2")}})));
    // No values and no extension read, by the decoder or by the frame.
    QVERIFY(in.commands.isEmpty());
    QCOMPARE(in.measurements().size(), 1u);
    QCOMPARE(in.measurements()[0].messung.Bezeichnung, QStringLiteral("ABGASBIMSCH44"));
    QVERIFY(in.measurements()[0].messwerte.empty());
}

FLUXPORT_TEST_MAIN(TestMeasurementPressure)
#include "tst_measurement_pressure.moc"
