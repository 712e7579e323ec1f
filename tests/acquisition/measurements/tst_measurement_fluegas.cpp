// The value-row operations and the flue-gas, CO, annular-gap, visual-check
// and solid-fuel records: every row of a hand-written record, the dash and
// blank rules, and the version digit.
#include "MeasurementTestSupport.h"
#include "acquisition/measurements/MesswertWriter.h"
#include "support/TestMain.h"

#include <QTest>

#include <limits>

using namespace fluxport::acquisition;
using namespace fluxport::acquisition::test;

namespace {

// NX41 header without references and without extension record.
const QString nx41NoRefs = QStringLiteral("00000000000000");

// Names three fuel-table entries so the fuel row can be checked by index. The default flue-gas
// record's "01" gives "Erdgas E", the NX41 body's "00" gives "Heizöl EL", and 15 is the highest
// index abgasFuelOutsideTheTable expects to find a name.
void addFuels(Instrument& in)
{
    in.br[0].name = QStringLiteral("Heizöl EL");
    in.br[1].name = QStringLiteral("Erdgas E");
    in.br[15].name = QStringLiteral("Holzpellets");
}

// An older flue-gas record (kind 2, version `version`), 15 March 2024 10:45.
QString abgasRecord(const QString& version, std::initializer_list<Placed> extra = {})
{
    // "02" is the kind, the version digit sits at 3, and "2403151045" is read as yyMMddhhmm,
    // giving 15.03.2024 10:45. The fuel index "01" sits at 14 and the values follow. The line is
    // padded to 123 characters so that columns not placed exist and read as blanks.
    QString r = placeFields({{1, QStringLiteral("02")},         {3, version},
                             {4, QStringLiteral("2403151045")}, {14, QStringLiteral("01")},
                             {16, QStringLiteral("030")},       {19, QStringLiteral("0215")},
                             {23, QStringLiteral("1234")},      {27, QStringLiteral("035")},
                             {30, QStringLiteral("00012")},     {35, QStringLiteral("0045")},
                             {39, QStringLiteral("-0012")},     {44, QStringLiteral("095")},
                             {47, QStringLiteral("0047")},      {51, QStringLiteral("0068")},
                             {55, QStringLiteral("0932")},      {59, QStringLiteral("065")},
                             {62, QStringLiteral("10")},        {64, QStringLiteral("05")},
                             {66, QStringLiteral("--")},        {70, QStringLiteral("1")},
                             {75, QStringLiteral("0452")},      {108, QStringLiteral("209")},
                             {111, QStringLiteral("3")},        {116, QStringLiteral("0071")},
                             {120, QStringLiteral("----")}},
                            123);
    // Each override replaces exactly as many characters as it has, so the record keeps its length
    // and every other column stays where the decoder reads it.
    for (const Placed& p : extra)
        r.replace(p.pos - 1, p.text.size(), p.text);
    return r;
}

// An NX41 flue-gas record body (kind 2, version 1).
QString abgasNx41Body(std::initializer_list<Placed> extra = {})
{
    // "021" is kind 02, version 1, and the time is 30.06.2024 17:59. The fuel index is "00", the
    // mass mode at 107 is "2", and the averaging flag "1" at 93 comes with digit "5" at 108. The
    // body is 200 characters long, and its positions count within the body, which follows the
    // 14-character header.
    QString r = placeFields({{1, QStringLiteral("021")},     {4, QStringLiteral("2406301759")},
                             {14, QStringLiteral("00")},     {17, QStringLiteral("030")},
                             {21, QStringLiteral("0198")},   {25, QStringLiteral("208")},
                             {28, QStringLiteral("01543")},  {33, QStringLiteral("041")},
                             {36, QStringLiteral("00021")},  {41, QStringLiteral("00025")},
                             {46, QStringLiteral("00031")},  {51, QStringLiteral("121")},
                             {54, QStringLiteral("0055")},   {58, QStringLiteral("0945")},
                             {63, QStringLiteral("0471")},   {67, QStringLiteral("0124")},
                             {71, QStringLiteral("-00150")}, {77, QStringLiteral("070")},
                             {80, QStringLiteral("005")},    {83, QStringLiteral("010")},
                             {86, QStringLiteral("---")},    {89, QStringLiteral("008")},
                             {92, QStringLiteral("0")},      {93, QStringLiteral("1")},
                             {107, QStringLiteral("2")},     {108, QStringLiteral("5")},
                             {109, QStringLiteral("00033")}, {114, QStringLiteral("00040")}},
                            200);
    for (const Placed& p : extra)
        r.replace(p.pos - 1, p.text.size(), p.text);
    return r;
}

// Returns a default-constructed measurement unless decoding succeeds and the sink holds exactly
// one measurement. A failed or doubled decode then shows up as mismatching fields in the
// comparisons rather than as an out-of-range access.
DecodedMeasurement decodeOne(Instrument& in, const QString& answer)
{
    if (!in.decode(answer) || in.measurements().size() != 1)
        return {};
    return in.measurements().front();
}

} // namespace

