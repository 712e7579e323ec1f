// The scratch tables: the store file and its eight tables, emptying per run
// with the key counters untouched, the annular-gap query, the three small
// table operations, and store failures reported clearly.
#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/SqliteDatabase.h"
#include "acquisition/store/SqliteStatement.h"
#include "acquisition/store/StoreError.h"
#include "acquisition/store/TableOps.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace fluxport::acquisition::store;
using namespace fluxport::acquisition::store::schema;

namespace {

// A field is named by its own table's enumerator: a field of another table,
// or a bare number, does not build (nor does a misspelt name, which names no
// enumerator at all).
template <class T, class C>
concept HasField = requires(T& t, C c)
{
    // HasField holds when t.field(c) compiles. The static_asserts below check it while this file
    // is built, so a wrong field type fails the build rather than a test run.
    t.field(c);
};
static_assert(HasField<TableOf<Messung>, Messung::Column>);
static_assert(!HasField<TableOf<Messung>, Messwert::Column>);
// A plain int is refused as well, so no column number converts to a field implicitly.
static_assert(!HasField<TableOf<Messung>, int>);
// field() also works on a const table.
static_assert(HasField<const TableOf<Kunden>, Kunden::Column>);
static_assert(!HasField<TableOf<Kunden>, Anlagen::Column>);

// The table and field names as another program would see them in the file.
QStringList tablesInFile(const QString& file)
{
    // Opens the file with its own SqliteDatabase, separate from the ScratchTables connection, and
    // lists the table names in rowid order of sqlite_master. The same what label goes to each
    // call.
    QStringList names;
    SqliteDatabase db;
    const QString what = QStringLiteral("peek");
    db.open(file, what);
    SqliteStatement q(
        db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"),
        what);
    while (q.next(what))
        names << q.column(0).toString();
    return names;
}

// "a b c" -> {"a", "b", "c"}
QStringList words(const char* text)
{
    // Splits at each single space, so two spaces in a row would give an empty name.
    return QString::fromUtf8(text).split(u' ');
}

// Collects names by position from 0 to fieldCount() - 1, so the list shows the table's field
// order.
QStringList fieldNames(Table& table)
{
    QStringList names;
    for (int i = 0; i < table.fieldCount(); ++i)
        names << table.fieldAt(i).name();
    return names;
}

// Raises t.mid before using it, so each new MID follows the last key handed out. From mid 0, the
// first row gets MID 1.
void addMessung(ScratchTables& t, int messart, const QDateTime& zeit, const QString& kndnr,
                const QString& anr)
{
    t.TableMess.append();
    t.TableMess.field(Messung::MID).setInteger(++t.mid);
    t.TableMess.field(Messung::Messart).setInteger(messart);
    t.TableMess.field(Messung::Zeit).setDateTime(zeit);
    t.TableMess.field(Messung::KndNr).setText(kndnr);
    t.TableMess.field(Messung::ANr).setText(anr);
    t.TableMess.post();
}

// Uses t.mid as it stands, without raising it, so each value belongs to the messung row added
// last. Drucken is always set to true.
void addMesswert(ScratchTables& t, int nr, const QString& bez, const QString& wert, int dez)
{
    t.TableMW.append();
    t.TableMW.field(Messwert::MID).setInteger(t.mid);
    t.TableMW.field(Messwert::Nr).setInteger(nr);
    t.TableMW.field(Messwert::Bezeichnung).setText(bez);
    t.TableMW.field(Messwert::Wert).setText(wert);
    t.TableMW.field(Messwert::Dez).setInteger(dez);
    t.TableMW.field(Messwert::Drucken).setBoolean(true);
    t.TableMW.post();
}

} // namespace

class TestStoreScratch : public QObject
{
    Q_OBJECT
private slots:
    void formCreateMakesEightEmptyTables();
    void tablesHoldEveryFieldInOrder();
    void formCreateReplacesExistingFile_data();
    void formCreateReplacesExistingFile();
    void clearDbEmptiesAndOpensWorkingTables();
    void secondFetchContinuesKeys();
    void ringSpaltQueryRows();
    void ringSpaltQuerySeesNewRows();
    void ringSpaltQueryColumnOutsideIsReported();
    void tableOpsFollowMode();
    void storeFolderIsPlainFile();
    void storeFileInMissingFolderIsReported();
    void missingStoreFileIsReported();
};

