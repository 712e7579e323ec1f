// The value conversions of the measurement records: the tables' names and
// units, factors, yes/no, averaging and whole-number flags, code words, and
// the date text. Expected values are written out here, never read from the
// tables under test.

#include "support/TestMain.h"
#include "zivexport/conv/DateText.h"
#include "zivexport/conv/ValueConv.h"

#include <QTest>

using namespace fluxport::zivexport;

// Data-driven Qt tests for the measurement value conversions: the flue-gas, solid-fuel, CO and
// heating record converters, the seven code-word lookups, the yes/no text, the ISO date text, and
// the fixed date and time text of a timestamp. Each `_data` slot fills a table of rows, and QtTest
// runs the matching slot once per row. That slot fetches the inputs, calls the function under test
// and compares the result. The four record converters share one column layout and one comparison
// helper. A row whose expected name is empty means the converter must drop the record, so only the
// name is checked for it.
class TestValueConv : public QObject
{
    Q_OBJECT

private slots:
    void flueGas_data();
    void flueGas();
    void solidFuel_data();
    void solidFuel();
    void co_data();
    void co();
    void heating_data();
    void heating();
    void codeTables_data();
    void codeTables();
    void convBoolean_data();
    void convBoolean();
    void isoDate_data();
    void isoDate();
    void zeitTextIsFixed_data();
    void zeitTextIsFixed();
};