// Each _data slot feeds the test of the same name through QFETCH; the row texts use the
// "Nr|Bezeichnung|Wert|Einheit|Dez|Drucken" form of rowText.
class TestMeasurementFlueGas : public QObject
{
    Q_OBJECT

private slots:
    void AddMesswertx_data();
    void AddMesswertx();
    void AddMesswertJN_data();
    void AddMesswertJN();
    void AddMesswertstrCutsToTheField();
    void AddMesswertWritesWithItsDecimals();

    void abgasAllRows();
    void abgasMeanValue_data();
    void abgasMeanValue();
    void abgasLambda_data();
    void abgasLambda();
    void abgasFuelOutsideTheTable_data();
    void abgasFuelOutsideTheTable();

    void abgasNx41AllRows();
    void abgasNx41MassMode_data();
    void abgasNx41MassMode();
    void abgasNx41Averaging_data();
    void abgasNx41Averaging();

    void coRows();
    void ringIgnoresTheVersionDigit_data();
    void ringIgnoresTheVersionDigit();
    void sichtRows();
    void fbrnRows();
    void fbrnTablesAreClamped_data();
    void fbrnTablesAreClamped();

    void versionOtherThanOneGivesNoValues_data();
    void versionOtherThanOneGivesNoValues();
};

void TestMeasurementFlueGas::AddMesswertx_data()
{
    QTest::addColumn<QString>("wert");
    QTest::addColumn<double>("faktor");
    QTest::addColumn<int>("dez");
    QTest::addColumn<QString>("row");
    // "0215" divided by the factor 10 gives 21,5, written with a decimal comma; the Dez column
    // holds the decimals used.
    QTest::newRow("tenths") << "0215" << 10.0 << 1 << "7|X|21,5|u|1|1";
    QTest::newRow("negative") << "-012" << 10.0 << 1 << "7|X|-1,2|u|1|1";
    // A negative zero loses its sign: "-000" / 10 gives 0,0.
    QTest::newRow("negative zero") << "-000" << 10.0 << 1 << "7|X|0,0|u|1|1";
    QTest::newRow("hundredths") << "00008" << 100.0 << 2 << "7|X|0,08|u|2|1";
    // 1236 / 100 = 12.36, rounded to one decimal, gives 12,4.
    QTest::newRow("rounded") << "1236" << 100.0 << 1 << "7|X|12,4|u|1|1";
    // Dashes, one trailing dash, blanks and empty text all give "---" with a null Dez, but the row
    // is still written.
    QTest::newRow("dashes") << "----" << 10.0 << 1 << "7|X|---|u||1";
    QTest::newRow("trailing dash") << "12-" << 1.0 << 0 << "7|X|---|u||1";
    QTest::newRow("blanks") << "   " << 10.0 << 1 << "7|X|---|u||1";
    QTest::newRow("empty") << "" << 10.0 << 1 << "7|X|---|u||1";
    // A factor of 0, 0.0005, a negative one or NaN all behave as a factor of 1.
    QTest::newRow("factor 0 is 1") << "25" << 0.0 << 0 << "7|X|25|u|0|1";
    QTest::newRow("tiny factor is 1") << "25" << 0.0005 << 0 << "7|X|25|u|0|1";
    QTest::newRow("negative factor is 1") << "25" << -10.0 << 0 << "7|X|25|u|0|1";
    QTest::newRow("NaN factor is 1")
        << "25" << std::numeric_limits<double>::quiet_NaN() << 0 << "7|X|25|u|0|1";
    // Unreadable text reads as 0, not as a dash, so it keeps its decimals.
    QTest::newRow("unreadable") << "abc" << 10.0 << 1 << "7|X|0,0|u|1|1";
}

void TestMeasurementFlueGas::AddMesswertx()
{
    QFETCH(QString, wert);
    QFETCH(double, faktor);
    QFETCH(int, dez);
    QFETCH(QString, row);
    std::vector<MesswertRow> rows;
    // The MID 5 given to the writer is stamped on every row it appends, as the last check
    // confirms.
    MesswertWriter w(rows, 5);
    w.AddMesswertx(7, u"X", wert, faktor, dez, u"u", true);
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rowText(rows[0]), row);
    QCOMPARE(rows[0].MID, 5);
}

