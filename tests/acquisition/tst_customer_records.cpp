// The instrument's customer, tester and fuel records read through a scripted
// instrument into the scratch tables and the in-memory indexes.
#include "FetchTestSupport.h"
#include "acquisition/CustomerRecords.h"
#include "acquisition/FuelTable.h"
#include "acquisition/TesterRecords.h"
#include "common/StatusSink.h"
#include "support/FieldNamed.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::acquisition;
using namespace fluxport::acquisition::test;

namespace {

// Returns the "Kundenin" rows with all 22 columns in this order, so each expected string in
// fourAnswerRecord lists the customer, installation, boiler and burner fields in that order,
// joined by "|".
QStringList kundeninRows(store::ScratchTables& t)
{
    return storedRows(t.TableKin,
                      {"ID",         "KndNr",        "KName",       "KStrasse",     "KPLZ",
                       "KOrt",       "KTel",         "ANr",         "AName",        "AStrasse",
                       "APLZ",       "AOrt",         "Aufstellort", "KsHersteller", "KsTypJahr",
                       "KsLeistung", "BrHersteller", "BrTypJahr",   "BrBauart",     "Brennstoff",
                       "AArt",       "Flags"});
}

// Keeps every status text in the order it was set, so fuelTable can check one progress message per
// fuel read.
struct RecordingStatus : fluxport::common::StatusSink
{
    QStringList texts;
    void setStatus(const QString& text) override { texts << text; }
};

} // namespace

// Each slot starts from the fresh store, reading state and scripted instrument that init builds; a
// test scripts answers by command text and then compares the commands the instrument actually
// received.
class TestCustomerRecords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fourAnswerRecord_data();
    void fourAnswerRecord();
    void fourAnswerRecordCutShort();
    void nx41ModeChoosesTheFourAnswerForm();
    void shortRecord();
    void shortRecordWithoutAnswer();
    void textsTakeTheStoredForm();
    void recordBeyondTheIndexGrowsIt();
    void nothingDuringShutdown();

    void testerRecord();
    void testerWithoutAnswer();
    void testerBeyondTheIndexGrowsIt();

    void fuelTable();
    void fuelTableOfTwentyReadsSixteen();
    void fuelTableFailures();
    void fuelTableDuringShutdown();

private:
    // Owns the temporary store behind tables(); cleanup drops it after each slot.
    std::unique_ptr<TempStore> m_store;
    // Holds the in-memory indexes (kundetab, pruefertab, br) and counters that the reading
    // functions fill.
    InstrumentReading m_state;
    // Once requested, the reading functions send no command and return false;
    // nothingDuringShutdown clears it again.
    fluxport::common::CancelRequest m_cancel;
    // Replies with the scripted answer for a command text and records every command sent; a
    // command with no scripted answer gets none.
    ScriptedInstrument m_instrument;
    store::ScratchTables& tables() { return *m_store->tables; }
};

// Everything is rebuilt here so that no index entry, table row or recorded command carries over
// from the previous slot.
void TestCustomerRecords::init()
{
    m_store = std::make_unique<TempStore>();
    // If the temporary store cannot be created, the slot fails here before any reading is tried.
    QVERIFY(m_store->create());
    m_state = InstrumentReading{};
    m_instrument = ScriptedInstrument{};
}

void TestCustomerRecords::cleanup()
{
    m_store.reset();
}

// s is the 1-based position of the first field in each answer; the prefix fills positions 1 to
// s-1.
void TestCustomerRecords::fourAnswerRecord_data()
{
    QTest::addColumn<bool>("nx41");
    QTest::addColumn<int>("s");
    // NX41 answers carry one character less in front of their fields.
    QTest::newRow("NX41") << true << 6;
    // For s = 7 the prefix is all six characters "R303xx"; for s = 6 it is cut to "R303x".
    QTest::newRow("older with extended forms") << false << 7;
}

