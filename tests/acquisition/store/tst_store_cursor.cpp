// Cursor rules of the scratch tables: modes, the pending row and when it is
// stored, walks in table order, the end test, filters, transactions and
// disconnecting.
#include "StoreTestSchema.h"
#include "acquisition/store/StoreError.h"
#include "support/TestMain.h"

using namespace storetest;

// Each private slot runs as its own test and builds its own SampleStore, so no rows, filter or
// transaction carry over from one case to the next.
class TestStoreCursor : public QObject
{
    Q_OBJECT
private slots:
    void appendPostAndWalkInTableOrder();
    void modesFollowAppendEditPostCancel();
    void appendStoresChangedPendingRowAndDropsUnchanged();
    void firstStoresPendingRow();
    void nextStoresPendingEdit();
    void filterSwitchStoresPendingRow();
    void postLeavesCursorOnStoredRow();
    void endTestAndLastRowAfterWalk();
    void emptyTableHasNoCurrentRow();
    void filterOnAndOff();
    void filterWithTwoFields();
    void changingActiveFilterMovesToFirstMatch();
    void walkAcrossManyRowsWithFilterAndEdits();
    void firstSeesChangesMadeSinceFilterWasSet();
    void appendDuringWalkMovesCursorToNewRow();
    void fieldsByColumn();
    void misuseIsReported_data();
    void misuseIsReported();
    void emptyTableAllowedWhenClosed();
    void closeStoresChangedPendingRow();
    void transactionCommitKeepsRowsAndReadsSeeThem();
    void transactionWithoutCommitRollsBack();
    void innerTransactionJoinsOuter();
    void disconnectKeepsRowsAndClosesTables();
    void disconnectCommitsRunningTransaction();
    void storedRowsHaveTheirTypesAndReleaseTheFile();
    void twoStoresInOneProcess();
    void diskFullIsReported();
};

// Rows come back in the order they were stored, not sorted by Nr: adding 30, 10 and 20 gives a
// walk of 30, 10, 20, and first lands on the row named c.
void TestStoreCursor::appendPostAndWalkInTableOrder()
{
    SampleStore s;
    s.add(30, QStringLiteral("c"));
    s.add(10, QStringLiteral("a"));
    s.add(20, QStringLiteral("b"));
    QCOMPARE(s.walk(), (QList<int>{30, 10, 20}));
    s.table.first();
    QCOMPARE(s.table.field(Sample::Name).asText(), QStringLiteral("c"));
    QCOMPARE(s.table.rowCount(), 3);
}

void TestStoreCursor::modesFollowAppendEditPostCancel()
{
    SampleStore s;
    // A freshly built store starts in Browse mode on an open table, so append can be called at
    // once.
    QCOMPARE(s.table.mode(), TableMode::Browse);
    s.table.append();
    QCOMPARE(s.table.mode(), TableMode::Insert);
    s.table.field(Sample::Nr).setInteger(1);
    s.table.post();
    QCOMPARE(s.table.mode(), TableMode::Browse);
    s.table.edit();
    QCOMPARE(s.table.mode(), TableMode::Edit);
    s.table.field(Sample::Nr).setInteger(2);
    QCOMPARE(s.table.field(Sample::Nr).asInteger(), 2);
    // cancel drops the unposted change: Nr returns from 2 to the stored 1, and the walk still
    // holds that single row.
    s.table.cancel();
    QCOMPARE(s.table.mode(), TableMode::Browse);
    QCOMPARE(s.table.field(Sample::Nr).asInteger(), 1);
    QCOMPARE(s.walk(), (QList<int>{1}));

    // An appended row dropped by cancel leaves the row before it current.
    s.table.first();
    // Append and cancel must not leave an empty row behind, so rowCount stays at 1.
    s.table.append();
    s.table.field(Sample::Nr).setInteger(5);
    s.table.cancel();
    QCOMPARE(s.table.field(Sample::Nr).asInteger(), 1);
    QCOMPARE(s.table.rowCount(), 1);
}

