// A customer document copied into "Kunden" and "Anlagen": which entries make
// rows, which values land in which column, and how texts are stored.

#include "acquisition/store/ScratchTables.h"
#include "common/MessageSink.h"
#include "support/FieldNamed.h"
#include "support/TestMain.h"
#include "zivimport/DocumentTables.h"
#include "zivimport/reader/ZivReader.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace fluxport::zivimport;
using fluxport::acquisition::store::ScratchTables;
using fluxport::acquisition::store::Table;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets fresh tables in their own temporary directory. dir is declared first, so it
// exists before the tables are created in its path and outlives them on destruction. xziv_cleardb
// runs before any use.
struct Store
{
    QTemporaryDir dir;
    ScratchTables tables;
    Store()
    {
        tables.FormCreate(dir.path());
        tables.xziv_cleardb();
    }
};

// Each row of `table` as the texts of `columns`, joined by '|'.
QStringList rows(Table& table, const QStringList& columns)
{
    // Walks from the first row until eof and makes one string per row. An empty field leaves
    // nothing between its separators, e.g. "a||b".
    QStringList out;
    for (table.first(); !table.eof(); table.next()) {
        QStringList values;
        for (const QString& c : columns)
            values.append(fluxport::test::fieldNamed(table, c).asText());
        out.append(values.join(u'|'));
    }
    return out;
}

// Sets only the id and the name; every other field stays an empty QString.
TZIVKunde customer(const QString& id, const QString& name)
{
    TZIVKunde k;
    k.kundenid = id;
    k.Name = name;
    return k;
}

// Sets only the owning customer number and the installation number; all other fields stay empty.
TZIVAnlage installation(const QString& kundenId, const QString& number)
{
    TZIVAnlage a;
    a.KundenId = kundenId;
    a.Anlagennummer = number;
    return a;
}

} // namespace

class TestDocumentTables : public QObject
{
    Q_OBJECT

private slots:
    void customerColumns();
    void installationColumns();
    void entriesWithoutCustomerNumberAreSkipped();
    void textsAreStoredInTheTablesForm();
    void onlyTheCountedEntriesAreCopied();
    void documentFromDisk();
};

// One customer makes one Kunden row, with KID as its 1-based position in the document. comp does
// not go to Name2, Anrede stays empty, and no Anlagen row is made.
void TestDocumentTables::customerColumns()
{
    Store s;
    TZIVFRomfile f;
    TZIVKunde k = customer(QStringLiteral("K-1"), QStringLiteral("Jürgen Müller"));
    k.comp = QStringLiteral("Öfen & Söhne");
    k.street = QStringLiteral("Hauptstraße 1");
    k.postcode = QStringLiteral("50667");
    k.city = QStringLiteral("Köln");
    k.telefone = QStringLiteral("0221 123456");
    k.email = QStringLiteral("jm@example.de");
    f.kunden = {k};
    f.kunden_card = 1;
    copyDocumentToTables(f, s.tables);

    QCOMPARE(
        rows(s.tables.TableKunden, {u"KID"_s, u"Kundennr"_s, u"Name1"_s, u"Strasse"_s, u"Plz"_s,
                                    u"Ort"_s, u"Tel"_s, u"Email"_s, u"Name2"_s, u"Anrede"_s}),
        QStringList{u"1|K-1|Jürgen Müller|Hauptstraße 1|50667|Köln|0221 123456|"
                    u"jm@example.de||"_s});
    QCOMPARE(s.tables.TableAnlagen.rowCount(), 0);
}