void TestStoreScratch::formCreateMakesEightEmptyTables()
{
    QTemporaryDir dir;
    ScratchTables t;
    t.mid = 17;
    t.kunden_id = 4;
    t.FormCreate(dir.path());
    // FormCreate sets both key counters back to 0, from 17 and 4, while xziv_cleardb keeps them.
    QCOMPARE(t.mid, 0);
    QCOMPARE(t.kunden_id, 0);
    const QString file = dir.path() + QStringLiteral("/tmp.ABS");
    QCOMPARE(t.TmpDB.databaseFileName(), file);
    QVERIFY(QFile::exists(file));
    for (Table* table : std::initializer_list<Table*>{&t.TableKunden, &t.TableMess, &t.TableAnlagen,
                                                      &t.TableMW, &t.TableKin, &t.TableDatenQuin,
                                                      &t.TablePruefer, &t.TableHCheck}) {
        // After FormCreate every table exists in the file but is closed and empty.
        QVERIFY(!table->isOpen());
        QCOMPARE(table->rowCount(), 0);
    }
    // The test's connection is dropped before tablesInFile opens the file with a second one.
    t.TmpDB.disconnect();
    // The file holds the eight tables in an order that differs from the order of the members
    // above.
    QCOMPARE(tablesInFile(file),
             words("MessungQuin Kunden Kundenin Anlagen Pruefer messung messwert Hcheck"));
}