void TestMeasurementFlueGas::AddMesswertJN_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("row"); // empty: no row
    // Any digit other than 0 gives JA ("9" too), and any other non-blank character gives NEIN. A
    // blank or empty field writes no row. Dez stays empty, and Drucken follows the false passed
    // below.
    QTest::newRow("1") << "1"
                       << "3|J|JA|||0";
    QTest::newRow("9") << "9"
                       << "3|J|JA|||0";
    QTest::newRow("0") << "0"
                       << "3|J|NEIN|||0";
    QTest::newRow("dash") << "-"
                          << "3|J|NEIN|||0";
    QTest::newRow("letter") << "x"
                            << "3|J|NEIN|||0";
    QTest::newRow("blank") << " "
                           << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestMeasurementFlueGas::AddMesswertJN()
{
    QFETCH(QString, field);
    QFETCH(QString, row);
    std::vector<MesswertRow> rows;
    MesswertWriter w(rows, 1);
    w.AddMesswertJN(3, u"J", field, false);
    // An empty expectation means no row, so both sides must agree on emptiness before the text is
    // compared.
    QCOMPARE(rows.empty(), row.isEmpty());
    if (!rows.empty())
        QCOMPARE(rowText(rows[0]), row);
}

void TestMeasurementFlueGas::AddMesswertstrCutsToTheField()
{
    std::vector<MesswertRow> rows;
    MesswertWriter w(rows, 1);
    // Text longer than the field is cut to its first 20 characters, giving "Abgasweg frei, Rohrv".
    // A null QString gives an empty value, and Dez is written as 0.
    w.AddMesswertstr(2, u"KOMMENTAR1", QStringLiteral("Abgasweg frei, Rohrverbindungen dicht ok"),
                     u"", true);
    w.AddMesswertstr(3, u"T", QString(), u"", true);
    QCOMPARE(rowText(rows[0]), QStringLiteral("2|KOMMENTAR1|Abgasweg frei, Rohrv||0|1"));
    QCOMPARE(rowText(rows[1]), QStringLiteral("3|T|||0|1"));
}

void TestMeasurementFlueGas::AddMesswertWritesWithItsDecimals()
{
    std::vector<MesswertRow> rows;
    MesswertWriter w(rows, 1);
    // Rounding follows the decimals argument: 1.3125 to 2 places gives 1,31, and -0.25 to 1 place
    // gives -0,3, away from zero. A false Drucken shows as 0.
    w.AddMesswert(30, u"LAMBDA", 1.3125, 2, u"", true);
    w.AddMesswert(1, u"MESSDAUER", 60, 0, u"s", true);
    w.AddMesswert(5, u"P 4", -0.25, 1, u"Pa", false);
    QCOMPARE(rowText(rows[0]), QStringLiteral("30|LAMBDA|1,31||2|1"));
    QCOMPARE(rowText(rows[1]), QStringLiteral("1|MESSDAUER|60|s|0|1"));
    QCOMPARE(rowText(rows[2]), QStringLiteral("5|P 4|-0,3|Pa|1|0"));
}

void TestMeasurementFlueGas::abgasAllRows()
{
    Instrument in;
    addFuels(in);
    // Version digit "1" is the one that yields value rows; see versionOtherThanOneGivesNoValues.
    const DecodedMeasurement m = decodeOne(in, abgasRecord(QStringLiteral("1")));
    // MID 1, kind 2, version 1, then the name and the time from "2403151045"; KndNr and ANr come
    // out as "___" and PrNr is empty.
    QCOMPARE(messungText(m.messung),
             QStringLiteral("1|2|1|ABGASMESSUNG|15.03.2024 10:45:00|___|___|"));
    // Worked examples: T-VL "0215" / 10 gives 21,5; P "-0012" / 100 gives -0,12 hPa; RUSSZ "10"
    // gives 1,0; OELDERIV "1" gives JA; the mean-value digit "3" at 111 gives AVG_900; and "----"
    // at 120 still writes ETA-B as "---". Nr is not renumbered to close gaps: after 21 come 27, 29
    // and 30.
    const QStringList expected{
        QStringLiteral("1|MITTELWERTMESSUNG|AVG_900||0|1"),
        QStringLiteral("2|BRENNSTOFF|Erdgas E||0|1"),
        QStringLiteral("3|T-VL|21,5|°C|1|1"),
        QStringLiteral("4|T-G|123,4|°C|1|1"),
        QStringLiteral("5|O2|3,5|V%|1|1"),
        QStringLiteral("6|CO|12|ppm|0|1"),
        QStringLiteral("7|NO|45|ppm|0|1"),
        QStringLiteral("8|P|-0,12|hPa|2|1"),
        QStringLiteral("9|CO2|9,5|V%|1|1"),
        QStringLiteral("10|NOx|47|ppm|0|1"),
        QStringLiteral("11|O2-VL|20,9|V%|1|1"),
        QStringLiteral("12|qA|6,8|%|1|1"),
        QStringLiteral("13|Eta|93,2|%|1|1"),
        QStringLiteral("14|QA-B|7,1|%|1|1"),
        QStringLiteral("15|ETA-B|---|%||1"),
        QStringLiteral("16|TKESSEL|65|°C|0|1"),
        QStringLiteral("17|RUSSZ|1,0||1|1"),
        QStringLiteral("18|RUSSZ.2|0,5||1|1"),
        QStringLiteral("19|RUSSZ.3|---|||1"),
        QStringLiteral("20|RUSSZ.MW|---|||1"),
        QStringLiteral("21|OELDERIV|JA|||1"),
        QStringLiteral("27|TTAU|45,2|°C|1|1"),
        QStringLiteral("29|O2BEZUG|3,0|V%|1|1"),
        QStringLiteral("30|LAMBDA|1,20||2|1"),
    };
    QCOMPARE(rowTexts(m), expected);
    // hcheck stays false for this record.
    QVERIFY(!m.hcheck);
}