namespace {

// Declares the seven columns shared by the four record-converter tables. QTest binds row values by
// position, so every `<<` chain must follow this order. flueGas_data appends a `dez` column after
// these, so its rows carry an eighth value.
void addConvColumns()
{
    QTest::addColumn<QString>("oldName");
    QTest::addColumn<QString>("val");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("mw");
    QTest::addColumn<bool>("isInt");
}

// Compares the converted record with the current row. The name is checked first, because an empty
// expected name marks a record the converter must drop. For such rows the other fields are not
// checked, which is why dropped rows can carry `none` and `false` there.
void checkConv(const t_new_measure& m)
{
    QFETCH(QString, name);
    QFETCH(QString, unit);
    QFETCH(bool, mw);
    QFETCH(bool, isInt);
    QCOMPARE(m.name, name);
    // Stops before fetching the remaining columns, so a dropped record is judged on its empty name
    // alone.
    if (name.isEmpty())
        return;
    QFETCH(QString, value);
    QCOMPARE(m.val, value);
    QCOMPARE(m.unit_, unit);
    QCOMPARE(m.mw, mw);
    QCOMPARE(m.int_, isInt);
}

// Builds the QString from a UTF-16 literal. Names such as "Ölderiv." and "Rohrdämm." therefore
// reach the converters as exactly those characters.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

// Flue-gas rows pass the value text and a decimal count to value_conv. Most values come back
// unchanged, decimal comma included. MESSZEIT is multiplied by 60 and written with `dez` decimals:
// 2,5 × 60 = 150 becomes "150,0" with dez 1 and "150" with dez 0.
void TestValueConv::flueGas_data()
{
    addConvColumns();
    QTest::addColumn<int>("dez");
    // A null QString, used as the expected name, value and unit of every row whose record must be
    // dropped.
    const QString none;
    // clang-format off
    QTest::newRow("T-G") << s(u"T-G") << s(u"123,4") << s(u"T_Flue") << s(u"123,4") << s(u"UNIT_DEG_C") << true << false << 1;
    // The averaging flag belongs to the table row and not to the kind of quantity: T-G expects
    // true, qA expects false.
    QTest::newRow("qA not averaged") << s(u"qA") << s(u"5,1") << s(u"Q_Flue") << s(u"5,1") << s(u"UNIT_PERCENT") << false << false << 1;
    // Rows without a unit expect the literal ">" in the unit field, here and in every other table.
    QTest::newRow("MESSZEIT x60") << s(u"MESSZEIT") << s(u"2,5") << s(u"Duration") << s(u"150,0") << s(u">") << false << true << 1;
    QTest::newRow("MESSZEIT 0 decimals") << s(u"MESSZEIT") << s(u"2,5") << s(u"Duration") << s(u"150") << s(u">") << false << true << 0;
    // Yes/no fields turn into "true"/"false", whatever the case of the input ("Ja", "NEIN", "JA").
    QTest::newRow("OELDERIV Ja") << s(u"OELDERIV") << s(u"Ja") << s(u"OilDeriv") << s(u"true") << s(u">") << false << false << 0;
    QTest::newRow("OELDERIV NEIN") << s(u"OELDERIV") << s(u"NEIN") << s(u"OilDeriv") << s(u"false") << s(u">") << false << false << 0;
    QTest::newRow("NOx first row") << s(u"NOx") << s(u"12") << s(u"NOx_Dil") << s(u"12") << s(u"UNIT_PPM") << true << false << 0;
    // The output name is the table's spelling, not an echo of the input: "CO_Norm_MgkWh" goes out
    // as "CO_Norm_Mgkwh".
    QTest::newRow("CO_Norm_MgkWh") << s(u"CO_Norm_MgkWh") << s(u"80") << s(u"CO_Norm_Mgkwh") << s(u"80") << s(u"UNIT_MG_KWH") << false << false << 0;
    // A negative value keeps its sign and decimal comma.
    QTest::newRow("ZUG44 in Pa") << s(u"ZUG44") << s(u"-12,5") << s(u"P_Draft") << s(u"-12,5") << s(u"UNIT_PA") << true << false << 1;
    QTest::newRow("O2BEZUG absent unit") << s(u"O2BEZUG") << s(u"3,0") << s(u"O2Ref") << s(u"3,0") << s(u">") << false << false << 1;
    QTest::newRow("O2-Diff") << s(u"O2-Diff") << s(u"0,5") << s(u"O2_Diff_Ring") << s(u"0,5") << s(u"UNIT_VOL_PERCENT") << false << false << 1;
    // The text "---" drops the record even though T-G has a row, so every other field is
    // `none`/false.
    QTest::newRow("missing value") << s(u"T-G") << s(u"---") << none << none << none << false << false << 1;
    // The older emission-ordinance and variant-44 decoders' own spellings go
    // out under the row meant for them, with that row's unit, flag and factor.
    QTest::newRow("TKessel as TKESSEL") << s(u"TKessel") << s(u"60") << s(u"T_Boiler") << s(u"60") << s(u"UNIT_DEG_C") << false << false << 0;
    // "Russz.1" through "Russz.MW" are aliases. Each must yield its target row's name, unit,
    // averaging flag and decimals.
    QTest::newRow("Russz.1 as RUSSZ") << s(u"Russz.1") << s(u"1,0") << s(u"Soot_1") << s(u"1,0") << s(u"UNIT_NONE") << true << false << 1;
    QTest::newRow("Russz.2 as RUSSZ.2") << s(u"Russz.2") << s(u"0,5") << s(u"Soot_2") << s(u"0,5") << s(u"UNIT_NONE") << true << false << 1;
    QTest::newRow("Russz.3 as RUSSZ.3") << s(u"Russz.3") << s(u"0,4") << s(u"Soot_3") << s(u"0,4") << s(u"UNIT_NONE") << true << false << 1;
    QTest::newRow("Russz.MW as RUSSZ.MW") << s(u"Russz.MW") << s(u"0,6") << s(u"SootAvg") << s(u"0,6") << s(u"UNIT_NONE") << true << false << 1;
    QTest::newRow("Ölderiv. JA as OELDERIV") << s(u"Ölderiv.") << s(u"JA") << s(u"OilDeriv") << s(u"true") << s(u">") << false << false << 0;
    QTest::newRow("Ölderiv. NEIN as OELDERIV") << s(u"Ölderiv.") << s(u"NEIN") << s(u"OilDeriv") << s(u"false") << s(u">") << false << false << 0;
    QTest::newRow("TTau as TTAU") << s(u"TTau") << s(u"45,0") << s(u"T_Dew") << s(u"45,0") << s(u"UNIT_DEG_C") << true << false << 1;
    // Lambda is the only row here with two decimals.
    QTest::newRow("Lambda as LAMBDA") << s(u"Lambda") << s(u"1,20") << s(u"Lambda") << s(u"1,20") << s(u"UNIT_NONE") << true << false << 2;
    QTest::newRow("CO_044 as CO-044") << s(u"CO_044") << s(u"5") << s(u"CO_Norm_44B") << s(u"5") << s(u"UNIT_PPM") << true << false << 0;
    QTest::newRow("Zug44 as ZUG44") << s(u"Zug44") << s(u"-12") << s(u"P_Draft") << s(u"-12") << s(u"UNIT_PA") << true << false << 0;
    // "---" drops the record under an alias too, not only under a table's own name.
    QTest::newRow("missing value under an alias") << s(u"TTau") << s(u"---") << none << none << none << false << false << 1;
    // A name its table holds keeps its own row, although another table's
    // alias reads it differently.
    QTest::newRow("O2: own row, not the CO alias") << s(u"O2") << s(u"4,1") << s(u"O2") << s(u"4,1") << s(u"UNIT_VOL_PERCENT") << true << false << 1;
    QTest::newRow("CO: own row, not the CO alias") << s(u"CO") << s(u"8") << s(u"CO_Dil") << s(u"8") << s(u"UNIT_PPM") << true << false << 0;
    QTest::newRow("CO-0: own row, not the CO alias") << s(u"CO-0") << s(u"10") << s(u"CO_Norm") << s(u"10") << s(u"UNIT_PPM") << true << false << 0;
    // Aliases are exact and belong to their table; names with no row meant
    // for them stay out.
    QTest::newRow("TKESSEL lower case") << s(u"tkessel") << s(u"60") << none << none << none << false << false << 0;
    // A blank inside the name ("Russz. 1") also breaks the match.
    QTest::newRow("Russz.1 with a blank") << s(u"Russz. 1") << s(u"1,0") << none << none << none << false << false << 1;
    // ETA is accepted by value_conv_fest only. Here, in another table, it must be dropped.
    QTest::newRow("ETA: solid-fuel alias only") << s(u"ETA") << s(u"92,0") << none << none << none << false << false << 1;
    QTest::newRow("Kesseldim.Punkte: heating alias only") << s(u"Kesseldim.Punkte") << s(u"0") << none << none << none << false << false << 0;
    // These names have no flue-gas row and no alias, so each must be dropped.
    QTest::newRow("O2-VL") << s(u"O2-VL") << s(u"20,8") << none << none << none << false << false << 1;
    QTest::newRow("CO-Ring") << s(u"CO-Ring") << s(u"2") << none << none << none << false << false << 0;
    QTest::newRow("qA-B") << s(u"qA-B") << s(u"6,0") << none << none << none << false << false << 1;
    QTest::newRow("Eta-B") << s(u"Eta-B") << s(u"94,0") << none << none << none << false << false << 1;
    QTest::newRow("QA-B") << s(u"QA-B") << s(u"7,5") << none << none << none << false << false << 1;
    QTest::newRow("CO-VL") << s(u"CO-VL") << s(u"4") << none << none << none << false << false << 0;
    QTest::newRow("P44") << s(u"P44") << s(u"0,08") << none << none << none << false << false << 2;
    QTest::newRow("QA") << s(u"QA") << s(u"8,0") << none << none << none << false << false << 1;
    QTest::newRow("O2REF") << s(u"O2REF") << s(u"13,0") << none << none << none << false << false << 1;
    QTest::newRow("U-CO44") << s(u"U-CO44") << s(u"17") << none << none << none << false << false << 0;
    QTest::newRow("MITTELWERTMESSUNG") << s(u"MITTELWERTMESSUNG") << s(u"AVG_30") << none << none << none << false << false << 0;
    // A trailing blank is not trimmed, so "T-G " does not match T-G.
    QTest::newRow("blank added") << s(u"T-G ") << s(u"1") << none << none << none << false << false << 0;
    // clang-format on
}

// Only this converter takes the decimal count, fetched from the extra `dez` column.
void TestValueConv::flueGas()
{
    QFETCH(QString, oldName);
    QFETCH(QString, val);
    QFETCH(int, dez);
    checkConv(value_conv(oldName, val, dez));
}

// Solid-fuel rows have no `dez` column, so each has seven values. Unlike the flue-gas table,
// MESSZEIT stays unscaled ("2,5" stays "2,5", not a whole number), CO is in mg/m3, and every
// expected averaging flag is false.
void TestValueConv::solidFuel_data()
{
    addConvColumns();
    const QString none;
    // clang-format off
    QTest::newRow("MESSZEIT unscaled") << s(u"MESSZEIT") << s(u"2,5") << s(u"Duration") << s(u"2,5") << s(u">") << false << false;
    QTest::newRow("CO in mg/m3") << s(u"CO") << s(u"250") << s(u"CO_Dil") << s(u"250") << s(u"UNIT_MG_M3") << false << false;
    QTest::newRow("COREF") << s(u"COREF") << s(u"310") << s(u"CO_Norm") << s(u"310") << s(u"UNIT_MG_M3") << false << false;
    // T-G is averaged in the flue-gas table but not here. The flag comes from each table's own
    // row.
    QTest::newRow("T-G never averaged") << s(u"T-G") << s(u"180") << s(u"T_Flue") << s(u"180") << s(u"UNIT_DEG_C") << false << false;
    // ETA and Eta both land on the Efficiency row. Lower-case "eta" at 155 is still dropped.
    QTest::newRow("ETA as Eta") << s(u"ETA") << s(u"92,0") << s(u"Efficiency") << s(u"92,0") << s(u"UNIT_PERCENT") << false << false;
    QTest::newRow("Eta") << s(u"Eta") << s(u"91,0") << s(u"Efficiency") << s(u"91,0") << s(u"UNIT_PERCENT") << false << false;
    QTest::newRow("O2: own row, not the CO alias") << s(u"O2") << s(u"11,8") << s(u"O2") << s(u"11,8") << s(u"UNIT_VOL_PERCENT") << false << false;
    QTest::newRow("QA") << s(u"QA") << s(u"8,0") << none << none << none << false << false;
    QTest::newRow("O2REF") << s(u"O2REF") << s(u"13,0") << none << none << none << false << false;
    // TKessel is a flue-gas alias only, so the solid-fuel converter drops it.
    QTest::newRow("TKessel: flue-gas alias only") << s(u"TKessel") << s(u"60") << none << none << none << false << false;
    QTest::newRow("eta lower case") << s(u"eta") << s(u"92,0") << none << none << none << false << false;
    QTest::newRow("missing") << s(u"O2") << s(u"---") << none << none << none << false << false;
    // clang-format on
}

void TestValueConv::solidFuel()
{
    QFETCH(QString, oldName);
    QFETCH(QString, val);
    checkConv(value_conv_fest(oldName, val));
}

// The CO converter maps CO_O2, CO_CO and CO_CO-0 to the `_Exh` rows. It accepts the older O2, CO
// and CO-0 spellings as aliases of the same rows, and every expected averaging flag is false.
void TestValueConv::co_data()
{
    addConvColumns();
    const QString none;
    // clang-format off
    QTest::newRow("CO_O2") << s(u"CO_O2") << s(u"20,1") << s(u"O2_Exh") << s(u"20,1") << s(u"UNIT_VOL_PERCENT") << false << false;
    QTest::newRow("CO_CO") << s(u"CO_CO") << s(u"12") << s(u"CO_Dil_Exh") << s(u"12") << s(u"UNIT_PPM") << false << false;
    QTest::newRow("CO_CO-0") << s(u"CO_CO-0") << s(u"14") << s(u"CO_Norm_Exh") << s(u"14") << s(u"UNIT_PPM") << false << false;
    // The older instruments' spelling goes out under the same rows.
    QTest::newRow("older O2 as CO_O2") << s(u"O2") << s(u"20,9") << s(u"O2_Exh") << s(u"20,9") << s(u"UNIT_VOL_PERCENT") << false << false;
    QTest::newRow("older CO as CO_CO") << s(u"CO") << s(u"3") << s(u"CO_Dil_Exh") << s(u"3") << s(u"UNIT_PPM") << false << false;
    QTest::newRow("older CO-0 as CO_CO-0") << s(u"CO-0") << s(u"4") << s(u"CO_Norm_Exh") << s(u"4") << s(u"UNIT_PPM") << false << false;
    QTest::newRow("missing under an alias") << s(u"CO") << s(u"---") << none << none << none << false << false;
    // T-G has no row in this table, so it is dropped here.
    QTest::newRow("T-G") << s(u"T-G") << s(u"98,0") << none << none << none << false << false;
    QTest::newRow("co lower case") << s(u"co") << s(u"3") << none << none << none << false << false;
    // clang-format on
}

void TestValueConv::co()
{
    QFETCH(QString, oldName);
    QFETCH(QString, val);
    checkConv(value_conv_co(oldName, val));
}

// Heating rows mix plain numbers, yes/no fields and code words. Code-word fields give the code
// found for the text after the leading number, e.g. "4, zu hoch" becomes DIM_TOO_HIGH. Yes/no
// fields ignore that number: "3, nein" becomes "false".
void TestValueConv::heating_data()
{
    addConvColumns();
    const QString none;
    // clang-format off
    QTest::newRow("qA") << s(u"qA") << s(u"10,0") << s(u"FlueLoss") << s(u"10,0") << s(u"UNIT_PERCENT") << false << false;
    QTest::newRow("qA Punkte") << s(u"qA Punkte") << s(u"12") << s(u"FlueLossPoints") << s(u"12") << s(u"UNIT_NONE") << false << false;
    QTest::newRow("Brennwert JA") << s(u"Brennwert") << s(u"JA") << s(u"CondHeat") << s(u"true") << s(u">") << false << false;
    QTest::newRow("Brennwert 3, nein") << s(u"Brennwert") << s(u"3, nein") << s(u"CondHeat") << s(u"false") << s(u">") << false << false;
    QTest::newRow("Kesseldim.") << s(u"Kesseldim.") << s(u"4, zu hoch") << s(u"BoilerDim") << s(u"DIM_TOO_HIGH") << s(u">") << false << false;
    QTest::newRow("Kesseldim. Punkte") << s(u"Kesseldim. Punkte") << s(u"5") << s(u"BoilerDimPoints") << s(u"5") << s(u"UNIT_NONE") << false << false;
    // "Kesseldim.Punkte" without the blank is an alias. "Kesselreg.Punkte" at 204 has no row, and
    // "Kesselreg Punkte" (no dot) at 206 is the accepted spelling.
    QTest::newRow("Kesseldim.Punkte as Kesseldim. Punkte") << s(u"Kesseldim.Punkte") << s(u"5") << s(u"BoilerDimPoints") << s(u"5") << s(u"UNIT_NONE") << false << false;
    QTest::newRow("Kesselreg.Punkte has no row") << s(u"Kesselreg.Punkte") << s(u"5") << none << none << none << false << false;
    // "Aussentemp./Zeit" also contains the shorter entry "Aussentemp.". The expected
    // THERM_OUT_TIME, not THERM_OUT, shows that the last matching entry wins.
    QTest::newRow("Kesselreg. last match") << s(u"Kesselreg.") << s(u"Aussentemp./Zeit") << s(u"BoilerThermType") << s(u"THERM_OUT_TIME") << s(u">") << false << false;
    QTest::newRow("Kesselreg Punkte") << s(u"Kesselreg Punkte") << s(u"2") << s(u"BoilerThermPoints") << s(u"2") << s(u"UNIT_NONE") << false << false;
    QTest::newRow("Hydr.Abgl.") << s(u"Hydr.Abgl.") << s(u"6, annähernd") << s(u"HydBal") << s(u"HYD_ALMOST") << s(u">") << false << false;
    // As with Kesselreg., the expected code is the one the row name calls the last match.
    QTest::newRow("Pumpe last match") << s(u"Pumpe") << s(u"geregelt, korrekt") << s(u"PumpDim") << s(u"PUMP_REG_OK") << s(u">") << false << false;
    QTest::newRow("Rohrdämm.") << s(u"Rohrdämm.") << s(u"8, mäßig") << s(u"TubeIns") << s(u"TUBE_MODEST") << s(u">") << false << false;
    QTest::newRow("Rohrdämm.Punkte") << s(u"Rohrdämm.Punkte") << s(u"10") << s(u"TubeInsPoints") << s(u"10") << s(u"UNIT_NONE") << false << false;
    QTest::newRow("Heizk.Reg.") << s(u"Heizk.Reg.") << s(u"9, ohne CENCER") << s(u"RadThermType") << s(u"RAD_NO_CENCER") << s(u">") << false << false;
    // When no code fits ("-"), the record is still kept under its name and unit, but its value is
    // a null QString.
    QTest::newRow("Fussb.Reg. no match") << s(u"Fussb.Reg.") << s(u"10, -") << s(u"FloorType") << QString() << s(u">") << false << false;
    QTest::newRow("missing") << s(u"qA") << s(u"---") << none << none << none << false << false;
    // Zusatzp.Kessel has no heating row, so it is dropped.
    QTest::newRow("Zusatzp.Kessel") << s(u"Zusatzp.Kessel") << s(u"1") << none << none << none << false << false;
    // clang-format on
}

void TestValueConv::heating()
{
    QFETCH(QString, oldName);
    QFETCH(QString, val);
    checkConv(value_conv_heating(oldName, val));
}

// The `table` number picks the lookup in codeTables: 1 boiler size, 2 boiler control, 3 hydraulic
// balance, 4 pump, 5 pipe insulation, 6 radiator control, 7 floor heating. A null expected code
// means no entry matches, as for "4, -" or a null input. The RAUMGEFÜHRT row expects a match
// regardless of case.
void TestValueConv::codeTables_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("val");
    QTest::addColumn<QString>("code");
    // clang-format off
    QTest::newRow("dim gut") << 1 << s(u"4, gut") << s(u"DIM_OK");
    QTest::newRow("dim none") << 1 << s(u"4, -") << QString();
    QTest::newRow("therm ohne") << 2 << s(u"5, ohne") << s(u"THERM_NONE");
    QTest::newRow("therm room, any case") << 2 << s(u"5, RAUMGEFÜHRT") << s(u"THERM_ROOM");
    QTest::newRow("therm room time") << 2 << s(u"5, Raumgef./Zeit") << s(u"THERM_ROOM_TIME");
    QTest::newRow("therm out") << 2 << s(u"5, Aussentemp.") << s(u"THERM_OUT");
    QTest::newRow("therm out time") << 2 << s(u"5, Aussentemp./Zeit") << s(u"THERM_OUT_TIME");
    QTest::newRow("hyd nein") << 3 << s(u"6, nein") << s(u"HYD_NONE");
    QTest::newRow("hyd ja") << 3 << s(u"6, ja") << s(u"HYD_GOOD");
    QTest::newRow("pump overdim") << 4 << s(u"7, überdimensioniert") << s(u"PUMP_OVERDIM");
    QTest::newRow("pump ok") << 4 << s(u"7, korrekt dimensioniert") << s(u"PUMP_OK");
    QTest::newRow("pump reg high") << 4 << s(u"7, geregelt, zu hoch") << s(u"PUMP_REG_HIGH");
    QTest::newRow("pump reg ok") << 4 << s(u"7, geregelt, korrekt") << s(u"PUMP_REG_OK");
    QTest::newRow("tube ohne") << 5 << s(u"8, ohne") << s(u"TUBE_NONE");
    QTest::newRow("tube enev") << 5 << s(u"8, nach EnEV") << s(u"TUBE_ENEV");
    QTest::newRow("rad hand") << 6 << s(u"9, Handrad") << s(u"RAD_HAND");
    QTest::newRow("rad alt") << 6 << s(u"9, alt") << s(u"RAD_OLD");
    QTest::newRow("rad neu") << 6 << s(u"9, neu") << s(u"RAD_NEW");
    QTest::newRow("rad time") << 6 << s(u"9, Zeitprogramm") << s(u"RAD_TIME");
    QTest::newRow("floor hand") << 7 << s(u"10, Handventil") << s(u"FLOOR_HAND");
    QTest::newRow("floor room") << 7 << s(u"10, Einzelraumregelung") << s(u"FLOOR_ROOM");
    QTest::newRow("floor time") << 7 << s(u"10, Zeitprogramm") << s(u"FLOOR_TIME");
    QTest::newRow("floor none") << 7 << QString() << QString();
    // clang-format on
}

