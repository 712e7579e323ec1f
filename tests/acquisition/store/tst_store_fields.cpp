// Typed field access: every type set and read back, null reads, the display
// text of dates (also under a German locale: no locale may leak in), texts
// cut to their field in the Windows-1252 form, and conversions refused.
#include "StoreTestSchema.h"
#include "acquisition/store/StoreError.h"
#include "acquisition/store/schema/MesswertSchema.h"
#include "support/TestMain.h"

#include <QScopeGuard>

using namespace storetest;

// Each private slot builds its own store; the data functions feed the slot of the same name one
// row at a time.
class TestStoreFields : public QObject
{
    Q_OBJECT
private slots:
    void nullReads();
    void roundTripEachType();
    void dateTimeDisplayText_data();
    void dateTimeDisplayText();
    void dateFieldKeepsDate();
    void dateTimeInDaylightSavingGapKeepsWallClock();
    void conversionsBetweenTypes_data();
    void conversionsBetweenTypes();
    void refusedConversions_data();
    void refusedConversions();
    void textCutToFieldInCp1252Form_data();
    void textCutToFieldInCp1252Form();
    void memoKeepsLongText();
    void smallIntRange();
    void emptyTextIsNotNull();
    void clearSetsNull();
};

void TestStoreFields::nullReads()
{
    SampleStore s;
    // post stores a row even when no field was set, unlike a second append, which drops an
    // unchanged row.
    s.table.append();
    s.table.post();
    s.table.first();
    for (int i = 0; i < s.table.fieldCount(); ++i) {
        const Field& f = s.table.fieldAt(i);
        QVERIFY2(f.isNull(), qPrintable(f.name()));
        QCOMPARE(f.asText(), QString());
        QCOMPARE(f.displayText(), QString());
        QVERIFY(!f.value().isValid());
    }
    // Typed reads of null give the zero of their type instead of throwing; even asInteger on a
    // null text field gives 0.
    QCOMPARE(s.table.field(Sample::Nr).asInteger(), 0);
    QCOMPARE(s.table.field(Sample::Menge).asFloat(), 0.0);
    QCOMPARE(s.table.field(Sample::Flag).asBoolean(), false);
    QVERIFY(!s.table.field(Sample::Zeit).asDateTime().isValid());
    QCOMPARE(s.table.field(Sample::Name).asInteger(), 0);
}

void TestStoreFields::roundTripEachType()
{
    SampleStore s;
    s.table.append();
    // -2147483647 - 1 is the least 32-bit int, written this way because the literal 2147483648
    // does not fit in int.
    s.table.field(Sample::Nr).setInteger(-2147483647 - 1);
    s.table.field(Sample::Name).setText(QStringLiteral("Ölkessel"));
    s.table.field(Sample::Small).setInteger(-32768);
    s.table.field(Sample::Note).setText(QStringLiteral("Zeile 1\r\nZeile 2"));
    s.table.field(Sample::Zeit).setDateTime(QDateTime(QDate(2024, 2, 29), QTime(15, 30, 7, 250)));
    s.table.field(Sample::Tag).setDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59)));
    s.table.field(Sample::Flag).setBoolean(true);
    s.table.field(Sample::Menge).setFloat(-1234.5625);
    s.table.post();
    // Disconnect and reopen make the reads below come from the file and not from the pending row.
    s.store.disconnect();
    s.table.open();

    QCOMPARE(s.table.field(Sample::Nr).asInteger(), -2147483647 - 1);
    QCOMPARE(s.table.field(Sample::Nr).asText(), QStringLiteral("-2147483648"));
    QCOMPARE(s.table.field(Sample::Name).asText(), QStringLiteral("Ölkessel"));
    QCOMPARE(s.table.field(Sample::Small).asInteger(), -32768);
    QCOMPARE(s.table.field(Sample::Note).asText(), QStringLiteral("Zeile 1\r\nZeile 2"));
    const QDateTime zeit = s.table.field(Sample::Zeit).asDateTime();
    QCOMPARE(zeit.date(), QDate(2024, 2, 29));
    QCOMPARE(zeit.time(), QTime(15, 30, 7, 250));
    // asText of a date-time uses dd.MM.yyyy HH:mm:ss and drops the 250 milliseconds, while
    // asDateTime keeps them.
    QCOMPARE(s.table.field(Sample::Zeit).asText(), QStringLiteral("29.02.2024 15:30:07"));
    QCOMPARE(s.table.field(Sample::Tag).asDateTime().date(), QDate(1999, 12, 31));
    // Tag keeps only the date: the 23:59 that was written reads back as 00:00.
    QCOMPARE(s.table.field(Sample::Tag).asDateTime().time(), QTime(0, 0));
    QCOMPARE(s.table.field(Sample::Flag).asBoolean(), true);
    QCOMPARE(s.table.field(Sample::Flag).asText(), QStringLiteral("True"));
    QCOMPARE(s.table.field(Sample::Menge).asFloat(), -1234.5625);
    // Booleans read as True or False, and floats use a comma as the decimal mark.
    QCOMPARE(s.table.field(Sample::Menge).asText(), QStringLiteral("-1234,5625"));

    QCOMPARE(s.table.field(Sample::Nr).value(), QVariant(-2147483647 - 1));
    QCOMPARE(s.table.field(Sample::Flag).value(), QVariant(true));
    QCOMPARE(s.table.field(Sample::Menge).value(), QVariant(-1234.5625));
    // value() of the date field gives a QDate, not a QDateTime.
    QCOMPARE(s.table.field(Sample::Tag).value(), QVariant(QDate(1999, 12, 31)));
    QCOMPARE(s.table.field(Sample::Name).value(), QVariant(QStringLiteral("Ölkessel")));
}