void TestMeasurementFlueGas::abgasMeanValue_data()
{
    QTest::addColumn<QString>("digit");
    QTest::addColumn<QString>("row"); // empty: no mean-value row
    // A digit of 0 or a blank writes no mean-value row, so the first row is BRENNSTOFF with Nr 2.
    // Digit 1 gives AVG_30, 2 gives AVG_NONE and 4 gives AVG_1800, and a digit above 4 is treated
    // as 4.
    QTest::newRow("0") << "0"
                       << "";
    QTest::newRow("blank") << " "
                           << "";
    QTest::newRow("1") << "1"
                       << "1|MITTELWERTMESSUNG|AVG_30||0|1";
    QTest::newRow("2") << "2"
                       << "1|MITTELWERTMESSUNG|AVG_NONE||0|1";
    QTest::newRow("4") << "4"
                       << "1|MITTELWERTMESSUNG|AVG_1800||0|1";
    QTest::newRow("7 is clamped to 4") << "7"
                                       << "1|MITTELWERTMESSUNG|AVG_1800||0|1";
}

void TestMeasurementFlueGas::abgasMeanValue()
{
    QFETCH(QString, digit);
    QFETCH(QString, row);
    Instrument in;
    const DecodedMeasurement m = decodeOne(in, abgasRecord(QStringLiteral("1"), {{111, digit}}));
    QVERIFY(!m.messwerte.empty());
    // Without a mean-value row the numbering still starts at 2, so the first row's Nr shows
    // whether the row was written.
    if (row.isEmpty())
        QCOMPARE(m.messwerte.front().Nr, qint16(2));
    else
        QCOMPARE(rowText(m.messwerte.front()), row);
}

void TestMeasurementFlueGas::abgasLambda_data()
{
    QTest::addColumn<QString>("o2");
    QTest::addColumn<QString>("o2Row");
    QTest::addColumn<QString>("lambdaRow"); // empty: none
    // The expected LAMBDA figures fit 21 / (21 − O2): 3,5 gives 21 / 17,5 = 1,20. At 20,0 that
    // would be 21, which is cut to 10,00; 20,5 gives no LAMBDA row at all.
    QTest::newRow("3,5 %") << "035"
                           << "5|O2|3,5|V%|1|1"
                           << "30|LAMBDA|1,20||2|1";
    QTest::newRow("20,0 % is clamped") << "200"
                                       << "5|O2|20,0|V%|1|1"
                                       << "30|LAMBDA|10,00||2|1";
    QTest::newRow("20,5 % has none") << "205"
                                     << "5|O2|20,5|V%|1|1"
                                     << "";
    // A dash-only field reads as 0 for the computation.
    QTest::newRow("dashes") << "---"
                            << "5|O2|---|V%||1"
                            << "30|LAMBDA|1,00||2|1";
    // A blank in the last O2 column, 29, still shows O2 as 0,3 but writes no LAMBDA row.
    QTest::newRow("blank at 29") << "03 "
                                 << "5|O2|0,3|V%|1|1"
                                 << "";
}

