#pragma once
// A small table of every field type, and a store in a private temporary
// folder, for the tests of the table store's mechanics.

#include "acquisition/store/FieldDef.h"
#include "acquisition/store/SqliteDatabase.h"
#include "acquisition/store/SqliteStatement.h"
#include "acquisition/store/Table.h"
#include "acquisition/store/TableStore.h"

#include <QDir>
#include <QTemporaryDir>

namespace storetest {

using namespace fluxport::acquisition::store;

struct Sample
{
    enum Column : int { Nr, Name, Small, Note, Zeit, Tag, Flag, Menge };
    static constexpr FieldDef fields[] = {
        {Nr, "Nr", FieldType::Integer},        {Name, "Name", FieldType::Text, 10},
        {Small, "Small", FieldType::SmallInt}, {Note, "Note", FieldType::Memo},
        {Zeit, "Zeit", FieldType::DateTime},   {Tag, "Tag", FieldType::Date},
        {Flag, "Flag", FieldType::Boolean},    {Menge, "Menge", FieldType::Float},
    };
    static constexpr IndexDef indexes[] = {{Nr}, {Name, Nr}};
    static constexpr TableDef table{"Sample", fields, indexes};
};
static_assert(wellFormed(Sample::table, Sample::Menge));

// Column of the field called `name` in "Sample", for data-driven tests that
// name fields in their rows; -1 for none.
inline int sampleColumn(const QString& name)
{
    for (const FieldDef& f : Sample::fields)
        if (QLatin1StringView(f.name.data(), static_cast<qsizetype>(f.name.size())) == name)
            return f.column;
    return -1;
}

// A created store file with the table "Sample" created and open.
struct SampleStore
{
    QTemporaryDir dir;
    TableStore store;
    TableOf<Sample> table{store};

    SampleStore()
    {
        store.setDatabaseFileName(QDir(dir.path()).filePath(QStringLiteral("tmp.ABS")));
        store.createDatabase();
        table.createTable();
        table.open();
    }

    // Appends and stores one row with Nr and Name.
    void add(int nr, const QString& name)
    {
        table.append();
        table.field(Sample::Nr).setInteger(nr);
        table.field(Sample::Name).setText(name);
        table.post();
    }

    // Nr of every row a walk from the first row sees.
    QList<int> walk()
    {
        QList<int> seen;
        for (table.first(); !table.eof(); table.next())
            seen << table.field(Sample::Nr).asInteger();
        return seen;
    }
};

} // namespace storetest