void TestStoreFields::dateTimeDisplayText_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("with time") << QDateTime(QDate(2024, 2, 29), QTime(15, 30))
                               << "29.02.2024 15:30:00";
    // At exactly midnight the time is left out; one second past midnight shows it, milliseconds
    // alone do not.
    QTest::newRow("midnight") << QDateTime(QDate(2024, 3, 1), QTime(0, 0)) << "01.03.2024";
    QTest::newRow("one second past midnight")
        << QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1)) << "01.03.2024 00:00:01";
    QTest::newRow("milliseconds past midnight")
        << QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0, 5)) << "01.03.2024 00:00:00";
    QTest::newRow("early year") << QDateTime(QDate(2000, 1, 1), QTime(9, 5, 3))
                                << "01.01.2000 09:05:03";
    QTest::newRow("year 2100") << QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59))
                               << "31.12.2100 23:59:59";
    // A UTC value shows its own wall clock, 08:00, with no shift into local time.
    QTest::newRow("UTC spec keeps wall clock")
        << QDateTime(QDate(2023, 7, 14), QTime(8, 0), Qt::UTC) << "14.07.2023 08:00:00";
}

void TestStoreFields::dateTimeDisplayText()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    SampleStore s;
    s.table.append();
    s.table.field(Sample::Zeit).setDateTime(value);
    QCOMPARE(s.table.field(Sample::Zeit).displayText(), text); // pending row
    s.table.post();
    s.table.first();
    // The stored row must give the same text as the pending row, and asText must match
    // displayText.
    QCOMPARE(s.table.field(Sample::Zeit).displayText(), text);
    QCOMPARE(s.table.field(Sample::Zeit).asText(), text);
}

void TestStoreFields::dateFieldKeepsDate()
{
    SampleStore s;
    s.table.append();
    s.table.field(Sample::Tag).setDateTime(QDateTime(QDate(2024, 5, 6), QTime(13, 14, 15)));
    s.table.post();
    s.table.first();
    QCOMPARE(s.table.field(Sample::Tag).displayText(), QStringLiteral("06.05.2024"));
    QCOMPARE(s.table.field(Sample::Tag).asDateTime(), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
}

void TestStoreFields::dateTimeInDaylightSavingGapKeepsWallClock()
{
    // 02:30 does not exist on that day in central Europe; the instrument's
    // clock may still say so.
    qputenv("TZ", "Europe/Berlin");
    // The scope guard unsets TZ when the test returns, so the zone does not reach later tests.
    const auto restore = qScopeGuard([] { qunsetenv("TZ"); });
    SampleStore s;
    s.table.append();
    s.table.field(Sample::Zeit).setDateTime(QDateTime(QDate(2024, 3, 31), QTime(2, 30)));
    s.table.post();
    s.table.first();
    QCOMPARE(s.table.field(Sample::Zeit).displayText(), QStringLiteral("31.03.2024 02:30:00"));
    QCOMPARE(s.table.field(Sample::Zeit).asDateTime().time(), QTime(2, 30));
}

void TestStoreFields::conversionsBetweenTypes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QString>("text");
    QTest::newRow("text into integer") << "Nr" << QVariant(QStringLiteral(" -42 ")) << "-42";
    // Text made only of spaces counts as empty and stores null, which reads back as an empty text.
    QTest::newRow("empty text into integer is null")
        << "Nr" << QVariant(QStringLiteral("  ")) << "";
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    QTest::newRow("float rounded into integer") << "Nr" << QVariant(2.5) << "3";
    QTest::newRow("negative float rounded") << "Nr" << QVariant(-2.5) << "-3";
    QTest::newRow("Boolean into integer") << "Nr" << QVariant(true) << "1";
    QTest::newRow("text with comma into float")
        << "Menge" << QVariant(QStringLiteral("12,5")) << "12,5";
    // Input takes either a comma or a point as decimal mark, while output always uses the comma:
    // 0.25 reads back as 0,25.
    QTest::newRow("text with point into float")
        << "Menge" << QVariant(QStringLiteral("0.25")) << "0,25";
    QTest::newRow("integer into float") << "Menge" << QVariant(7) << "7";
    QTest::newRow("number into text") << "Name" << QVariant(123) << "123";
    QTest::newRow("float into text") << "Name" << QVariant(21.5) << "21,5";
    QTest::newRow("Boolean into text") << "Name" << QVariant(false) << "False";
    QTest::newRow("text into Boolean") << "Flag" << QVariant(QStringLiteral("TRUE")) << "True";
    // The text 0 gives False; the number 5 gives True.
    QTest::newRow("0 into Boolean") << "Flag" << QVariant(QStringLiteral("0")) << "False";
    QTest::newRow("number into Boolean") << "Flag" << QVariant(5) << "True";
    QTest::newRow("display text into date-time")
        << "Zeit" << QVariant(QStringLiteral("24.12.2023 18:05")) << "24.12.2023 18:05:00";
    QTest::newRow("date text into date-time")
        << "Zeit" << QVariant(QStringLiteral("24.12.2023")) << "24.12.2023";
    QTest::newRow("date into date-time") << "Zeit" << QVariant(QDate(2023, 1, 2)) << "02.01.2023";
    QTest::newRow("date-time into text")
        << "Note" << QVariant(QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5)))
        << "02.01.2023 03:04:05";
    QTest::newRow("null variant") << "Name" << QVariant() << "";
}