void TestStoreCursor::appendStoresChangedPendingRowAndDropsUnchanged()
{
    SampleStore s;
    s.table.append();
    s.table.field(Sample::Nr).setInteger(1);
    s.table.append(); // stores row 1
    s.table.append(); // the unchanged row is dropped
    s.table.field(Sample::Nr).setInteger(2);
    s.table.post();
    // Only two rows exist: the second append stored row 1 because its Nr had been set, and the
    // third append dropped the untouched row before Nr 2 was written into a new one.
    QCOMPARE(s.walk(), (QList<int>{1, 2}));
}

void TestStoreCursor::firstStoresPendingRow()
{
    SampleStore s;
    s.add(1, QStringLiteral("a"));
    s.table.append();
    s.table.field(Sample::Nr).setInteger(2);
    // first posts the pending row with Nr 2 before it moves, so the mode is back to Browse and the
    // walk sees both rows.
    s.table.first();
    QCOMPARE(s.table.mode(), TableMode::Browse);
    QCOMPARE(s.table.field(Sample::Nr).asInteger(), 1);
    QCOMPARE(s.walk(), (QList<int>{1, 2}));
}

void TestStoreCursor::nextStoresPendingEdit()
{
    SampleStore s;
    s.add(1, QStringLiteral("a"));
    s.add(2, QStringLiteral("b"));
    s.table.first();
    s.table.edit();
    s.table.field(Sample::Name).setText(QStringLiteral("changed"));
    // next posts the edit before moving on; reading the first row again shows the new name was
    // kept, not thrown away.
    s.table.next();
    QCOMPARE(s.table.field(Sample::Nr).asInteger(), 2);
    s.table.first();
    QCOMPARE(s.table.field(Sample::Name).asText(), QStringLiteral("changed"));
}

void TestStoreCursor::filterSwitchStoresPendingRow()
{
    SampleStore s;
    s.table.setFilter({{Sample::Nr, 7}});
    s.table.append();
    s.table.field(Sample::Nr).setInteger(7);
    // Switching the filter on stores the pending row first; its Nr of 7 matches, so the cursor
    // stands on it instead of at the end.
    s.table.setFiltered(true);
    QCOMPARE(s.table.mode(), TableMode::Browse);
    QVERIFY(!s.table.eof());
    QCOMPARE(s.table.field(Sample::Nr).asInteger(), 7);

    // Switching off stores a pending row too.
    s.table.append();
    s.table.field(Sample::Nr).setInteger(8);
    s.table.setFiltered(false);
    QCOMPARE(s.walk(), (QList<int>{7, 8}));
}

void TestStoreCursor::postLeavesCursorOnStoredRow()
{
    SampleStore s;
    s.add(1, QStringLiteral("a"));
    s.add(2, QStringLiteral("b"));
    // add leaves the cursor on the row it has just stored, here Nr 2, not past the end.
    QCOMPARE(s.table.field(Sample::Nr).asInteger(), 2);
    QVERIFY(!s.table.eof());
    // The stored row can be changed at once, as the decoders do.
    s.table.edit();
    s.table.field(Sample::Name).setText(QStringLiteral("B"));
    s.table.post();
    // Row 2 is the last row, so one next reaches the end; the edit changed it in place, as
    // rowCount of 2 confirms.
    s.table.next();
    QVERIFY(s.table.eof());
    s.table.first();
    s.table.next();
    QCOMPARE(s.table.field(Sample::Name).asText(), QStringLiteral("B"));
    QCOMPARE(s.table.rowCount(), 2);
}

void TestStoreCursor::endTestAndLastRowAfterWalk()
{
    SampleStore s;
    s.add(1, QStringLiteral("a"));
    s.add(2, QStringLiteral("b"));
    s.table.first();
    QVERIFY(!s.table.eof());
    s.table.next();
    QVERIFY(!s.table.eof());
    // Moving past the last row sets eof instead of leaving the table, and further next calls stay
    // at eof.
    s.table.next();
    QVERIFY(s.table.eof());
    // The last row stays current at the end.
    QCOMPARE(s.table.field(Sample::Nr).asInteger(), 2);
    s.table.next();
    QVERIFY(s.table.eof());
}

void TestStoreCursor::emptyTableHasNoCurrentRow()
{
    SampleStore s;
    s.table.first();
    QVERIFY(s.table.eof());
    // With no current row, reads give null and an empty text instead of throwing, but edit needs a
    // row and throws StoreError.
    QVERIFY(s.table.field(Sample::Nr).isNull());
    QCOMPARE(s.table.field(Sample::Name).asText(), QString());
    QVERIFY_THROWS_EXCEPTION(StoreError, s.table.edit());
}

