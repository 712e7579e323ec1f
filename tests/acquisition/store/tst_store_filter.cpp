// Filter values are data, never SQL: customer numbers with quotes,
// backslashes, wildcards or the word "and" match themselves and nothing
// else, on the export's real filters (messung by KndNr and ANr).
#include "StoreTestSchema.h"
#include "acquisition/store/StoreError.h"
#include "acquisition/store/schema/MessungSchema.h"
#include "acquisition/store/schema/PrueferSchema.h"
#include "support/TestMain.h"

using namespace storetest;
namespace schema = fluxport::acquisition::store::schema;
using schema::Messung;
using schema::Pruefer;

namespace {

// Customer numbers as an instrument or a customer document might hold them.
const QStringList hostileNumbers = {
    QStringLiteral("x\" and KndNr = \""),
    QStringLiteral("a'b"),
    QStringLiteral("a\"b"),
    QStringLiteral("back\\slash"),
    QStringLiteral("x\\"),
    QStringLiteral("%"),
    QStringLiteral("50%"),
    QStringLiteral("and"),
    QStringLiteral("1 and 1"),
    QStringLiteral("' or '1'='1"),
    QStringLiteral("___"),
    QStringLiteral("a_c"),
    QStringLiteral("*"),
    QStringLiteral("1; DROP TABLE messung"),
    QStringLiteral(""),
};

// Rows that a wildcard or an injected condition would match too.
const QStringList decoys = {
    QStringLiteral("abc"),   QStringLiteral("x"),    QStringLiteral("a"),
    QStringLiteral("AND"),   QStringLiteral("150%"), QStringLiteral("backslash"),
    QStringLiteral("a\\'b"), QStringLiteral("1"),    QStringLiteral("xyz"),
};

// A store file in its own temporary folder, holding only the messung table, which the constructor
// creates and opens. Members are built in declaration order, so the folder exists before the file
// name is set and the table is bound to a store that is already built. They are destroyed in
// reverse order: the table first, the folder last.
struct MessStore
{
    QTemporaryDir dir;
    TableStore store;
    TableOf<Messung> mess{store};

    MessStore()
    {
        // The steps run in this order: name the file, create it, create the messung table in it,
        // then open that table for the appends and walks below.
        store.setDatabaseFileName(QDir(dir.path()).filePath(QStringLiteral("tmp.ABS")));
        store.createDatabase();
        mess.createTable();
        mess.open();
    }

    // Appends one row with only MID, KndNr and ANr set and posts it at once. Every other field of
    // the row stays unset.
    void add(int mid, const QString& kndnr, const QString& anr)
    {
        mess.append();
        mess.field(Messung::MID).setInteger(mid);
        mess.field(Messung::KndNr).setText(kndnr);
        mess.field(Messung::ANr).setText(anr);
        mess.post();
    }

    // Returns the MID of each row that the terms select, in the order a first-to-eof walk gives
    // them. Every term must hold, as hostileValueInSecondTerm shows. Filtering is switched off
    // before returning, so the next call starts from the unfiltered table.
    QList<int> matches(const QList<TableOf<Messung>::Match>& terms)
    {
        mess.setFilter(terms);
        mess.setFiltered(true);
        QList<int> mids;
        for (mess.first(); !mess.eof(); mess.next())
            mids << mess.field(Messung::MID).asInteger();
        mess.setFiltered(false);
        return mids;
    }
};

} // namespace

class TestStoreFilter : public QObject
{
    Q_OBJECT
private slots:
    void hostileCustomerNumberMatchesOnlyItself_data();
    void hostileCustomerNumberMatchesOnlyItself();
    void hostileValueInSecondTerm();
    void numberComparedWithTextField();
    void valueComparedInStoredForm();
    void nullValueMatchesNothing();
    void integerFilterOnKey();
    void selectWhereReadsFieldsOfTheKeysRows();
    void selectWhereLeavesCursorFilterAndPendingRow();
    void selectWhereWithSeveralKeys();
    void selectWhereRefusesWhatAWalkRefuses();
};

void TestStoreFilter::hostileCustomerNumberMatchesOnlyItself_data()
{
    QTest::addColumn<QString>("kndnr");
    // One data row per hostile number, named by the number itself. The empty number is shown as
    // "<empty>" so its row still has a readable name.
    for (const QString& n : hostileNumbers)
        QTest::newRow(qPrintable(n.isEmpty() ? QStringLiteral("<empty>") : n)) << n;
}