// The type-year columns join type and year with ", " even when one of them is empty: "X" with no
// year gives "X, ", and no type with "2011" gives ", 2011".
void TestDocumentTables::installationColumns()
{
    Store s;
    TZIVFRomfile f;
    f.kunden = {customer(QStringLiteral("K-1"), QStringLiteral("Kunde"))};
    f.kunden_card = 1;
    TZIVAnlage a = installation(QStringLiteral("K-1"), QStringLiteral("2"));
    a.Name = QStringLiteral("Heizraum");
    a.comp = QStringLiteral("Haus A");
    a.street = QStringLiteral("Hinterhof 2");
    a.postcode = QStringLiteral("50668");
    a.city = QStringLiteral("Köln-Nord");
    a.telefone = QStringLiteral("0221 999");
    a.email = QStringLiteral("h@example.de");
    a.InstallationOrt = QStringLiteral("Keller");
    a.BoilerManufacturer = QStringLiteral("Kesselbau Nord");
    a.BoilerType = QStringLiteral("X");
    a.BoilerYear = QString();
    a.BoilerPower = QStringLiteral("24.5");
    a.BurnerMaufacturer = QStringLiteral("Brenner AG");
    a.BurnerType = QString();
    a.BurnerYear = QStringLiteral("2011");
    a.BurnerDesign = QStringLiteral("Gebläse");
    a.InstallationType = QStringLiteral("raumluftabhängig");
    a.fuel_name = QStringLiteral("Erdgas E");
    a.fuel_id = QStringLiteral("FUEL_NAT_GAS");
    f.anlagen = {a};
    f.anlagen_card = 1;
    copyDocumentToTables(f, s.tables);

    QCOMPARE(
        rows(s.tables.TableAnlagen,
             {u"Kundennr"_s, u"Anlagennr"_s, u"Name"_s, u"Strasse"_s, u"Plz"_s, u"Ort"_s,
              u"Aufstellort"_s, u"KsHersteller"_s, u"KsTypJahr"_s, u"KsLeistung"_s,
              u"BrHersteller"_s, u"BrTypJahr"_s, u"BrBauart"_s, u"Brennstoff"_s, u"AnlagenArt"_s}),
        QStringList{u"K-1|2|Heizraum|Hinterhof 2|50668|Köln-Nord|Keller|Kesselbau Nord|"
                    u"X, |24.5|Brenner AG|, 2011|Gebläse|Erdgas E|raumluftabhängig"_s});
    // Not copied: the installation's company, telephone and e-mail, the fuel
    // id, and the keys the fetch alone hands out.
    QCOMPARE(rows(s.tables.TableAnlagen,
                  {u"Name2"_s, u"Tel"_s, u"Email"_s, u"BrennstoffID"_s, u"KID"_s, u"AID"_s}),
             QStringList{u"|||||"_s});
    // The field is null on the copied row, not merely empty text.
    QVERIFY(
        s.tables.TableAnlagen.field(fluxport::acquisition::store::schema::Anlagen::KID).isNull());
}

// Customers and installations with an empty customer number make no row, and the rest keep
// document order. A customer with no installations still gets its own row.
void TestDocumentTables::entriesWithoutCustomerNumberAreSkipped()
{
    Store s;
    TZIVFRomfile f;
    f.kunden = {customer(QStringLiteral("K-1"), QStringLiteral("Erster")),
                customer(QString(), QStringLiteral("Ohne Nummer")),
                customer(QStringLiteral("K-3"), QStringLiteral("Dritter")),
                customer(QStringLiteral("K-4"), QStringLiteral("Ohne Anlage"))};
    f.kunden_card = 4;
    f.anlagen = {installation(QStringLiteral("K-1"), QStringLiteral("1")),
                 installation(QString(), QStringLiteral("9")),
                 installation(QStringLiteral("K-3"), QStringLiteral("1")),
                 installation(QStringLiteral("K-3"), QStringLiteral("2"))};
    f.anlagen_card = 4;
    copyDocumentToTables(f, s.tables);

    // KID is the position in the document, the skipped customer counted.
    QCOMPARE(rows(s.tables.TableKunden, {u"KID"_s, u"Kundennr"_s, u"Name1"_s}),
             (QStringList{u"1|K-1|Erster"_s, u"3|K-3|Dritter"_s, u"4|K-4|Ohne Anlage"_s}));
    // Installation "9" has no customer number and is dropped, while both of K-3's installations
    // are kept.
    QCOMPARE(rows(s.tables.TableAnlagen, {u"Kundennr"_s, u"Anlagennr"_s}),
             (QStringList{u"K-1|1"_s, u"K-3|1"_s, u"K-3|2"_s}));
}