void TestMeasurementFlueGas::abgasLambda()
{
    QFETCH(QString, o2);
    QFETCH(QString, o2Row);
    QFETCH(QString, lambdaRow);
    Instrument in;
    const DecodedMeasurement m = decodeOne(in, abgasRecord(QStringLiteral("1"), {{27, o2}}));
    const QStringList rows = rowTexts(m);
    QVERIFY(rows.contains(o2Row));
    // LAMBDA, when written, is the last row; when it is absent, the last row must not carry Nr 30.
    if (lambdaRow.isEmpty())
        QVERIFY(!rows.last().startsWith(QStringLiteral("30|")));
    else
        QCOMPARE(rows.last(), lambdaRow);
}

void TestMeasurementFlueGas::abgasFuelOutsideTheTable_data()
{
    QTest::addColumn<QString>("fuel");
    QTest::addColumn<QString>("row");
    // Indices 00 and 15 find the names set in addFuels. For 16, 99 and -1 the fuel text is empty,
    // but the row is still written.
    QTest::newRow("00") << "00"
                        << "2|BRENNSTOFF|Heizöl EL||0|1";
    QTest::newRow("15") << "15"
                        << "2|BRENNSTOFF|Holzpellets||0|1";
    QTest::newRow("16") << "16"
                        << "2|BRENNSTOFF|||0|1";
    QTest::newRow("99") << "99"
                        << "2|BRENNSTOFF|||0|1";
    QTest::newRow("-1") << "-1"
                        << "2|BRENNSTOFF|||0|1";
}

void TestMeasurementFlueGas::abgasFuelOutsideTheTable()
{
    QFETCH(QString, fuel);
    QFETCH(QString, row);
    Instrument in;
    addFuels(in);
    const DecodedMeasurement m = decodeOne(in, abgasRecord(QStringLiteral("1"), {{14, fuel}}));
    // BRENNSTOFF is at index 1 because the default record's mean-value digit writes row 1 first.
    QCOMPARE(rowTexts(m).at(1), row);
}

void TestMeasurementFlueGas::abgasNx41AllRows()
{
    Instrument in;
    addFuels(in);
    // nx41 switches the decoder to the NX41 layout, whose body must follow the 14-character
    // header.
    in.nx41 = true;
    const DecodedMeasurement m = decodeOne(in, nx41NoRefs + abgasNx41Body());
    QCOMPARE(messungText(m.messung),
             QStringLiteral("1|2|1|ABGASMESSUNG|30.06.2024 17:59:00|___|___|"));
    // Worked examples: T-G "01543" / 10 gives 154,3; P "-00150" / 100 gives -0,15 hPa; RUSSZ.MW
    // "008" gives 0,8; OELDERIV "0" at 92 gives NEIN. Mass mode 2 writes CO_Norm_MgkWh (Nr 20) but
    // no NO_Norm (Nr 21), which is why the numbering skips 21. Flag 1 with digit 5 gives AVG_1800.
    const QStringList expected{
        QStringLiteral("1|MITTELWERTMESSUNG|AVG_1800||0|1"),
        QStringLiteral("2|BRENNSTOFF|Heizöl EL||0|1"),
        QStringLiteral("3|T-VL|19,8|°C|1|1"),
        QStringLiteral("4|T-G|154,3|°C|1|1"),
        QStringLiteral("5|O2|4,1|V%|1|1"),
        QStringLiteral("6|CO|21|ppm|0|1"),
        QStringLiteral("7|NO|33|ppm|0|1"),
        QStringLiteral("8|P|-0,15|hPa|2|1"),
        QStringLiteral("9|CO2|12,1|V%|1|1"),
        QStringLiteral("10|O2-VL|20,8|V%|1|1"),
        QStringLiteral("11|qA|5,5|%|1|1"),
        QStringLiteral("12|Eta|94,5|%|1|1"),
        QStringLiteral("13|TKESSEL|70|°C|0|1"),
        QStringLiteral("14|RUSSZ|0,5||1|1"),
        QStringLiteral("15|RUSSZ.2|1,0||1|1"),
        QStringLiteral("16|RUSSZ.3|---|||1"),
        QStringLiteral("17|RUSSZ.MW|0,8||1|1"),
        QStringLiteral("18|OELDERIV|NEIN|||1"),
        QStringLiteral("19|CO-0|25|ppm|0|1"),
        QStringLiteral("20|CO_Norm_MgkWh|31|mg/kWh|0|1"),
        QStringLiteral("22|TTAU|47,1|°C|1|1"),
        QStringLiteral("23|O2BEZUG|3,0|V%|1|1"),
        QStringLiteral("24|LAMBDA|1,24||2|1"),
    };
    QCOMPARE(rowTexts(m), expected);
}