void TestStoreScratch::tablesHoldEveryFieldInOrder()
{
    // No FormCreate is needed, because the names and fields are already set on a freshly
    // constructed ScratchTables.
    ScratchTables t;
    QCOMPARE(t.TableKunden.name(), QStringLiteral("Kunden"));
    QCOMPARE(t.TableMess.name(), QStringLiteral("messung"));
    QCOMPARE(t.TableAnlagen.name(), QStringLiteral("Anlagen"));
    QCOMPARE(t.TableMW.name(), QStringLiteral("messwert"));
    QCOMPARE(t.TableKin.name(), QStringLiteral("Kundenin"));
    QCOMPARE(t.TableDatenQuin.name(), QStringLiteral("MessungQuin"));
    QCOMPARE(t.TablePruefer.name(), QStringLiteral("Pruefer"));
    QCOMPARE(t.TableHCheck.name(), QStringLiteral("Hcheck"));

    QCOMPARE(fieldNames(t.TableMW),
             words("MID Nr Bezeichnung Wert Einheit Wertstr Dez WID Drucken"));
    QCOMPARE(fieldNames(t.TablePruefer), words("Nr Name Strasse PLZ Ort Tel Email Mobil Fax Mark"));
    QCOMPARE(fieldNames(t.TableDatenQuin), words("werte nr KundeAnlage"));
    QCOMPARE(fieldNames(t.TableKunden), words("KID Kundennr Anrede Name1 Name2 Strasse Plz Ort Tel "
                                              "Fax Mobil Email Bemerkungen Gen"));
    QCOMPARE(fieldNames(t.TableKin),
             words("ID KndNr KName KStrasse KPLZ KOrt KTel ANr AName AStrasse APLZ AOrt "
                   "Aufstellort KsHersteller KsTypJahr KsLeistung BrHersteller BrTypJahr BrBauart "
                   "Brennstoff AArt Status Statustext MID Flags"));
    QCOMPARE(fieldNames(t.TableMess),
             words("AID MID Messart Version Bezeichnung Zeit SerNr Aufgabe Kommentar Messnr TID "
                   "Typname Gen TAN tStrings KndNr KName KStrasse KPLZ KOrt KTel ANr AName "
                   "AStrasse APLZ AOrt Aufstellort KsHersteller KsTypJahr KsLeistung BrHersteller "
                   "BrTypJahr BrBauart Brennstoff AArt PrNr PrName PrStrasse PrPlz PrOrt PrTel "
                   "Importzeit Importquelle Extern Diag"));
    QCOMPARE(fieldNames(t.TableAnlagen),
             words("KID AID Kundennr Anlagennr AdrWieKunde Mark Name Name2 Strasse Plz Ort Tel "
                   "Mobil Fax Email Bemerkung AnlagenArt LetzteMessung NaechsteMessung Brennstoff "
                   "BrennstoffID Brennstoffleitung Tankvolumen Zaehlernr KsBauart KsHersteller "
                   "KsTypJahr KsSernr KsLeistung Aufstellort KsFsArt KSBetriebsweise Anlageart "
                   "BrBauart BrHersteller BrTypJahr BrSernr BrDuese AbgasBauart AbgasZugbegrenzer "
                   "Brsteuergeraet Messart1 Messart1bez Messart1Letzte Messart1Intervall Messart2 "
                   "Messart2Bez Messart2Letzte Messart2Intervall Gen GebBaujahr GebWSchutz "
                   "GebGeschosshoehe GebGeschosszahl GebArt GebHeizflaeche GebWohneinheiten"));
    QCOMPARE(fieldNames(t.TableHCheck),
             words("MID datum psumme1 psumme2 psumme3 psumme empfehlung detailempfehlung pqa pof "
                   "pvl pbrennwert pkesseldim pkesselregelung phydrab ppumpe prohrdaemm "
                   "pheizventil pfussb resqa resof resvl resbrennwert reskessldim "
                   "reskesselregelung resphdrab respumpe resrohrdaemm resheizventil resfussb "
                   "zheizventil zregelung Gen"));
    // Samples of the long tables: position, type and size.
    QCOMPARE(t.TableMess.fieldAt(5).name(), QStringLiteral("Zeit"));
    QCOMPARE(t.TableMess.fieldAt(5).type(), FieldType::DateTime);
    // column() is the 0-based position: PrNr is the 36th name in the messung list, at index 35.
    // Diag, at 44, is the last of its 45 fields.
    QCOMPARE(t.TableMess.field(Messung::PrNr).column(), 35);
    QCOMPARE(t.TableMess.field(Messung::PrNr).size(), 3);
    QCOMPARE(t.TableMess.field(Messung::Version).type(), FieldType::SmallInt);
    QCOMPARE(t.TableMess.fieldAt(44).name(), QStringLiteral("Diag"));
    QCOMPARE(t.TableAnlagen.fieldAt(18).name(), QStringLiteral("NaechsteMessung"));
    QCOMPARE(t.TableAnlagen.fieldAt(18).type(), FieldType::Date);
    QCOMPARE(t.TableAnlagen.field(Anlagen::BrennstoffID).size(), 10);
    // GebWohneinheiten, at 56, is the last field of Anlagen, and Gen, at 32, is the last field of
    // Hcheck.
    QCOMPARE(t.TableAnlagen.fieldAt(56).name(), QStringLiteral("GebWohneinheiten"));
    QCOMPARE(t.TableHCheck.fieldAt(21).name(), QStringLiteral("resvl"));
    QCOMPARE(t.TableHCheck.fieldAt(21).type(), FieldType::Float);
    QCOMPARE(t.TableHCheck.fieldAt(32).name(), QStringLiteral("Gen"));
    QCOMPARE(t.TableMW.field(Messwert::Bezeichnung).size(), 60);
    QCOMPARE(t.TableMW.field(Messwert::Drucken).type(), FieldType::Boolean);
}

void TestStoreScratch::formCreateReplacesExistingFile_data()
{
    QTest::addColumn<bool>("oldStore");
    QTest::newRow("store of an earlier run") << true;
    QTest::newRow("file that is no store") << false;
}

void TestStoreScratch::formCreateReplacesExistingFile()
{
    QFETCH(bool, oldStore);
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/tmp.ABS");
    // Either the store of an earlier run holding one messung row, or 3000 bytes that are no store
    // at all.
    if (oldStore) {
        ScratchTables earlier;
        earlier.FormCreate(dir.path());
        earlier.xziv_cleardb();
        addMessung(earlier, 2, QDateTime(QDate(2024, 1, 2), QTime(3, 4)), QStringLiteral("K"),
                   QStringLiteral("01"));
        earlier.TmpDB.disconnect();
    } else {
        QFile junk(file);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(3000, 'j'));
    }
    // Creates an empty journal file next to the store. The temporary QFile closes it when it is
    // destroyed at the end of the statement.
    QFile(file + QStringLiteral("-journal")).open(QIODevice::WriteOnly);

    ScratchTables t;
    // Either way FormCreate replaces the file: no old row survives and the journal is gone.
    t.FormCreate(dir.path());
    t.xziv_cleardb();
    QVERIFY(t.TableMess.eof());
    QCOMPARE(t.TableMess.rowCount(), 0);
    QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
}