// Record 3 is fetched with four commands, "R3031" to "R3034", each followed by the record number
// padded to "0003"; the four answers together give one "Kundenin" row.
void TestCustomerRecords::fourAnswerRecord()
{
    QFETCH(bool, nx41);
    QFETCH(int, s);
    const QString prefix = QStringLiteral("R303xx").left(s - 1);
    m_instrument.answers[QStringLiteral("R30310003")] =
        placeFields({{1, prefix},
                     {s, QStringLiteral("K-100")},
                     {s + 16, QStringLiteral("Müller Hans")},
                     {s + 46, QStringLiteral("Hauptstr. 1")},
                     {s + 76, QStringLiteral("12345")},
                     {s + 81, QStringLiteral("Berlin")},
                     {s + 106, QStringLiteral("030 1234")}},
                    140);
    m_instrument.answers[QStringLiteral("R30320003")] =
        placeFields({{1, prefix},
                     {s, QStringLiteral("   3    ")},
                     {s + 8, QStringLiteral("Wohnhaus")},
                     {s + 38, QStringLiteral("Nebenweg 2")},
                     {s + 68, QStringLiteral("54321")},
                     {s + 73, QStringLiteral("Bonn")},
                     {s + 98, QStringLiteral("Keller")}},
                    140);
    m_instrument.answers[QStringLiteral("R30330003")] =
        placeFields({{1, prefix},
                     {s, QStringLiteral("Kesselbau")},
                     {s + 30, QStringLiteral("Vitola 2015")},
                     {s + 60, QStringLiteral("24 kW")},
                     {s + 70, QStringLiteral("Brennerwerk")}},
                    110);
    // The last field ends the answer.
    m_instrument.answers[QStringLiteral("R30340003")] =
        placeFields({{1, prefix},
                     {s, QStringLiteral("BX 2001")},
                     {s + 30, QStringLiteral("Gebläse")},
                     {s + 60, QStringLiteral("Heizöl EL")},
                     {s + 90, QStringLiteral("Zentralheizung")}});
    // Set beforehand so that the older row (nx41 false) also takes the four-answer form; NX41 mode
    // sets it by itself, as nx41ModeChoosesTheFourAnswerForm shows.
    m_state.bs_plus = true;
    // The row takes the current kunden_id, 41, as its ID, and the counter then moves on to 42.
    tables().kunden_id = 41;

    QVERIFY(xziv_xtractKunde(3, m_instrument.transaction(), nx41, m_state, tables(), m_cancel));

    // The order of the commands is checked along with their text: customer part first, then
    // installation, boiler and burner.
    QCOMPARE(m_instrument.commands, strings({"R30310003", "R30320003", "R30330003", "R30340003"}));
    QCOMPARE(tables().kunden_id, 42);
    // The installation number "   3    " is stored as "03", and the Flags column stays empty in
    // the four-answer form.
    QCOMPARE(kundeninRows(tables()),
             strings({"41|K-100|Müller Hans|Hauptstr. 1|12345|Berlin|030 1234|03|Wohnhaus|"
                      "Nebenweg 2|54321|Bonn|Keller|Kesselbau|Vitola 2015|24 kW|Brennerwerk|"
                      "BX 2001|Gebläse|Heizöl EL|Zentralheizung|~"}));
    // The index entry for record 3 holds the same customer and installation numbers as the stored
    // row.
    QCOMPARE(m_state.kundetab[3].kndnr, QStringLiteral("K-100"));
    QCOMPARE(m_state.kundetab[3].anr, QStringLiteral("03"));
}

// With NX41 the fields start at 6, so the name at 22 is s + 16. The call returns false, yet
// kunden_id still advances from 0 to 1.
void TestCustomerRecords::fourAnswerRecordCutShort()
{
    // Customer part answered, installation part not: the row keeps the
    // customer and is stored; the record ends there.
    m_instrument.answers[QStringLiteral("R30310000")] =
        placeFields({{6, QStringLiteral("K-7")}, {22, QStringLiteral("Kurz")}});
    m_state.bs_plus = true;
    // The entry starts out as "OLD"/"09" with fuel 4, so the checks below show that it is
    // overwritten and its fuel index is reset to 0.
    m_state.kundetab[0] = tkunde{QStringLiteral("OLD"), QStringLiteral("09"), {}, 4, 0};

    QVERIFY(!xziv_xtractKunde(0, m_instrument.transaction(), true, m_state, tables(), m_cancel));

    QCOMPARE(m_instrument.commands, strings({"R30310000", "R30320000"}));
    QCOMPARE(tables().kunden_id, 1);
    QCOMPARE(storedRows(tables().TableKin, {"ID", "KndNr", "KName", "ANr", "AName", "Flags"}),
             strings({"0|K-7|Kurz|~|~|~"}));
    QCOMPARE(m_state.kundetab[0].kndnr, QStringLiteral("K-7"));
    QCOMPARE(m_state.kundetab[0].anr, QString());
    QCOMPARE(m_state.kundetab[0].fuel_id, 0);
}