void TestMeasurementFlueGas::abgasNx41MassMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("massRows");
    // Mode 0 writes only NO_Norm (Nr 21, 40 mg/Nm3), and mode 2 writes only CO_Norm_MgkWh (Nr 20,
    // 31 mg/kWh). Modes 1 and 3 write neither.
    QTest::newRow("0: mg/Nm3") << "0" << QStringList{QStringLiteral("21|NO_Norm|40|mg/Nm3|0|1")};
    QTest::newRow("1: mg/MJ") << "1" << QStringList();
    QTest::newRow("2: mg/kWh") << "2"
                               << QStringList{QStringLiteral("20|CO_Norm_MgkWh|31|mg/kWh|0|1")};
    QTest::newRow("3: none") << "3" << QStringList();
}

void TestMeasurementFlueGas::abgasNx41MassMode()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, massRows);
    Instrument in;
    in.nx41 = true;
    const DecodedMeasurement m = decodeOne(in, nx41NoRefs + abgasNx41Body({{107, mode}}));
    QStringList found;
    // Only Nr 20 and 21 are collected, so the other rows cannot affect the comparison.
    for (const MesswertRow& r : m.messwerte)
        if (r.Nr == 20 || r.Nr == 21)
            found << rowText(r);
    QCOMPARE(found, massRows);
}

void TestMeasurementFlueGas::abgasNx41Averaging_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("digit");
    QTest::addColumn<QString>("row"); // empty: no mean-value row
    // A flag of 0 at 93 suppresses the mean-value row whatever the digit. With flag 1, the digit
    // at 108 maps 0 to AVG_30, 1 to AVG_NONE, 3 to AVG_900 and 5 to AVG_1800, and 9 gives
    // AVG_NONE.
    QTest::newRow("flag 0") << "0"
                            << "5"
                            << "";
    QTest::newRow("0") << "1"
                       << "0"
                       << "1|MITTELWERTMESSUNG|AVG_30||0|1";
    QTest::newRow("1") << "1"
                       << "1"
                       << "1|MITTELWERTMESSUNG|AVG_NONE||0|1";
    QTest::newRow("3") << "1"
                       << "3"
                       << "1|MITTELWERTMESSUNG|AVG_900||0|1";
    QTest::newRow("5") << "1"
                       << "5"
                       << "1|MITTELWERTMESSUNG|AVG_1800||0|1";
    QTest::newRow("9") << "1"
                       << "9"
                       << "1|MITTELWERTMESSUNG|AVG_NONE||0|1";
}

void TestMeasurementFlueGas::abgasNx41Averaging()
{
    QFETCH(QString, flag);
    QFETCH(QString, digit);
    QFETCH(QString, row);
    Instrument in;
    in.nx41 = true;
    const DecodedMeasurement m =
        decodeOne(in, nx41NoRefs + abgasNx41Body({{93, flag}, {108, digit}}));
    QVERIFY(!m.messwerte.empty());
    // As in abgasMeanValue, a missing mean-value row leaves BRENNSTOFF with Nr 2 at the front.
    if (row.isEmpty())
        QCOMPARE(m.messwerte.front().Nr, qint16(2));
    else
        QCOMPARE(rowText(m.messwerte.front()), row);
}

void TestMeasurementFlueGas::coRows()
{
    Instrument in;
    // "0512312312359" is kind 05, version 1, time 31.12.2023 23:59. O2 "123" gives 12,3 V% and CO
    // "00150" gives 150 ppm. "0018-" ends in a dash, so CO-0 becomes "---" with an empty Dez.
    const DecodedMeasurement m = decodeOne(in, placeFields({{1, QStringLiteral("0512312312359")},
                                                            {14, QStringLiteral("123")},
                                                            {17, QStringLiteral("00150")},
                                                            {22, QStringLiteral("0018-")}}));
    QCOMPARE(messungText(m.messung),
             QStringLiteral("1|5|1|CO-MESSUNG|31.12.2023 23:59:00|___|___|"));
    QCOMPARE(rowTexts(m),
             (QStringList{QStringLiteral("1|O2|12,3|V%|1|1"), QStringLiteral("2|CO|150|ppm|0|1"),
                          QStringLiteral("3|CO-0|---|ppm||1")}));
}

void TestMeasurementFlueGas::ringIgnoresTheVersionDigit_data()
{
    // Version digits 1 and 3 and a blank all yield the same four rows for kind 06, unlike the
    // other record kinds.
    QTest::addColumn<QString>("version");
    QTest::newRow("1") << "1";
    QTest::newRow("3") << "3";
    QTest::newRow("blank") << " ";
}