void TestStoreCursor::filterOnAndOff()
{
    SampleStore s;
    // i % 3 gives Nr values 1, 2, 0, 1, 2, 0 for names r1 to r6, so a filter on Nr 1 should let
    // only r1 and r4 through.
    for (int i = 1; i <= 6; ++i)
        s.add(i % 3, QStringLiteral("r%1").arg(i));
    // setFilter only records the terms; the walk is unfiltered until setFiltered(true).
    s.table.setFilter({{Sample::Nr, 1}});
    QCOMPARE(s.walk(), (QList<int>{1, 2, 0, 1, 2, 0})); // not switched on yet
    s.table.setFiltered(true);
    QVERIFY(s.table.filtered());
    QStringList names;
    for (s.table.first(); !s.table.eof(); s.table.next())
        names << s.table.field(Sample::Name).asText();
    QCOMPARE(names, (QStringList{QStringLiteral("r1"), QStringLiteral("r4")}));
    s.table.setFiltered(false);
    QCOMPARE(s.walk().size(), 6);
    // No match at all.
    s.table.setFilter({{Sample::Nr, 9}});
    s.table.setFiltered(true);
    // With nothing matching, switching the filter on leaves the cursor at eof at once.
    QVERIFY(s.table.eof());
    // An empty list lets every row through.
    s.table.setFilter({});
    // The filter is still switched on here, so six rows show that an empty term list matches every
    // row; they do not mean the filter is off.
    QCOMPARE(s.walk().size(), 6);
}

void TestStoreCursor::filterWithTwoFields()
{
    SampleStore s;
    s.add(1, QStringLiteral("x"));
    s.add(2, QStringLiteral("x"));
    s.add(1, QStringLiteral("y"));
    s.add(1, QStringLiteral("x"));
    // Terms combine with AND: of the four rows only the two with Name x and Nr 1 pass, while the
    // row with Nr 2 and the row named y stay out.
    s.table.setFilter({{Sample::Name, QStringLiteral("x")}, {Sample::Nr, 1}});
    s.table.setFiltered(true);
    QCOMPARE(s.walk(), (QList<int>{1, 1}));
    int rows = 0;
    for (s.table.first(); !s.table.eof(); s.table.next()) {
        QCOMPARE(s.table.field(Sample::Name).asText(), QStringLiteral("x"));
        ++rows;
    }
    QCOMPARE(rows, 2);
}

void TestStoreCursor::changingActiveFilterMovesToFirstMatch()
{
    SampleStore s;
    s.add(1, QStringLiteral("a"));
    s.add(2, QStringLiteral("b"));
    s.add(2, QStringLiteral("c"));
    s.table.setFilter({{Sample::Nr, 1}});
    s.table.setFiltered(true);
    QCOMPARE(s.table.field(Sample::Name).asText(), QStringLiteral("a"));
    // Changing the terms while the filter is on moves the cursor straight to the first row that
    // matches the new terms, here the row named b, with no call to first.
    s.table.setFilter({{Sample::Nr, 2}});
    QVERIFY(!s.table.eof());
    QCOMPARE(s.table.field(Sample::Name).asText(), QStringLiteral("b"));
}

void TestStoreCursor::walkAcrossManyRowsWithFilterAndEdits()
{
    SampleStore s;
    {
        // The guard is committed before it leaves scope; a guard left without commit rolls back,
        // as transactionWithoutCommitRollsBack shows.
        TableStore::Transaction tx(s.store);
        // Every third Nr (0, 3, 6 up to 1497) gets the name drei, so 500 of the 1500 rows match
        // the filter.
        for (int i = 0; i < 1500; ++i)
            s.add(i, i % 3 == 0 ? QStringLiteral("drei") : QStringLiteral("x"));
        tx.commit();
    }
    s.table.setFilter({{Sample::Name, QStringLiteral("drei")}});
    s.table.setFiltered(true);
    int expected = 0;
    int rows = 0;
    // Each matching row is edited and posted during the walk; expected rising by 3 checks that the
    // walk still reaches every match once and in order.
    for (s.table.first(); !s.table.eof(); s.table.next()) {
        QCOMPARE(s.table.field(Sample::Nr).asInteger(), expected);
        // Changing the row under the cursor does not disturb the walk.
        s.table.edit();
        // expected % 100 keeps the value well inside the small-integer range that smallIntRange
        // tests.
        s.table.field(Sample::Small).setInteger(expected % 100);
        s.table.post();
        expected += 3;
        ++rows;
    }
    QCOMPARE(rows, 500);
    s.table.setFiltered(false);
    // With the filter off, only the 500 edited rows may carry a Small value; the count of 500
    // requires the other 1000 to read as null.
    int withSmall = 0;
    for (s.table.first(); !s.table.eof(); s.table.next())
        if (!s.table.field(Sample::Small).isNull())
            ++withSmall;
    QCOMPARE(withSmall, 500);
}