// No answer is scripted, so the call ends after the first command; the test only checks that NX41
// mode switches bs_plus on and picks the four-answer command.
void TestCustomerRecords::nx41ModeChoosesTheFourAnswerForm()
{
    m_state.bs_plus = false;
    xziv_xtractKunde(0, m_instrument.transaction(), true, m_state, tables(), m_cancel);
    QVERIFY(m_state.bs_plus);
    QCOMPARE(m_instrument.commands, strings({"R30310000"}));
}

// The short form is one command, "R3030" plus the record number. Its answer holds 16 characters of
// customer number, then 2 of installation number, then 24 of name; the text after those is not
// stored.
void TestCustomerRecords::shortRecord()
{
    m_instrument.answers[QStringLiteral("R30300004")] =
        QStringLiteral("K-200           ") + QStringLiteral(" 7") +
        QStringLiteral("Schmidt Anna            ") + QStringLiteral("rest");
    tables().kunden_id = 17;

    // The row ID is the record number, 4, not kunden_id, and Flags reads "1". The installation
    // number " 7" comes out as "07".
    QVERIFY(xziv_xtractKunde(4, m_instrument.transaction(), false, m_state, tables(), m_cancel));

    QCOMPARE(m_instrument.commands, strings({"R30300004"}));
    QCOMPARE(storedRows(tables().TableKin, {"ID", "KndNr", "ANr", "KName", "AName", "Flags"}),
             strings({"4|K-200|07|Schmidt Anna|~|1"}));
    // The short form numbers its rows itself.
    QCOMPARE(tables().kunden_id, 17);
    QCOMPARE(m_state.kundetab[4].kndnr, QStringLiteral("K-200"));
    QCOMPARE(m_state.kundetab[4].anr, QStringLiteral("07"));
}

// The entry is first given "OLD"/"05" with fuel 3, so the checks below prove that a missing answer
// clears it.
void TestCustomerRecords::shortRecordWithoutAnswer()
{
    m_state.kundetab[2] = tkunde{QStringLiteral("OLD"), QStringLiteral("05"), {}, 3, 0};
    // Without an answer the call returns false after its single command and stores no row.
    QVERIFY(!xziv_xtractKunde(2, m_instrument.transaction(), false, m_state, tables(), m_cancel));
    QCOMPARE(m_instrument.commands, strings({"R30300002"}));
    QCOMPARE(tables().TableKin.rowCount(), 0);
    // The entry of an earlier fetch does not stand for this record.
    QCOMPARE(m_state.kundetab[2].kndnr, QString());
    QCOMPARE(m_state.kundetab[2].anr, QString());
    QCOMPARE(m_state.kundetab[2].fuel_id, 0);
}

// The installation number "00" comes out as "01" here, and "Zoë" is kept, because it fits the
// stored form.
void TestCustomerRecords::textsTakeTheStoredForm()
{
    // "Ł" has no place in Windows-1252: the row holds "?", and so does the
    // index the measurements compare with.
    m_instrument.answers[QStringLiteral("R30300000")] = QStringLiteral("KŁ1             00Zoë");
    QVERIFY(xziv_xtractKunde(0, m_instrument.transaction(), false, m_state, tables(), m_cancel));
    QCOMPARE(storedRows(tables().TableKin, {"KndNr", "ANr", "KName"}), strings({"K?1|01|Zoë"}));
    QCOMPARE(m_state.kundetab[0].kndnr, QStringLiteral("K?1"));
}

// The index starts with 1001 entries (0 to 1000). Record 1500 makes it grow to exactly 1501, so
// that index 1500 exists.
void TestCustomerRecords::recordBeyondTheIndexGrowsIt()
{
    QCOMPARE(m_state.kundetab.size(), std::size_t(1001));
    m_instrument.answers[QStringLiteral("R30301500")] = QStringLiteral("K-1500          12");
    QVERIFY(xziv_xtractKunde(1500, m_instrument.transaction(), false, m_state, tables(), m_cancel));
    QCOMPARE(m_state.kundetab.size(), std::size_t(1501));
    QCOMPARE(m_state.kundetab[1500].kndnr, QStringLiteral("K-1500"));
    QCOMPARE(m_state.kundetab[1500].anr, QStringLiteral("12"));
}

// The first call is refused because of the cancel request. The second, made after clearing it, is
// refused because the record number -1 is negative. Neither call sends a command or touches
// kunden_id or the table.
void TestCustomerRecords::nothingDuringShutdown()
{
    m_cancel.request();
    m_state.bs_plus = true;
    QVERIFY(!xziv_xtractKunde(0, m_instrument.transaction(), true, m_state, tables(), m_cancel));
    m_cancel.clear();
    QVERIFY(!xziv_xtractKunde(-1, m_instrument.transaction(), true, m_state, tables(), m_cancel));
    QVERIFY(m_instrument.commands.isEmpty());
    QCOMPARE(tables().kunden_id, 0);
    QCOMPARE(tables().TableKin.rowCount(), 0);
}