void TestStoreFields::conversionsBetweenTypes()
{
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(QString, text);
    SampleStore s;
    s.table.append();
    // sampleColumn turns the column name from the data row into the index that fieldAt takes.
    s.table.fieldAt(sampleColumn(field)).setValue(input);
    s.table.post();
    s.table.first();
    QCOMPARE(s.table.fieldAt(sampleColumn(field)).asText(), text);
}

void TestStoreFields::refusedConversions_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("word into integer") << 0;
    // 2147483648 is one past the largest 32-bit int.
    QTest::newRow("integer beyond 32 bits") << 1;
    QTest::newRow("date into integer") << 2;
    QTest::newRow("number into date") << 3;
    QTest::newRow("invalid date") << 4;
    QTest::newRow("day 31 of April as text") << 5;
    QTest::newRow("not a number into float") << 6;
    QTest::newRow("word into Boolean") << 7;
    QTest::newRow("reading a word as integer") << 8;
    QTest::newRow("reading a date as float") << 9;
}

void TestStoreFields::refusedConversions()
{
    QFETCH(int, kind);
    SampleStore s;
    s.table.append();
    // Name and Zeit get values first, so read kinds 8 and 9 have a word and a date to refuse.
    s.table.field(Sample::Name).setText(QStringLiteral("abc"));
    s.table.field(Sample::Zeit).setDateTime(QDateTime(QDate(2020, 1, 1), QTime(1, 0)));
    try {
        switch (kind) {
        case 0:
            s.table.field(Sample::Nr).setText(QStringLiteral("zwölf"));
            break;
        case 1:
            s.table.field(Sample::Nr).setText(QStringLiteral("2147483648"));
            break;
        case 2:
            s.table.field(Sample::Nr).setDateTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
            break;
        case 3:
            s.table.field(Sample::Zeit).setInteger(5);
            break;
        case 4:
            s.table.field(Sample::Zeit).setDateTime(QDateTime());
            break;
        case 5:
            s.table.field(Sample::Zeit).setText(QStringLiteral("31.04.2024"));
            break;
        case 6:
            s.table.field(Sample::Menge).setText(QStringLiteral("1,2,3"));
            break;
        case 7:
            s.table.field(Sample::Flag).setText(QStringLiteral("vielleicht"));
            break;
        case 8:
            s.table.field(Sample::Name).asInteger();
            break;
        case 9:
            s.table.field(Sample::Zeit).asFloat();
            break;
        }
        QFAIL("no StoreError");
    } catch (const StoreError& e) {
        // Field errors name the table first and then the field.
        QVERIFY2(e.message().startsWith(QStringLiteral("Tabelle Sample, Feld ")),
                 qPrintable(e.message()));
    }
}