// Texts are cut to the column width and stored in the table's code page. The customer number keeps
// its first 20 characters, with quotes and semicolons as given, and a character outside the code
// page becomes "?".
void TestDocumentTables::textsAreStoredInTheTablesForm()
{
    Store s;
    TZIVFRomfile f;
    // 43 characters; "Name1" holds 40.
    TZIVKunde k = customer(QStringLiteral("K\"1'; DROP TABLE Kunden; --"),
                           QStringLiteral("Abcdefghij Klmnopqrst Uvwxyz 1234567890 XYZ"));
    k.city = QStringLiteral("Zürich € ") + QChar(0x010D); // č is not in the code page
    f.kunden = {k};
    f.kunden_card = 1;
    copyDocumentToTables(f, s.tables);

    QCOMPARE(rows(s.tables.TableKunden, {u"Kundennr"_s, u"Name1"_s, u"Ort"_s}),
             QStringList{u"K\"1'; DROP TABLE Kun|Abcdefghij Klmnopqrst Uvwxyz 1234567890 |"
                         u"Zürich € ?"_s});
}

// The counts, not the list sizes, decide what is copied. With kunden_card 1 only K-1 makes a row,
// and anlagen_card 5 over a one-entry list copies just that one entry.
void TestDocumentTables::onlyTheCountedEntriesAreCopied()
{
    Store s;
    TZIVFRomfile f;
    f.kunden = {customer(QStringLiteral("K-1"), QStringLiteral("A")),
                customer(QStringLiteral("K-2"), QStringLiteral("B"))};
    f.kunden_card = 1;
    f.anlagen = {installation(QStringLiteral("K-1"), QStringLiteral("1"))};
    f.anlagen_card = 5; // more than the list holds: nothing is read beyond it
    copyDocumentToTables(f, s.tables);
    QCOMPARE(rows(s.tables.TableKunden, {u"Kundennr"_s}), QStringList{u"K-1"_s});
    QCOMPARE(rows(s.tables.TableAnlagen, {u"Kundennr"_s}), QStringList{u"K-1"_s});
}

// Read from disk, then copied. The fixture's third customer has no number, so only KID 1 and 2
// remain, and its fireplace, which has an empty owner, is dropped. Missing boiler and burner
// fields give ", " in the joined columns.
void TestDocumentTables::documentFromDisk()
{
    Store s;
    fluxport::common::RecordingMessageSink messages;
    ZivReader reader(messages);
    TZIVFRomfile f;
    QVERIFY(
        reader.ziv_read_document(QStringLiteral(FLUXPORT_ZIV_TEST_DATA "/customers_in.xml"), f));
    copyDocumentToTables(f, s.tables);

    QCOMPARE(rows(s.tables.TableKunden, {u"KID"_s, u"Kundennr"_s, u"Name1"_s, u"Ort"_s}),
             (QStringList{u"1|K-001|Jürgen Müller|Köln"_s, u"2|K-002|Ohne Anlage|"_s}));
    QCOMPARE(rows(s.tables.TableAnlagen, {u"Kundennr"_s, u"Anlagennr"_s, u"Aufstellort"_s,
                                          u"KsTypJahr"_s, u"BrTypJahr"_s, u"Brennstoff"_s}),
             (QStringList{u"K-001|1|Keller|KB 24, 2010|BX, 2011|Erdgas E"_s,
                          u"K-001|2|Dach|, |, |Heizöl EL"_s, u"K-001|3||, |, |Holz"_s}));
}

FLUXPORT_TEST_MAIN(TestDocumentTables)
#include "tst_documenttables.moc"