// Tester record 2 is read with "R306" plus "0002". The answer holds a 3-character number at 1,
// then name at 4, street at 34, postcode at 64, city at 69 and phone at 94, padded to 108. The
// number " 12" is stored as "12".
void TestCustomerRecords::testerRecord()
{
    m_instrument.answers[QStringLiteral("R30600002")] =
        placeFields({{1, QStringLiteral(" 12")},
                     {4, QStringLiteral("Meier Paul")},
                     {34, QStringLiteral("Ringstr. 4")},
                     {64, QStringLiteral("99999")},
                     {69, QStringLiteral("Köln")},
                     {94, QStringLiteral("0221 555")}},
                    108);
    xziv_read_tester(2, m_instrument.transaction(), m_state, tables());
    QCOMPARE(m_instrument.commands, strings({"R30600002"}));
    QCOMPARE(
        storedRows(tables().TablePruefer, {"Nr", "Name", "Strasse", "PLZ", "Ort", "Tel", "Email"}),
        strings({"12|Meier Paul|Ringstr. 4|99999|Köln|0221 555|~"}));
    QCOMPARE(m_state.pruefertab[2].nr, QStringLiteral("12"));
    // The tester count becomes the index plus one: record 2 gives 3.
    QCOMPARE(m_state.prueferzahl, 3);
}

// The entry is preset to "old" so that clearing it is visible.
void TestCustomerRecords::testerWithoutAnswer()
{
    m_state.pruefertab[0].nr = QStringLiteral("old");
    // Even without an answer, one row is stored, the entry is cleared and the count becomes 1.
    xziv_read_tester(0, m_instrument.transaction(), m_state, tables());
    // One row whose fields read empty (the store keeps an empty text as null).
    store::Table& pruefer = tables().TablePruefer;
    QCOMPARE(rowCount(pruefer), 1);
    pruefer.first();
    for (const char* name : {"Nr", "Name", "Strasse", "PLZ", "Ort", "Tel"})
        QCOMPARE(fluxport::test::fieldNamed(pruefer, QLatin1StringView(name)).asText(), QString());
    QCOMPARE(m_state.pruefertab[0].nr, QString());
    QCOMPARE(m_state.prueferzahl, 1);
}

// "  7Weit" splits into number "  7" (stored as "7") and name "Weit". Index 1001 grows the index
// to 1002 entries and sets the count to 1002.
void TestCustomerRecords::testerBeyondTheIndexGrowsIt()
{
    m_instrument.answers[QStringLiteral("R30601001")] = QStringLiteral("  7Weit");
    xziv_read_tester(1001, m_instrument.transaction(), m_state, tables());
    QCOMPARE(m_state.pruefertab.size(), std::size_t(1002));
    QCOMPARE(m_state.pruefertab[1001].nr, QStringLiteral("7"));
    QCOMPARE(m_state.prueferzahl, 1002);
}

// "R402" answers the fuel count, "2;". Each fuel k is then read with "R401" plus k as two digits,
// and its ';'-separated fields from the third onward fill name, co2max, a, b, bezug, vatr, vaf, hu
// and flag.
void TestCustomerRecords::fuelTable()
{
    RecordingStatus status;
    m_instrument.answers[QStringLiteral("R402")] = QStringLiteral("2;");
    m_instrument.answers[QStringLiteral("R40101")] =
        QStringLiteral("1;x;Erdgas H;11,8;0,66;0,009;3,0;8,6;9,6;10,4;0");
    // Texts as sent, blanks included; fields missing at the end are empty.
    m_instrument.answers[QStringLiteral("R40102")] = QStringLiteral("2;y; Heizöl EL ;15,4");
    // Entry 5 is beyond the count of 2, so it must keep this name.
    m_state.br[5].name = QStringLiteral("kept");

    QVERIFY(xziv_read_fuel(m_instrument.transaction(), m_state, status, m_cancel));

    QCOMPARE(m_instrument.commands, strings({"R402", "R40101", "R40102"}));
    // One status text is set per fuel, "Brennstoffe " followed by its number, before or while that
    // fuel is read.
    QCOMPARE(status.texts, strings({"Brennstoffe 1", "Brennstoffe 2"}));
    QCOMPARE(m_state.brncount, 2);
    const tfuel& gas = m_state.br[0];
    QCOMPARE(QStringList({gas.name, gas.co2max, gas.a, gas.b, gas.bezug, gas.vatr, gas.vaf, gas.hu,
                          gas.flag}),
             strings({"Erdgas H", "11,8", "0,66", "0,009", "3,0", "8,6", "9,6", "10,4", "0"}));
    const tfuel& oil = m_state.br[1];
    QCOMPARE(QStringList({oil.name, oil.co2max, oil.a, oil.hu, oil.flag}),
             strings({" Heizöl EL ", "15,4", "", "", ""}));
    QCOMPARE(m_state.br[5].name, QStringLiteral("kept"));
}