void TestStoreScratch::clearDbEmptiesAndOpensWorkingTables()
{
    QTemporaryDir dir;
    ScratchTables t;
    t.FormCreate(dir.path());
    // MessungQuin is opened by hand and given one row, to show that xziv_cleardb neither empties
    // nor reopens it.
    t.TableDatenQuin.open();
    t.TableDatenQuin.append();
    t.TableDatenQuin.field(MessungQuin::werte).setText(QStringLiteral("bleibt"));
    t.TableDatenQuin.post();
    t.xziv_cleardb();
    QVERIFY(!t.TableDatenQuin.isOpen());

    // The seven tables that xziv_cleardb opens and empties.
    const QList<Table*> working = {&t.TableKunden, &t.TableKin, &t.TableAnlagen, &t.TablePruefer,
                                   &t.TableMess,   &t.TableMW,  &t.TableHCheck};
    for (Table* table : working) {
        QVERIFY(table->isOpen());
        table->append();
        // The first field of each table gets the text "1", which each of these tables accepts
        // whatever that field's type.
        table->fieldAt(0).setText(QStringLiteral("1"));
        table->post();
    }
    // A pending row too: it must not survive the emptying.
    t.TableMW.append();
    t.TableMW.field(Messwert::MID).setInteger(9);
    t.mid = 41;
    t.kunden_id = 12;

    t.xziv_cleardb();
    for (Table* table : working) {
        QVERIFY2(table->isOpen(), qPrintable(table->name()));
        QVERIFY2(table->eof(), qPrintable(table->name()));
        QCOMPARE(table->mode(), TableMode::Browse);
        QCOMPARE(table->rowCount(), 0);
    }
    // The key counters are kept, so rows fetched later continue the numbers of earlier ones.
    QCOMPARE(t.mid, 41);
    QCOMPARE(t.kunden_id, 12);
    QVERIFY(!t.TableDatenQuin.isOpen());
    t.TableDatenQuin.open();
    // MessungQuin's row survived both xziv_cleardb calls.
    QCOMPARE(t.TableDatenQuin.field(MessungQuin::werte).asText(), QStringLiteral("bleibt"));
}

void TestStoreScratch::secondFetchContinuesKeys()
{
    QTemporaryDir dir;
    ScratchTables t;
    t.FormCreate(dir.path());
    t.xziv_cleardb();
    for (int i = 0; i < 3; ++i)
        addMessung(t, 2, QDateTime(QDate(2024, 1, 1), QTime(8, 0)), QStringLiteral("K"),
                   QStringLiteral("01"));
    // The connection is dropped here, so xziv_cleardb must connect again before emptying.
    t.TmpDB.disconnect();
    t.xziv_cleardb();
    addMessung(t, 2, QDateTime(QDate(2024, 1, 1), QTime(8, 0)), QStringLiteral("K"),
               QStringLiteral("01"));
    t.TableMess.first();
    // MIDs 1 to 3 were used before, so the counter goes on at 4 while the table holds only the new
    // row.
    QCOMPARE(t.TableMess.field(Messung::MID).asInteger(), 4);
    t.TableMess.next();
    QVERIFY(t.TableMess.eof());
}