void TestStoreCursor::firstSeesChangesMadeSinceFilterWasSet()
{
    SampleStore s;
    s.add(1, QStringLiteral("x"));
    s.add(2, QStringLiteral("x"));
    s.table.setFilter({{Sample::Name, QStringLiteral("x")}});
    s.table.setFiltered(true);
    // Switching the filter on puts the cursor on the first match, Nr 1.
    QCOMPARE(s.table.field(Sample::Nr).asInteger(), 1);
    // A row changed so that it no longer matches.
    s.table.edit();
    s.table.field(Sample::Name).setText(QStringLiteral("y"));
    s.table.post();
    // The filter is checked against the rows as they are now, so the row renamed to y drops out
    // without the filter being set again.
    QCOMPARE(s.walk(), QList<int>{2});
    // A new matching row.
    s.add(3, QStringLiteral("x"));
    QCOMPARE(s.walk(), (QList<int>{2, 3}));
    // The same filter set again, and the same rows.
    s.table.setFilter({{Sample::Name, QStringLiteral("x")}});
    QCOMPARE(s.walk(), (QList<int>{2, 3}));
    // New terms for y find the renamed row 1 and no other.
    s.table.setFilter({{Sample::Name, QStringLiteral("y")}});
    QCOMPARE(s.walk(), QList<int>{1});
    // emptyTable removes every row while the filter stays set, which leaves an empty walk.
    s.table.emptyTable();
    QCOMPARE(s.walk(), QList<int>{});
}

void TestStoreCursor::appendDuringWalkMovesCursorToNewRow()
{
    SampleStore s;
    s.add(1, QStringLiteral("a"));
    s.add(2, QStringLiteral("b"));
    s.table.first();
    QList<int> seen;
    while (!s.table.eof()) {
        const int nr = s.table.field(Sample::Nr).asInteger();
        seen << nr;
        if (nr == 1) {
            s.add(3, QStringLiteral("c")); // the cursor now stands on row 3
        }
        // add moved the cursor to row 3, the last row, so this next reaches the end: row 2 is
        // skipped and seen holds only 1.
        s.table.next();
    }
    QCOMPARE(seen, (QList<int>{1}));
    // Row 3 is stored after row 2, so a fresh walk shows all three in table order.
    QCOMPARE(s.walk(), (QList<int>{1, 2, 3}));
}

void TestStoreCursor::fieldsByColumn()
{
    SampleStore s;
    // field by name and fieldAt by index return the same Field object, so Zeit sits at column 4.
    QCOMPARE(&s.table.field(Sample::Zeit), &s.table.fieldAt(4));
    QCOMPARE(s.table.field(Sample::Zeit).name(), QStringLiteral("Zeit"));
    s.add(4, QStringLiteral("a"));
    s.add(5, QStringLiteral("b"));
    // Filter terms may name their columns in any order; this one puts Name before Nr.
    s.table.setFilter({{Sample::Name, QStringLiteral("b")}, {Sample::Nr, 5}});
    s.table.setFiltered(true);
    QCOMPARE(s.walk(), (QList<int>{5}));
}