// The instrument announces 20 fuels and answers all of them, but only 16 are requested: one count
// command plus 16 fuel commands, "R40101" to "R40116".
void TestCustomerRecords::fuelTableOfTwentyReadsSixteen()
{
    fluxport::common::NullStatusSink status;
    m_instrument.answers[QStringLiteral("R402")] = QStringLiteral("20;");
    for (int k = 1; k <= 20; ++k)
        m_instrument.answers[QStringLiteral("R401%1").arg(k, 2, 10, QLatin1Char('0'))] =
            QStringLiteral("%1;;F%1").arg(k);
    QVERIFY(xziv_read_fuel(m_instrument.transaction(), m_state, status, m_cancel));
    QCOMPARE(m_state.brncount, 16);
    QCOMPARE(m_instrument.commands.size(), 17);
    QCOMPARE(m_instrument.commands.first(), QStringLiteral("R402"));
    QCOMPARE(m_instrument.commands.at(1), QStringLiteral("R40101"));
    QCOMPARE(m_instrument.commands.last(), QStringLiteral("R40116"));
    QCOMPARE(m_state.br[15].name, QStringLiteral("F16"));
}

// The first case scripts no answer at all: the call still returns true, but the count and the
// entries keep their old values.
void TestCustomerRecords::fuelTableFailures()
{
    fluxport::common::NullStatusSink status;
    m_state.brncount = 3;
    m_state.br[0].name = QStringLiteral("old");

    // No answer to the count: nothing changes.
    QVERIFY(xziv_read_fuel(m_instrument.transaction(), m_state, status, m_cancel));
    QCOMPARE(m_instrument.commands, strings({"R402"}));
    QCOMPARE(m_state.brncount, 3);
    QCOMPARE(m_state.br[0].name, QStringLiteral("old"));

    // The third fuel does not come: the first two stay read.
    m_instrument = ScriptedInstrument{};
    // Count 5, answers only for fuels 1 and 2. Reading stops after the unanswered "R40103", the
    // count stays at the announced 5, and entry 2 keeps the name it had.
    m_instrument.answers[QStringLiteral("R402")] = QStringLiteral("5;");
    m_instrument.answers[QStringLiteral("R40101")] = QStringLiteral("1;;A");
    m_instrument.answers[QStringLiteral("R40102")] = QStringLiteral("2;;B");
    m_state.br[2].name = QStringLiteral("third");
    QVERIFY(xziv_read_fuel(m_instrument.transaction(), m_state, status, m_cancel));
    QCOMPARE(m_instrument.commands, strings({"R402", "R40101", "R40102", "R40103"}));
    QCOMPARE(m_state.brncount, 5);
    QCOMPARE(m_state.br[1].name, QStringLiteral("B"));
    QCOMPARE(m_state.br[2].name, QStringLiteral("third"));

    // A negative count reads nothing.
    m_instrument = ScriptedInstrument{};
    // "-3;" sets the count to 0 and no fuel is requested.
    m_instrument.answers[QStringLiteral("R402")] = QStringLiteral("-3;");
    QVERIFY(xziv_read_fuel(m_instrument.transaction(), m_state, status, m_cancel));
    QCOMPARE(m_instrument.commands, strings({"R402"}));
    QCOMPARE(m_state.brncount, 0);
}

// With a cancel request the call returns false before even the count command is sent.
void TestCustomerRecords::fuelTableDuringShutdown()
{
    fluxport::common::NullStatusSink status;
    m_cancel.request();
    m_instrument.answers[QStringLiteral("R402")] = QStringLiteral("1;");
    QVERIFY(!xziv_read_fuel(m_instrument.transaction(), m_state, status, m_cancel));
    QVERIFY(m_instrument.commands.isEmpty());
}

FLUXPORT_TEST_MAIN(TestCustomerRecords)
#include "tst_customer_records.moc"