void TestStoreScratch::ringSpaltQueryRows()
{
    QTemporaryDir dir;
    ScratchTables t;
    t.FormCreate(dir.path());
    t.xziv_cleardb();
    {
        // All rows are written in one transaction, committed before the query opens.
        TableStore::Transaction tx(t.TmpDB);
        // Five measurements get MIDs 1 to 5, with Messart 1, 6, 2, 6 and 6 in that order. The
        // values of each are added right after it.
        addMessung(t, 1, QDateTime(QDate(2024, 5, 6), QTime(10, 0)), QStringLiteral("K1"),
                   QStringLiteral("01"));
        addMesswert(t, 1, QStringLiteral("O2"), QStringLiteral("3,2"), 1);
        addMessung(t, 6, QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)), QStringLiteral("K1"),
                   QStringLiteral("01"));
        addMesswert(t, 52, QStringLiteral("O2-RS"), QStringLiteral("20,9"), 1);
        addMesswert(t, 53, QStringLiteral("CO2-RS"), QStringLiteral("---"), 0);
        addMessung(t, 2, QDateTime(QDate(2024, 5, 7), QTime(9, 0)), QStringLiteral("K2"),
                   QStringLiteral("02"));
        addMesswert(t, 1, QStringLiteral("T-G"), QStringLiteral("123,4"), 1);
        addMessung(t, 6, QDateTime(QDate(2024, 5, 8), QTime(0, 0)), QStringLiteral("___"),
                   QStringLiteral("___"));
        addMesswert(t, 52, QStringLiteral("O2-RS"), QStringLiteral("20,5"), 1);
        addMessung(t, 6, QDateTime(QDate(2024, 5, 9), QTime(0, 0)), QStringLiteral("K3"),
                   QStringLiteral("01")); // no values: no row
        tx.commit();
    }
    Query& q = t.RingSpaltQuery;
    QCOMPARE(q.columnCount(), 7);
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cols;
        for (int i = 0; i < 7; ++i)
            cols << q.asText(i);
        rows << cols.join(u'|');
    }
    // The rows are the values of the Messart 6 measurements MIDs 2 and 4, with columns MID,
    // Bezeichnung, Wert, Dez, Zeit, ANr and KndNr. MID 5 has no values and gives no row. As text,
    // Zeit shows the time only when it is not midnight, and "___" comes through literally.
    QCOMPARE(rows, (QStringList{
                       QStringLiteral("2|O2-RS|20,9|1|06.05.2024 10:20:30|01|K1"),
                       QStringLiteral("2|CO2-RS|---|0|06.05.2024 10:20:30|01|K1"),
                       QStringLiteral("4|O2-RS|20,5|1|08.05.2024|___|___"),
                   }));
    q.first();
    // value() gives typed values: integers for MID and Dez, a QDateTime for Zeit and a string for
    // KndNr.
    QCOMPARE(q.value(0), QVariant(2));
    QCOMPARE(q.value(3), QVariant(1));
    QCOMPARE(q.value(4).toDateTime().date(), QDate(2024, 5, 6));
    QCOMPARE(q.value(4).toDateTime().time(), QTime(10, 20, 30));
    QCOMPARE(q.value(6), QVariant(QStringLiteral("K1")));
    q.close();
    // After close the query reports eof.
    QVERIFY(q.eof());
}

void TestStoreScratch::ringSpaltQuerySeesNewRows()
{
    QTemporaryDir dir;
    ScratchTables t;
    t.FormCreate(dir.path());
    t.xziv_cleardb();
    addMessung(t, 6, QDateTime(QDate(2024, 5, 6), QTime(10, 0)), QStringLiteral("K1"),
               QStringLiteral("01"));
    addMesswert(t, 52, QStringLiteral("O2-RS"), QStringLiteral("20,9"), 1);
    // count closes and reopens the query each time, so each count reads the tables as they are at
    // that moment.
    auto count = [&] {
        int n = 0;
        t.RingSpaltQuery.close();
        for (t.RingSpaltQuery.open(); !t.RingSpaltQuery.eof(); t.RingSpaltQuery.next())
            ++n;
        return n;
    };
    QCOMPARE(count(), 1);
    addMesswert(t, 53, QStringLiteral("CO2-RS"), QStringLiteral("0,0"), 1);
    QCOMPARE(count(), 2);
    t.xziv_cleardb();
    // xziv_cleardb closes the query. Reopened, it finds no rows in the emptied tables.
    QVERIFY(!t.RingSpaltQuery.isOpen());
    QCOMPARE(count(), 0);
}

void TestStoreScratch::ringSpaltQueryColumnOutsideIsReported()
{
    QTemporaryDir dir;
    ScratchTables t;
    t.FormCreate(dir.path());
    Query& query = t.RingSpaltQuery;
    // Reading a column before open throws.
    QVERIFY_THROWS_EXCEPTION(StoreError, t.RingSpaltQuery.asText(RingSpaltQuery::MID)); // not open
    query.open();
    QVERIFY(query.eof());
    // On an open query with no rows, a valid column reads as an empty text, not an error.
    QCOMPARE(t.RingSpaltQuery.asText(RingSpaltQuery::MID), QString());
    // The seven columns run from 0 to 6, so 7 and -1 are both outside and throw.
    QVERIFY_THROWS_EXCEPTION(StoreError, query.asText(7));
    QVERIFY_THROWS_EXCEPTION(StoreError, query.value(-1));
}