void TestStoreCursor::misuseIsReported_data()
{
    // kind picks the misuse in the switch of misuseIsReported; kinds 0 and 5 run on a closed
    // table.
    QTest::addColumn<int>("kind");
    QTest::newRow("append on a closed table") << 0;
    QTest::newRow("post in browse mode") << 1;
    QTest::newRow("write in browse mode") << 2;
    QTest::newRow("column before the table") << 3;
    QTest::newRow("column outside the table") << 4;
    QTest::newRow("first on a closed table") << 5;
    QTest::newRow("filter on a column outside the table") << 6;
    QTest::newRow("filter value that is no number") << 7;
}

void TestStoreCursor::misuseIsReported()
{
    QFETCH(int, kind);
    SampleStore s;
    s.add(1, QStringLiteral("a"));
    // Only these two kinds need a closed table; the rest run on the open table with the cursor on
    // row 1 in Browse mode.
    if (kind == 0 || kind == 5)
        s.table.close();
    try {
        switch (kind) {
        case 0:
            s.table.append();
            break;
        case 1:
            s.table.post();
            break;
        case 2:
            // Writing a field without append or edit is refused, because the table is still in
            // Browse mode.
            s.table.field(Sample::Nr).setInteger(3);
            break;
        case 3:
            s.table.fieldAt(-1);
            break;
        case 4:
            // Index 8 lies past the last column, just as -1 lies before the first; setFilterTerms
            // checks raw column indices against the same bound.
            s.table.fieldAt(8);
            break;
        case 5:
            s.table.first();
            break;
        case 6:
            s.table.setFilterTerms({{8, 1}});
            break;
        case 7:
            // Nr is an integer column, so a filter value that does not parse as a whole number
            // throws StoreError.
            s.table.setFilter({{Sample::Nr, QStringLiteral("1 or 1=1")}});
            break;
        }
        // Reached only when the call did not throw; every kind must end in StoreError.
        QFAIL("no StoreError");
    } catch (const StoreError& e) {
        // Each message names the table, so the text must contain Tabelle Sample.
        QVERIFY2(e.message().contains(QStringLiteral("Tabelle Sample")), qPrintable(e.message()));
    }
    // The table is still usable.
    s.table.open();
    QCOMPARE(s.walk(), (QList<int>{1}));
}

void TestStoreCursor::emptyTableAllowedWhenClosed()
{
    SampleStore s;
    s.add(1, QStringLiteral("a"));
    s.table.close();
    QVERIFY(!s.table.isOpen());
    // emptyTable works on a closed table and leaves it closed.
    s.table.emptyTable();
    QVERIFY(!s.table.isOpen());
    s.table.open();
    // After reopening, the emptied table has no current row.
    QVERIFY(s.table.eof());
    // Open: a pending row is dropped, the table stands at the end.
    s.add(2, QStringLiteral("b"));
    s.table.append();
    s.table.field(Sample::Nr).setInteger(3);
    s.table.emptyTable();
    QCOMPARE(s.table.mode(), TableMode::Browse);
    QVERIFY(s.table.eof());
    // rowCount 0 shows that both the stored row b and the pending row 3 are gone.
    QCOMPARE(s.table.rowCount(), 0);
}

void TestStoreCursor::closeStoresChangedPendingRow()
{
    SampleStore s;
    s.table.append();
    s.table.field(Sample::Nr).setInteger(4);
    // close posts a pending row whose fields were changed, so Nr 4 is there after reopening.
    s.table.close();
    s.table.open();
    QCOMPARE(s.walk(), (QList<int>{4}));
}

void TestStoreCursor::transactionCommitKeepsRowsAndReadsSeeThem()
{
    SampleStore s;
    {
        TableStore::Transaction tx(s.store);
        // The first guard on a store owns the transaction; a nested guard joins it and reports
        // false, see innerTransactionJoinsOuter.
        QVERIFY(tx.owns());
        s.add(1, QStringLiteral("a"));
        s.add(2, QStringLiteral("b"));
        // Uncommitted rows are read like any other.
        QCOMPARE(s.walk(), (QList<int>{1, 2}));
        tx.commit();
    }
    // Disconnecting and reopening reads the rows from the file again, which shows the commit kept
    // them.
    s.store.disconnect();
    s.table.open();
    QCOMPARE(s.walk(), (QList<int>{1, 2}));
}

