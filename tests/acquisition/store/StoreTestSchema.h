#pragma once
// A small table of every field type, and a store in a private temporary
// folder, for the tests of the table store's mechanics.

#include "acquisition/store/FieldDef.h"
#include "acquisition/store/Table.h"
#include "acquisition/store/TableStore.h"

#include <QDir>
#include <QTemporaryDir>

namespace storetest {

using namespace fluxport::acquisition::store;

inline constexpr FieldDef sampleFields[] = {
    {"Nr", FieldType::Integer},   {"Name", FieldType::Text, 10}, {"Small", FieldType::SmallInt},
    {"Note", FieldType::Memo},    {"Zeit", FieldType::DateTime}, {"Tag", FieldType::Date},
    {"Flag", FieldType::Boolean}, {"Menge", FieldType::Float},
};
inline constexpr IndexDef sampleIndexes[] = {{"Nr"}, {"Name", "Nr"}};
inline constexpr TableDef sample{"Sample", sampleFields, sampleIndexes};

// A created store file with the table "Sample" created and open.
struct SampleStore
{
    QTemporaryDir dir;
    TableStore store;
    Table table{store, sample};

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
        table.field("Nr").setInteger(nr);
        table.field("Name").setText(name);
        table.post();
    }

    // Nr of every row a walk from the first row sees.
    QList<int> walk()
    {
        QList<int> seen;
        for (table.first(); !table.eof(); table.next())
            seen << table.field("Nr").asInteger();
        return seen;
    }
};

} // namespace storetest