// Dispatches on the row's table number. A number outside 1 to 7 fails the row instead of comparing
// against an empty result.
void TestValueConv::codeTables()
{
    QFETCH(int, table);
    QFETCH(QString, val);
    QFETCH(QString, code);
    QString got;
    switch (table) {
    case 1:
        got = get_attr_from_conv_table_boiler_dim(val);
        break;
    case 2:
        got = get_attr_from_conv_table_boiler_therm(val);
        break;
    case 3:
        got = get_attr_from_conv_table_boiler_hyd(val);
        break;
    case 4:
        got = get_attr_from_conv_table_heating_pumpe(val);
        break;
    case 5:
        got = get_attr_from_conv_table_heating_tube(val);
        break;
    case 6:
        got = get_attr_from_conv_table_heating_rad_type(val);
        break;
    case 7:
        got = get_attr_from_conv_table_heating_floor(val);
        break;
    default:
        QFAIL("unknown table");
    }
    QCOMPARE(got, code);
}

// The expected results read as true whenever "ja" appears in any case, even after a leading number
// ("3, ja"), and false otherwise, including for a null text.
void TestValueConv::convBoolean_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("JA") << s(u"JA") << s(u"true");
    QTest::newRow("ja inside") << s(u"3, ja") << s(u"true");
    QTest::newRow("jA") << s(u"jA") << s(u"true");
    QTest::newRow("NEIN") << s(u"NEIN") << s(u"false");
    QTest::newRow("empty") << QString() << s(u"false");
}