void TestStoreCursor::transactionWithoutCommitRollsBack()
{
    SampleStore s;
    s.add(1, QStringLiteral("a"));
    try {
        // The guard is destroyed without commit while the exception unwinds, and that rolls back.
        TableStore::Transaction tx(s.store);
        s.add(2, QStringLiteral("b"));
        s.table.append();
        s.table.field(Sample::Nr).setInteger(3);
        throw StoreError(QStringLiteral("phase failed"));
    } catch (const StoreError&) {
    }
    // Rolled back: the stored row and the pending row are gone, the table
    // stays open with no current row.
    QVERIFY(s.table.isOpen());
    QCOMPARE(s.table.mode(), TableMode::Browse);
    QVERIFY(s.table.eof());
    // Only row 1, added before the guard, survives.
    QCOMPARE(s.walk(), (QList<int>{1}));
}

void TestStoreCursor::innerTransactionJoinsOuter()
{
    SampleStore s;
    {
        TableStore::Transaction outer(s.store);
        {
            TableStore::Transaction inner(s.store);
            QVERIFY(!inner.owns());
            s.add(1, QStringLiteral("a"));
            // Leaving the inner scope neither commits nor rolls back.
        }
        QCOMPARE(s.walk(), (QList<int>{1}));
    }
    // The outer guard leaves scope without commit, so its rollback also drops the row added under
    // the inner guard.
    QCOMPARE(s.walk(), QList<int>{});
}

void TestStoreCursor::disconnectKeepsRowsAndClosesTables()
{
    SampleStore s;
    s.add(1, QStringLiteral("a"));
    s.table.append();
    s.table.field(Sample::Nr).setInteger(2);
    // disconnect posts the pending row with Nr 2 and closes the table.
    s.store.disconnect();
    QVERIFY(!s.table.isOpen());
    QVERIFY(!s.store.isConnected());
    // A closed table refuses append.
    QVERIFY_THROWS_EXCEPTION(StoreError, s.table.append());
    // open reconnects the store by itself, as isConnected shows right after.
    s.table.open();
    QVERIFY(s.store.isConnected());
    QCOMPARE(s.walk(), (QList<int>{1, 2}));
}

void TestStoreCursor::disconnectCommitsRunningTransaction()
{
    SampleStore s;
    {
        TableStore::Transaction tx(s.store);
        s.add(1, QStringLiteral("a"));
        // disconnect commits the running transaction, so leaving the guard's scope afterwards
        // cannot undo row 1.
        s.store.disconnect();
        // The guard has nothing left to roll back.
    }
    s.table.open();
    QCOMPARE(s.walk(), (QList<int>{1}));
}

void TestStoreCursor::storedRowsHaveTheirTypesAndReleaseTheFile()
{
    SampleStore s;
    s.table.append();
    s.table.field(Sample::Nr).setInteger(7);
    // Name holds ten characters, so the stored text is cut after the S, as the read further down
    // shows.
    s.table.field(Sample::Name).setText(QStringLiteral("Müller & Söhne"));
    s.table.field(Sample::Small).setInteger(-3);
    s.table.field(Sample::Zeit).setDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    s.table.field(Sample::Flag).setBoolean(true);
    s.table.field(Sample::Menge).setFloat(2.5);
    s.table.post();
    s.add(8, QStringLiteral("b"));
    s.table.first();
    s.table.edit();
    s.table.field(Sample::Note).setText(QStringLiteral("€ 5"));
    // setValue with an invalid QVariant makes Small null again, and typeof reads null for it.
    s.table.field(Sample::Small).setValue(QVariant());
    s.table.post();
    // The file name is taken before disconnect and then opened by a second connection.
    const QString file = s.store.databaseFileName();
    s.store.disconnect();

    // Another connection reads and writes the file: the store let go of it.
    {
        SqliteDatabase other;
        other.open(file, QStringLiteral("other"));
        // typeof reports the SQLite storage class of each column, so the types are checked in the
        // file itself and not through the store.
        SqliteStatement q(
            other,
            QStringLiteral("SELECT typeof(Nr), Nr, Name, typeof(Small), typeof(Note), "
                           "Note, Zeit, typeof(Tag), typeof(Flag), Flag, "
                           "typeof(Menge), Menge FROM Sample ORDER BY rowid"),
            QStringLiteral("read"));
        const QString what = QStringLiteral("read");
        QVERIFY(q.next(what));
        QCOMPARE(q.column(0).toString(), QStringLiteral("integer"));
        QCOMPARE(q.column(1).toLongLong(), 7);
        QCOMPARE(q.column(2).toString(), QStringLiteral("Müller & S"));
        QCOMPARE(q.column(3).toString(), QStringLiteral("null"));
        QCOMPARE(q.column(4).toString(), QStringLiteral("text"));
        QCOMPARE(q.column(5).toString(), QStringLiteral("€ 5"));
        // Zeit is stored as text in the form yyyy-MM-dd HH:mm:ss.zzz.
        QCOMPARE(q.column(6).toString(), QStringLiteral("2024-03-05 14:07:09.000"));
        // Tag was never set, so it stays null.
        QCOMPARE(q.column(7).toString(), QStringLiteral("null"));
        QCOMPARE(q.column(8).toString(), QStringLiteral("integer"));
        QCOMPARE(q.column(9).toLongLong(), 1);
        QCOMPARE(q.column(10).toString(), QStringLiteral("real"));
        QCOMPARE(q.column(11).toDouble(), 2.5);
        QVERIFY(q.next(what));
        QCOMPARE(q.column(1).toLongLong(), 8);
        QCOMPARE(q.column(2).toString(), QStringLiteral("b"));
        QVERIFY(!q.next(what));
        // Writing through the second connection shows the file is free for others; after
        // reopening, only row 7 is left.
        other.exec(QStringLiteral("DELETE FROM Sample WHERE Nr = 8"), what);
    }
    s.table.open();
    QCOMPARE(s.walk(), (QList<int>{7}));
}