void TestMeasurementFlueGas::ringIgnoresTheVersionDigit()
{
    QFETCH(QString, version);
    Instrument in;
    // Worked examples: O2 "205" gives 20,5; O2-Diff "005" gives 0,5; CO-VL "0003" gives 3 ppm;
    // P-Ring "-0002" / 100 gives -0,02 hPa.
    const DecodedMeasurement m = decodeOne(in, placeFields({{1, QStringLiteral("06")},
                                                            {3, version},
                                                            {4, QStringLiteral("2401020304")},
                                                            {14, QStringLiteral("205")},
                                                            {17, QStringLiteral("005")},
                                                            {20, QStringLiteral("0003")},
                                                            {24, QStringLiteral("-0002")}}));
    // The row keeps the record's digit.
    QCOMPARE(m.messung.Version, qint16(version.trimmed().toInt()));
    QCOMPARE(m.messung.Bezeichnung, QStringLiteral("RINGSSPALTMESSUNG"));
    QCOMPARE(rowTexts(m), (QStringList{QStringLiteral("1|O2|20,5|V%|1|1"),
                                       QStringLiteral("2|O2-Diff|0,5|V%|1|1"),
                                       QStringLiteral("3|CO-VL|3|ppm|0|1"),
                                       QStringLiteral("4|P-Ring|-0,02|hPa|2|1")}));
}

void TestMeasurementFlueGas::sichtRows()
{
    Instrument in;
    // "2012403151045" is kind 20, version 1, time 15.03.2024 10:45, and the assessment "0" at 14
    // gives NEIN. Comment 1 starts at 15 and comment 2 at 55. The line is padded to 94 characters
    // so both comment fields exist.
    QVERIFY(in.decode(placeFields({{1, QStringLiteral("2012403151045")},
                                   {14, QStringLiteral("0")},
                                   {15, QStringLiteral("Abgasweg frei, Rohrverbindungen dicht ok")},
                                   {55, QStringLiteral("  Brenner verschmutzt")}},
                                  94)));
    // Blank assessment: no BEWERTUNG row; comments are trimmed, then cut.
    QVERIFY(in.decode(placeFields({{1, QStringLiteral("2012403151045")}}, 94)));
    // Both records go through the same sink, so they arrive as measurements 0 and 1.
    QCOMPARE(in.measurements().size(), 2u);
    QCOMPARE(in.measurements()[0].messung.Bezeichnung, QStringLiteral("SICHTPRUEFUNG"));
    QCOMPARE(rowTexts(in.measurements()[0]),
             (QStringList{QStringLiteral("1|BEWERTUNG|NEIN|||1"),
                          QStringLiteral("2|KOMMENTAR1|Abgasweg frei, Rohrv||0|1"),
                          QStringLiteral("3|KOMMENTAR2|Brenner verschmutzt||0|1")}));
    // The blank record still writes both comment rows, with empty text and Nr 2 and 3, since the
    // missing BEWERTUNG row does not shift the numbering.
    QCOMPARE(rowTexts(in.measurements()[1]), (QStringList{QStringLiteral("2|KOMMENTAR1|||0|1"),
                                                          QStringLiteral("3|KOMMENTAR2|||0|1")}));
}

void TestMeasurementFlueGas::fbrnRows()
{
    Instrument in;
    // "0412411300800" is kind 04, version 1, time 30.11.2024 08:00. Fuel "09" gives FBRNBRAUNKOHLE
    // and moisture "5" gives FFEUCHT. T-VL "0201" gives 20,1 with no unit, T-G "0123" gives 123 °C
    // with no decimals, COREF "00950" gives 950 "mg/Nm3!", and MESSZEIT "0015" gives 15,0 s.
    const DecodedMeasurement m = decodeOne(in, placeFields({{1, QStringLiteral("0412411300800")},
                                                            {14, QStringLiteral("09")},
                                                            {16, QStringLiteral("5")},
                                                            {17, QStringLiteral("0201")},
                                                            {21, QStringLiteral("0123")},
                                                            {25, QStringLiteral("105")},
                                                            {28, QStringLiteral("00800")},
                                                            {33, QStringLiteral("00012")},
                                                            {38, QStringLiteral("098")},
                                                            {41, QStringLiteral("0120")},
                                                            {45, QStringLiteral("0880")},
                                                            {49, QStringLiteral("01000")},
                                                            {54, QStringLiteral("00950")},
                                                            {61, QStringLiteral("130")},
                                                            {64, QStringLiteral("0015")}}));
    QCOMPARE(messungText(m.messung),
             QStringLiteral("1|4|1|FESTBRENNSTOFFMESSUNG|30.11.2024 08:00:00|___|___|"));
    const QStringList expected{
        QStringLiteral("1|BRENNSTOFF|FBRNBRAUNKOHLE||0|1"),
        QStringLiteral("2|FEUCHTE|FFEUCHT||0|1"),
        QStringLiteral("3|T-VL|20,1||1|1"),
        QStringLiteral("4|T-G|123|°C|0|1"),
        QStringLiteral("5|O2|10,5|V%|1|1"),
        QStringLiteral("6|CO|800|ppm|0|1"),
        QStringLiteral("7|P|0,12|hPa|2|1"),
        QStringLiteral("8|CO2|9,8|V%|1|1"),
        QStringLiteral("9|QA|12,0|%|1|1"),
        QStringLiteral("10|ETA|88,0|%|1|1"),
        QStringLiteral("11|CO|1000|mg/Nm3|0|1"),
        QStringLiteral("12|COREF|950|mg/Nm3!|0|1"),
        QStringLiteral("13|O2REF|13,0|V%|1|1"),
        QStringLiteral("14|MESSZEIT|15,0|s|1|1"),
    };
    QCOMPARE(rowTexts(m), expected);
}