void TestValueConv::convBoolean()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(conv_boolean(text), expected);
}

// The expected strings follow character positions, not parsed dates. Characters 6–9, then 3–4,
// then 0–1 are joined with "-". So "ab/cd/efgh" gives "efgh-cd-ab", "1.2" gives "--1." (only
// positions 0–1 exist), an empty text gives "--", and a time part after position 9 is ignored.
void TestValueConv::isoDate_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("date") << s(u"07.03.2024") << s(u"2024-03-07");
    QTest::newRow("with time") << s(u"29.02.2024 15:30:00") << s(u"2024-02-29");
    QTest::newRow("whatever stands there") << s(u"ab/cd/efgh") << s(u"efgh-cd-ab");
    QTest::newRow("short") << s(u"1.2") << s(u"--1.");
    QTest::newRow("empty") << QString() << s(u"--");
}

void TestValueConv::isoDate()
{
    QFETCH(QString, date);
    QFETCH(QString, expected);
    QCOMPARE(XmlIsoDateStr(date), expected);
}

// zeitText must give "dd.MM.yyyy hh:mm:ss". measureStamp must give the ISO date and the time with
// a leading blank. A null timestamp must give empty text, the date "--" and a null time. Midnight
// still gets "00:00:00" rather than a date alone.
void TestValueConv::zeitTextIsFixed_data()
{
    QTest::addColumn<QDateTime>("zeit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("afternoon") << QDateTime(QDate(2024, 2, 29), QTime(15, 30))
                               << s(u"29.02.2024 15:30:00") << s(u"2024-02-29") << s(u" 15:30:00");
    QTest::newRow("midnight keeps its time")
        << QDateTime(QDate(2024, 1, 5), QTime(0, 0)) << s(u"05.01.2024 00:00:00")
        << s(u"2024-01-05") << s(u" 00:00:00");
    QTest::newRow("null") << QDateTime() << QString() << s(u"--") << QString();
}

// Both functions are checked from the same timestamp. In every row the expected date equals what
// XmlIsoDateStr gives for the expected text.
void TestValueConv::zeitTextIsFixed()
{
    QFETCH(QDateTime, zeit);
    QFETCH(QString, text);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QCOMPARE(zeitText(zeit), text);
    const MeasureStamp stamp = measureStamp(zeit);
    QCOMPARE(stamp.Date, date);
    QCOMPARE(stamp.Time, time);
}

// The test class is declared in this .cpp file, so its moc output is included right after the test
// entry point.
FLUXPORT_TEST_MAIN(TestValueConv)
#include "tst_valueconv.moc"