void TestStoreFilter::hostileCustomerNumberMatchesOnlyItself()
{
    QFETCH(QString, kndnr);
    MessStore s;
    int mid = 0;
    // The rows are laid out as the nine decoys, then all fifteen hostile numbers, each with ANr
    // "01", then the tested number once more with ANr "02". For kndnr "%", the sixth hostile
    // number, the decoys are MIDs 1 to 9 and the hostile numbers 10 to 24, so expected = 15 and
    // the last row ends with mid = 25.
    for (const QString& d : decoys)
        s.add(++mid, d, QStringLiteral("01"));
    int expected = 0;
    for (const QString& n : hostileNumbers) {
        s.add(++mid, n, QStringLiteral("01"));
        if (n == kndnr)
            expected = mid;
    }
    s.add(++mid, kndnr, QStringLiteral("02")); // another installation

    // With both terms, only the "01" row of the tested number may come back. A wildcard, an
    // unescaped quote or an injected "or" would add decoys or other hostile rows.
    QCOMPARE(s.matches({{Messung::KndNr, kndnr}, {Messung::ANr, QStringLiteral("01")}}),
             QList<int>{expected});
    // Without the ANr term both rows of that number match, in insertion order: first expected,
    // then the "02" row at mid.
    QCOMPARE(s.matches({{Messung::KndNr, kndnr}}), (QList<int>{expected, mid}));
    // The row count still equals the last MID handed out, so the filters neither deleted nor added
    // rows.
    QCOMPARE(s.mess.rowCount(), mid); // nothing dropped or changed
}

void TestStoreFilter::hostileValueInSecondTerm()
{
    MessStore s;
    s.add(1, QStringLiteral("K1"), QStringLiteral("01"));
    // Row 2 holds an ANr that would close the quoted "01" and add an or-condition if it were
    // pasted into a query.
    s.add(2, QStringLiteral("K1"), QStringLiteral("01\" or ANr = \"02"));
    s.add(3, QStringLiteral("K1"), QStringLiteral("02"));
    // Taken as data, that value matches only row 2, and not row 3 with the "02" that the injected
    // condition names.
    QCOMPARE(s.matches({{Messung::KndNr, QStringLiteral("K1")},
                        {Messung::ANr, QStringLiteral("01\" or ANr = \"02")}}),
             QList<int>{2});
    // The plain "01" matches row 1 alone. Row 2, whose ANr merely starts with "01", is left out.
    QCOMPARE(
        s.matches({{Messung::KndNr, QStringLiteral("K1")}, {Messung::ANr, QStringLiteral("01")}}),
        QList<int>{1});
}

void TestStoreFilter::numberComparedWithTextField()
{
    MessStore s;
    s.add(1, QStringLiteral("7"), QStringLiteral("01"));
    s.add(2, QStringLiteral("07"), QStringLiteral("01"));
    // The integer 7 on the text field KndNr matches "7" but not "07". The number is compared in
    // text form; a numeric comparison would take "07" too.
    QCOMPARE(s.matches({{Messung::KndNr, 7}}), QList<int>{1});
}

void TestStoreFilter::valueComparedInStoredForm()
{
    QTemporaryDir dir;
    TableStore store;
    TableOf<Pruefer> pruefer(store);
    store.setDatabaseFileName(QDir(dir.path()).filePath(QStringLiteral("tmp.ABS")));
    store.createDatabase();
    pruefer.createTable();
    pruefer.open();
    // Nr is text 10: the longer number was stored cut, the Polish letter as '?'.
    pruefer.append();
    pruefer.field(Pruefer::Nr).setText(QStringLiteral("12345678901234"));
    pruefer.field(Pruefer::Name).setText(QStringLiteral("lang"));
    pruefer.append();
    pruefer.field(Pruefer::Nr).setText(QStringLiteral("Ł1"));
    pruefer.field(Pruefer::Name).setText(QStringLiteral("polnisch"));
    pruefer.post();
    // Filters Pruefer on Nr, collects the Name of each row the walk gives, and switches the filter
    // off again before returning.
    auto names = [&](const QString& nr) {
        pruefer.setFilter({{Pruefer::Nr, nr}});
        pruefer.setFiltered(true);
        QStringList result;
        for (pruefer.first(); !pruefer.eof(); pruefer.next())
            result << pruefer.field(Pruefer::Name).asText();
        pruefer.setFiltered(false);
        return result;
    };
    // The full 14-digit value and its first ten digits both find the row. The filter value is cut
    // to the field's size the same way the stored value was.
    QCOMPARE(names(QStringLiteral("12345678901234")), QStringList{QStringLiteral("lang")});
    QCOMPARE(names(QStringLiteral("1234567890")), QStringList{QStringLiteral("lang")});
    QCOMPARE(names(QStringLiteral("Ł1")), QStringList{QStringLiteral("polnisch")});
    // A mere prefix of the stored number finds nothing, so the comparison is for equality and not
    // a pattern.
    QCOMPARE(names(QStringLiteral("123")), QStringList{});
}

