/*
 * Creates the scratch store file with its tables and empties them before each fetch or send.
 * tableFor maps a schema table definition to the member table built from it, so creation follows
 * the schema's creation order rather than the order of the members.
 */
#include "acquisition/store/ScratchTables.h"

#include "acquisition/store/StoreError.h"
#include "acquisition/store/StoreLocation.h"

#include <QDir>

namespace fluxport::acquisition::store {

void ScratchTables::FormCreate()
{
    FormCreate(defaultStoreFolder());
}

void ScratchTables::FormCreate(const QString& folder)
{
    const StoreFolder prepared = preparePrivateFolder(folder);
    if (!prepared.ok())
        throw StoreError(prepared.errorText);
    TmpDB.setDatabaseFileName(QDir(prepared.path).filePath(StoreFileName));
    TmpDB.createDatabase();
    {
        // The commit is reached only when every table and index was created; a throw leaves it
        // out.
        TableStore::Transaction transaction(TmpDB);
        for (const TableDef* def : schema::creationOrder)
            tableFor(*def).createTable();
        transaction.commit();
    }
    kunden_id = 0;
    mid = 0;
}

void ScratchTables::xziv_cleardb()
{
    // The disconnect comes first so that a pending row is stored before the emptying deletes it
    // along with the rest.
    TmpDB.disconnect();
    TableStore::Transaction transaction(TmpDB);
    for (Table* table :
         std::initializer_list<Table*>{&TableKunden, &TableKin, &TableAnlagen, &TablePruefer,
                                       &TableMess, &TableMW, &TableHCheck}) {
        table->emptyTable();
        table->open();
    }
    transaction.commit();
}

Table& ScratchTables::tableFor(const TableDef& def)
{
    for (Table* table :
         std::initializer_list<Table*>{&TableKunden, &TableMess, &TableAnlagen, &TableMW, &TableKin,
                                       &TableDatenQuin, &TablePruefer, &TableHCheck})
        if (&table->definition() == &def)
            return *table;
    throw StoreError(
        QStringLiteral("Die Tabelle %1 gehört nicht zum Zwischenspeicher.")
            .arg(QLatin1StringView(def.name.data(), static_cast<qsizetype>(def.name.size()))));
}

} // namespace fluxport::acquisition::store