void TestStoreCursor::twoStoresInOneProcess()
{
    SampleStore a;
    SampleStore b;
    a.add(1, QStringLiteral("a"));
    b.add(2, QStringLiteral("b"));
    QCOMPARE(a.walk(), (QList<int>{1}));
    QCOMPARE(b.walk(), (QList<int>{2}));
    // The temporary directory is declared outside the inner block, so the file outlives store c
    // and is removed only at the end of the test.
    QTemporaryDir keep;
    const QString file = QDir(keep.path()).filePath(QStringLiteral("c.ABS"));
    {
        SampleStore c;
        // setDatabaseFileName points c at the file in keep before createDatabase and createTable
        // build the schema in it.
        c.store.setDatabaseFileName(file);
        c.store.createDatabase();
        c.table.createTable();
        c.table.open();
        c.add(3, QStringLiteral("c"));
    }
    // A store that is gone has let go of its file: another connection reads it.
    SqliteDatabase other;
    other.open(file, QStringLiteral("other"));
    SqliteStatement q(other, QStringLiteral("SELECT Nr FROM Sample"), QStringLiteral("read"));
    QVERIFY(q.next(QStringLiteral("read")));
    QCOMPARE(q.column(0).toLongLong(), 3);
}

void TestStoreCursor::diskFullIsReported()
{
    SampleStore s;
    s.add(1, QStringLiteral("a"));
    {
        // Limit the file to its present size: the next rows find the disk full.
        SqliteDatabase& db = s.store.connection();
        // page_count is the present number of pages; setting max_page_count to that number makes
        // any write that needs a new page fail.
        SqliteStatement q(db, QStringLiteral("PRAGMA page_count"), QStringLiteral("count"));
        QVERIFY(q.next(QStringLiteral("count")));
        const qint64 pages = q.column(0).toLongLong();
        q.reset();
        db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages), QStringLiteral("limit"));
    }
    bool reported = false;
    try {
        // 10000 rows of 200 characters each outgrow the fixed page limit long before the loop
        // ends; the loop only has to reach that point.
        for (int i = 0; i < 10000; ++i) {
            s.table.append();
            s.table.field(Sample::Note).setText(QString(200, u'x'));
            s.table.post();
        }
    } catch (const StoreError& e) {
        reported = true;
        QVERIFY2(e.message().contains(QStringLiteral("Tabelle Sample")), qPrintable(e.message()));
        // The message must name the table and contain the word full.
        QVERIFY2(e.message().contains(QStringLiteral("full")), qPrintable(e.message()));
    }
    QVERIFY(reported);
}

FLUXPORT_TEST_MAIN(TestStoreCursor)
#include "tst_store_cursor.moc"