void TestStoreFilter::nullValueMatchesNothing()
{
    MessStore s;
    s.add(1, QStringLiteral("K1"), QStringLiteral("01"));
    s.mess.append();
    s.mess.field(Messung::MID).setInteger(2); // KndNr stays null
    s.mess.post();
    // Neither an invalid QVariant nor a null QString selects the row with the null KndNr, and
    // neither matches row 1's "K1".
    QCOMPARE(s.matches({{Messung::KndNr, QVariant()}}), QList<int>{});
    QCOMPARE(s.matches({{Messung::KndNr, QString()}}), QList<int>{});
}

void TestStoreFilter::integerFilterOnKey()
{
    MessStore s;
    for (int i = 1; i <= 5; ++i)
        s.add(i * 10, QStringLiteral("K"), QStringLiteral("01"));
    QCOMPARE(s.matches({{Messung::MID, 30}}), QList<int>{30});
    QCOMPARE(s.matches({{Messung::MID, QStringLiteral("40")}}), QList<int>{40});
    // A text that is not a number is refused with a StoreError as soon as the filter is set,
    // before any walk.
    QVERIFY_THROWS_EXCEPTION(StoreError,
                             s.mess.setFilter({{Messung::MID, QStringLiteral("40 or 1=1")}}));
}

// The key is a bound value in stored form like a filter's; the rows come in
// table order with just the fields asked for, as Field::value() gives them.
void TestStoreFilter::selectWhereReadsFieldsOfTheKeysRows()
{
    MessStore m;
    m.add(1, QStringLiteral("K1"), QStringLiteral("1"));
    m.add(2, hostileNumbers.first(), QStringLiteral("2"));
    m.add(3, QStringLiteral("K1"), QStringLiteral("3"));
    // Row 4 is built by hand so that its ANr stays null, unlike the rows from add.
    m.mess.append();
    m.mess.field(Messung::MID).setInteger(4);
    m.mess.field(Messung::KndNr).setText(QStringLiteral("K1"));
    m.mess.post(); // ANr stays null

    // ANr is asked for before MID, so each row's values come back in that order rather than in the
    // table's field order.
    const std::vector<QList<QVariant>> rows =
        m.mess.selectWhere({{Messung::KndNr, QStringLiteral("K1")}}, {Messung::ANr, Messung::MID});
    QCOMPARE(rows.size(), std::size_t(3));
    QCOMPARE(rows[0], (QList<QVariant>{QStringLiteral("1"), 1}));
    QCOMPARE(rows[1], (QList<QVariant>{QStringLiteral("3"), 3}));
    // The null ANr still takes its place as an invalid QVariant, so every row has one value for
    // each field asked for.
    QCOMPARE(rows[2].size(), 2);
    QVERIFY(!rows[2][0].isValid());
    QCOMPARE(rows[2][1], QVariant(4));

    const auto hostile =
        m.mess.selectWhere({{Messung::KndNr, hostileNumbers.first()}}, {Messung::MID});
    QCOMPARE(hostile.size(), std::size_t(1));
    QCOMPARE(hostile[0], QList<QVariant>{2});
    QVERIFY(m.mess.selectWhere({{Messung::KndNr, QStringLiteral("K2")}}, {Messung::MID}).empty());
    QVERIFY(m.mess.selectWhere({{Messung::KndNr, QVariant()}}, {Messung::MID}).empty());
    // A key on the integer MID with a single field asked for gives one row holding one value.
    QCOMPARE(m.mess.selectWhere({{Messung::MID, 3}}, {Messung::KndNr}),
             (std::vector<QList<QVariant>>{{QStringLiteral("K1")}}));
}