void TestStoreFields::textCutToFieldInCp1252Form_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");
    // Wert holds 20 characters, so only the first 20 of the input are kept.
    QTest::newRow("40 characters into Wert(20)") << "Kommentar mit vierzig Zeichen Laenge !!!"
                                                 << "Kommentar mit vierzi";
    QTest::newRow("exactly 20") << "12345678901234567890"
                                << "12345678901234567890";
    QTest::newRow("euro survives") << "€ 12,50"
                                   << "€ 12,50";
    // Characters outside Windows-1252 become ?, while the euro sign and umlauts are kept.
    QTest::newRow("L with stroke becomes ?") << "Łódź"
                                             << "?ód?";
    QTest::newRow("umlauts") << "Größe äöü"
                             << "Größe äöü";
    // A character outside the Basic Multilingual Plane becomes a single ?, although it takes two
    // UTF-16 units.
    QTest::newRow("emoji is one ?") << "a\U0001F600b"
                                    << "a?b";
    // 19 x, then Ł and the euro sign: Ł becomes ? as the 20th character, and the euro sign falls
    // past the cut.
    QTest::newRow("cut after the code page")
        << QString(19, u'x') + QStringLiteral("Ł€") << QString(19, u'x') + QStringLiteral("?");
    QTest::newRow("empty") << ""
                           << "";
}

void TestStoreFields::textCutToFieldInCp1252Form()
{
    QFETCH(QString, input);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    TableStore store;
    // The Messwert schema supplies Wert, the field under test, whose size of 20 the last check
    // confirms.
    TableOf<schema::Messwert> mw(store);
    store.setDatabaseFileName(QDir(dir.path()).filePath(QStringLiteral("tmp.ABS")));
    store.createDatabase();
    mw.createTable();
    mw.open();
    mw.append();
    mw.field(schema::Messwert::Wert).setText(input);
    // The text is already cut at setText, before post.
    QCOMPARE(mw.field(schema::Messwert::Wert).asText(), stored);
    mw.post();
    store.disconnect();
    mw.open();
    QCOMPARE(mw.field(schema::Messwert::Wert).asText(), stored);
    QCOMPARE(mw.field(schema::Messwert::Wert).size(), 20);
}

void TestStoreFields::memoKeepsLongText()
{
    SampleStore s;
    const QString longText = QString(5000, u'y') + QStringLiteral("€Ł");
    s.table.append();
    s.table.field(Sample::Note).setText(longText);
    s.table.post();
    s.table.first();
    // Note keeps all 5000 characters with no cut, yet Ł still becomes ?.
    QCOMPARE(s.table.field(Sample::Note).asText(), QString(5000, u'y') + QStringLiteral("€?"));
}

void TestStoreFields::smallIntRange()
{
    SampleStore s;
    s.table.append();
    s.table.field(Sample::Small).setInteger(32767);
    QCOMPARE(s.table.field(Sample::Small).asInteger(), 32767);
    // Values outside the 16-bit range throw and leave the field at its previous 32767.
    QVERIFY_THROWS_EXCEPTION(StoreError, s.table.field(Sample::Small).setInteger(32768));
    QVERIFY_THROWS_EXCEPTION(StoreError, s.table.field(Sample::Small).setInteger(-32769));
    QCOMPARE(s.table.field(Sample::Small).asInteger(), 32767);
}

void TestStoreFields::emptyTextIsNotNull()
{
    SampleStore s;
    s.table.append();
    s.table.field(Sample::Nr).setInteger(1);
    // A null QString and an empty literal both store an empty text, not null.
    s.table.field(Sample::Name).setText(QString());
    s.table.field(Sample::Note).setText(QStringLiteral(""));
    QVERIFY(!s.table.field(Sample::Name).isNull());
    s.table.post();
    s.store.disconnect();
    s.table.open();
    QVERIFY(!s.table.field(Sample::Name).isNull());
    QVERIFY(!s.table.field(Sample::Note).isNull());
    QCOMPARE(s.table.field(Sample::Name).asText(), QString());
    // A filter on the empty text matches this row, so in filters too an empty text is a value and
    // not null.
    s.table.setFilter({{Sample::Name, QStringLiteral("")}});
    s.table.setFiltered(true);
    QCOMPARE(s.walk(), QList<int>{1});
}

void TestStoreFields::clearSetsNull()
{
    SampleStore s;
    s.add(5, QStringLiteral("x"));
    s.table.edit();
    // clear makes only Name null; Nr keeps its 5.
    s.table.field(Sample::Name).clear();
    s.table.post();
    s.table.first();
    QVERIFY(s.table.field(Sample::Name).isNull());
    QVERIFY(!s.table.field(Sample::Nr).isNull());
}

FLUXPORT_TEST_MAIN(TestStoreFields)
#include "tst_store_fields.moc"