void TestMeasurementFlueGas::fbrnTablesAreClamped_data()
{
    QTest::addColumn<QString>("fuel");
    QTest::addColumn<QString>("moisture");
    QTest::addColumn<QString>("fuelText");
    QTest::addColumn<QString>("moistureText");
    // The fuel index sits at 14 and the moisture at 16. Negative or blank values ("-5", "-",
    // blanks) give the first entries, FBRNHOLZ and FTROCKEN. "03" gives FBRNSTEINKOHLE and "1"
    // gives FMITTEL.
    QTest::newRow("first") << "00"
                           << "0"
                           << "FBRNHOLZ"
                           << "FTROCKEN";
    QTest::newRow("inside") << "03"
                            << "1"
                            << "FBRNSTEINKOHLE"
                            << "FMITTEL";
    QTest::newRow("negative") << "-5"
                              << "-"
                              << "FBRNHOLZ"
                              << "FTROCKEN";
    QTest::newRow("blank") << "  "
                           << " "
                           << "FBRNHOLZ"
                           << "FTROCKEN";
}

void TestMeasurementFlueGas::fbrnTablesAreClamped()
{
    QFETCH(QString, fuel);
    QFETCH(QString, moisture);
    QFETCH(QString, fuelText);
    QFETCH(QString, moistureText);
    Instrument in;
    const DecodedMeasurement m = decodeOne(
        in, placeFields({{1, QStringLiteral("0412411300800")}, {14, fuel}, {16, moisture}}, 67));
    QVERIFY(m.messwerte.size() >= 2);
    QCOMPARE(m.messwerte[0].Wert, fuelText);
    QCOMPARE(m.messwerte[1].Wert, moistureText);
}

void TestMeasurementFlueGas::versionOtherThanOneGivesNoValues_data()
{
    QTest::addColumn<bool>("nx41");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("bezeichnung");
    // The version is the third character of the kind field ("052" is CO, version 2). Version 2 or
    // 0 still sets the Bezeichnung but writes no value rows, for each record kind listed.
    QTest::newRow("flue gas 2") << false << abgasRecord(QStringLiteral("2")) << "ABGASMESSUNG";
    QTest::newRow("flue gas 0") << false << abgasRecord(QStringLiteral("0")) << "ABGASMESSUNG";
    QTest::newRow("NX41 flue gas 2")
        << true << abgasNx41Body({{3, QStringLiteral("2")}}) << "ABGASMESSUNG";
    QTest::newRow("CO 2") << false
                          << placeFields({{1, QStringLiteral("052")}, {14, QStringLiteral("123")}})
                          << "CO-MESSUNG";
    QTest::newRow("visual check 2")
        << false << placeFields({{1, QStringLiteral("202")}, {14, QStringLiteral("1")}}, 94)
        << "SICHTPRUEFUNG";
    QTest::newRow("solid fuel 2")
        << false << placeFields({{1, QStringLiteral("042")}, {14, QStringLiteral("09")}}, 67)
        << "FESTBRENNSTOFFMESSUNG";
}

void TestMeasurementFlueGas::versionOtherThanOneGivesNoValues()
{
    QFETCH(bool, nx41);
    QFETCH(QString, body);
    QFETCH(QString, bezeichnung);
    Instrument in;
    in.nx41 = nx41;
    // The NX41 case needs the header before the body, as in abgasNx41AllRows.
    const DecodedMeasurement m = decodeOne(in, nx41 ? nx41NoRefs + body : body);
    QCOMPARE(m.messung.Bezeichnung, bezeichnung);
    QVERIFY(m.messwerte.empty());
}

FLUXPORT_TEST_MAIN(TestMeasurementFlueGas)
#include "tst_measurement_fluegas.moc"