void TestStoreScratch::tableOpsFollowMode()
{
    QTemporaryDir dir;
    ScratchTables t;
    t.FormCreate(dir.path());
    auto& mess = t.TableMess;
    // TableOpen opens a closed table and leaves an open one as it is.
    TableOpen(mess);
    QVERIFY(mess.isOpen());
    TableOpen(mess); // already open: nothing happens
    QVERIFY(mess.isOpen());

    // The frame appends a row; a decoder adds its name to the pending row.
    mess.append();
    mess.field(Messung::MID).setInteger(1);
    // TableEdit on a pending insert keeps Insert mode, so the appended row is still inserted when
    // posted.
    TableEdit(mess);
    QCOMPARE(mess.mode(), TableMode::Insert);
    mess.field(Messung::Bezeichnung).setText(QStringLiteral("ABGASMESSUNG"));
    TablePost(mess);
    QCOMPARE(mess.mode(), TableMode::Browse);
    // A second decoder step on the stored row edits it.
    TableEdit(mess);
    QCOMPARE(mess.mode(), TableMode::Edit);
    mess.field(Messung::Version).setInteger(2);
    TableEdit(mess);
    QCOMPARE(mess.mode(), TableMode::Edit);
    // TablePost stores the edit and returns to Browse. A second TablePost in Browse does nothing.
    TablePost(mess);
    TablePost(mess); // browse: nothing happens
    QCOMPARE(mess.mode(), TableMode::Browse);
    // There is one row, holding the values set in both steps: the insert and the later edit.
    QCOMPARE(mess.rowCount(), 1);
    mess.first();
    QCOMPARE(mess.field(Messung::Bezeichnung).asText(), QStringLiteral("ABGASMESSUNG"));
    QCOMPARE(mess.field(Messung::Version).asInteger(), 2);
    QCOMPARE(mess.field(Messung::MID).asInteger(), 1);
}

void TestStoreScratch::storeFolderIsPlainFile()
{
    QTemporaryDir dir;
    const QString plain = dir.path() + QStringLiteral("/vkm");
    QFile f(plain);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    ScratchTables t;
    try {
        // A plain file in place of the store folder is refused with a message naming the path and
        // "kein Ordner".
        t.FormCreate(plain);
        QFAIL("no StoreError");
    } catch (const StoreError& e) {
        QVERIFY2(e.message().contains(plain), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("kein Ordner")), qPrintable(e.message()));
    }
    // Below a plain file nothing can be created either.
    try {
        // A folder below a plain file cannot be created, and that failure is reported with its own
        // message.
        t.FormCreate(plain + QStringLiteral("/sub"));
        QFAIL("no StoreError");
    } catch (const StoreError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("kann nicht angelegt werden")),
                 qPrintable(e.message()));
    }
}

void TestStoreScratch::storeFileInMissingFolderIsReported()
{
    QTemporaryDir dir;
    TableStore store;
    const QString file = dir.path() + QStringLiteral("/fehlt/tmp.ABS");
    // The folder fehlt does not exist, and createDatabase does not create it.
    store.setDatabaseFileName(file);
    try {
        store.createDatabase();
        QFAIL("no StoreError");
    } catch (const StoreError& e) {
        // The message starts with "Die Zwischendatei " followed by the full file path.
        QVERIFY2(e.message().startsWith(QStringLiteral("Die Zwischendatei ") + file),
                 qPrintable(e.message()));
    }
    // A failed create leaves the store disconnected.
    QVERIFY(!store.isConnected());
}

void TestStoreScratch::missingStoreFileIsReported()
{
    QTemporaryDir dir;
    ScratchTables t;
    t.FormCreate(dir.path());
    t.TmpDB.disconnect();
    // The store file is deleted while the store is disconnected.
    QVERIFY(QFile::remove(t.TmpDB.databaseFileName()));
    try {
        // xziv_cleardb only connects to an existing file. A missing one is reported with "fehlt".
        t.xziv_cleardb();
        QFAIL("no StoreError");
    } catch (const StoreError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("fehlt")), qPrintable(e.message()));
    }
    // The failed call did not create a new file in its place.
    QVERIFY(!QFile::exists(t.TmpDB.databaseFileName()));
}

FLUXPORT_TEST_MAIN(TestStoreScratch)
#include "tst_store_scratch.moc"