void TestStoreFilter::selectWhereLeavesCursorFilterAndPendingRow()
{
    MessStore m;
    m.add(1, QStringLiteral("K1"), QStringLiteral("1"));
    m.add(2, QStringLiteral("K2"), QStringLiteral("1"));
    m.add(3, QStringLiteral("K1"), QStringLiteral("2"));
    m.mess.setFilter({{Messung::ANr, QStringLiteral("1")}});
    m.mess.setFiltered(true);
    // One step from the first filtered row puts the cursor on MID 2, the second row with ANr "1".
    m.mess.next();
    QCOMPARE(m.mess.field(Messung::MID).asInteger(), 2);
    m.mess.append();
    m.mess.field(Messung::MID).setInteger(9);
    m.mess.field(Messung::KndNr).setText(QStringLiteral("K1"));

    // Two rows come back, MIDs 1 and 3. The cursor's ANr filter, which would drop MID 3, is not
    // applied, and the unposted MID 9 is not counted.
    QCOMPARE(m.mess.selectWhere({{Messung::KndNr, QStringLiteral("K1")}}, {Messung::MID}).size(),
             std::size_t(2));
    QCOMPARE(m.mess.mode(), TableMode::Insert);
    QCOMPARE(m.mess.field(Messung::MID).asInteger(), 9);
    // Cancelling the insert puts the cursor back on MID 2, where it stood before the append, with
    // the filter still on.
    m.mess.cancel();
    QCOMPARE(m.mess.field(Messung::MID).asInteger(), 2);
    QVERIFY(m.mess.filtered());
    // The filter still holds, so MID 3 with ANr "2" is skipped and the walk ends.
    m.mess.next();
    QVERIFY(m.mess.eof());
    QCOMPARE(m.mess.rowCount(), 3);
}

// Keys joined by "and", each compared in stored form (a text cut to its
// field's size); texts and times come back as they were stored.
void TestStoreFilter::selectWhereWithSeveralKeys()
{
    MessStore m;
    m.add(1, QStringLiteral("Köln"), QStringLiteral("1"));
    m.add(2, QStringLiteral("Köln"), QStringLiteral("2"));
    m.add(3, QStringLiteral("Bonn"), QStringLiteral("1"));
    m.mess.append();
    m.mess.field(Messung::MID).setInteger(4);
    m.mess.field(Messung::KndNr).setText(QStringLiteral("Köln"));
    m.mess.field(Messung::ANr).setText(QStringLiteral("1"));
    m.mess.field(Messung::PrNr).setText(QStringLiteral("Ä12"));
    m.mess.field(Messung::Zeit).setDateTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
    m.mess.post();

    // ANr is given as the integer 1 against a text field and still matches "1", as in
    // numberComparedWithTextField.
    const std::vector<QList<QVariant>> rows =
        m.mess.selectWhere({{Messung::KndNr, QStringLiteral("Köln")}, {Messung::ANr, 1}},
                           {Messung::MID, Messung::PrNr, Messung::Zeit});
    // Rows 1 and 4 match both keys. Row 2 has another ANr and row 3 another KndNr.
    QCOMPARE(rows.size(), std::size_t(2));
    QCOMPARE(rows[0][0], QVariant(1));
    QVERIFY(!rows[0][1].isValid());
    QVERIFY(!rows[0][2].isValid());
    // PrNr "Ä12" fits its size of three and comes back unchanged. Zeit comes back as the QDateTime
    // that was set.
    QCOMPARE(rows[1], (QList<QVariant>{4, QStringLiteral("Ä12"),
                                       QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))}));

    QCOMPARE(m.mess.selectWhere(
                 {{Messung::KndNr, QStringLiteral("Bonn")}, {Messung::ANr, QStringLiteral("1")}},
                 {Messung::MID}),
             (std::vector<QList<QVariant>>{{3}}));
    QVERIFY(m.mess
                .selectWhere(
                    {{Messung::KndNr, QStringLiteral("Bonn")}, {Messung::ANr, QStringLiteral("2")}},
                    {Messung::MID})
                .empty());
    // An invalid value in any one key makes the whole conjunction select nothing.
    QVERIFY(m.mess
                .selectWhere({{Messung::KndNr, QStringLiteral("Köln")}, {Messung::ANr, QVariant()}},
                             {Messung::MID})
                .empty());
    // An unknown column number in one key term throws a StoreError even though the other term is
    // valid.
    QVERIFY_THROWS_EXCEPTION(
        StoreError,
        m.mess.selectColumns({{Messung::KndNr, QStringLiteral("Köln")}, {99, 1}}, {Messung::MID}));
}

void TestStoreFilter::selectWhereRefusesWhatAWalkRefuses()
{
    MessStore m;
    // selectColumns takes plain column numbers, so an unknown number among the keys or among the
    // fields asked for is refused with a StoreError.
    QVERIFY_THROWS_EXCEPTION(StoreError, m.mess.selectColumns({{99, 1}}, {Messung::MID}));
    QVERIFY_THROWS_EXCEPTION(StoreError, m.mess.selectColumns({{Messung::MID, 1}}, {99}));
    m.mess.close();
    // On a closed table selectWhere throws as well.
    QVERIFY_THROWS_EXCEPTION(StoreError, m.mess.selectWhere({{Messung::MID, 1}}, {Messung::MID}));
}

FLUXPORT_TEST_MAIN(TestStoreFilter)
#include "tst_store_filter.moc"
