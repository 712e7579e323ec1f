#include "acquisition/store/TableStore.h"

#include "acquisition/store/Query.h"
#include "acquisition/store/StoreError.h"
#include "acquisition/store/Table.h"

#include <QFile>

#include <algorithm>

namespace fluxport::acquisition::store {
namespace {

QString fileText(const QString& fileName)
{
    return QStringLiteral("Die Zwischendatei %1").arg(fileName);
}

} // namespace

TableStore::TableStore() = default;

TableStore::~TableStore()
{
    for (Table* table : m_tables)
        table->storeDetached();
    for (Query* query : m_queries)
        query->storeDetached();
    m_tables.clear();
    m_queries.clear();
    m_db.close();
}

void TableStore::setDatabaseFileName(const QString& path)
{
    m_fileName = path;
}

void TableStore::openConnection()
{
    if (m_fileName.isEmpty())
        throw StoreError(QStringLiteral("Für die Zwischendatei ist kein Name gesetzt."));
    m_db.open(m_fileName,
              QStringLiteral("%1 kann nicht geöffnet werden").arg(fileText(m_fileName)));
    // The file is scratch data of this program alone, replaced at every
    // start: no journal file and no syncing to disk, which would only cost
    // time; the lock is kept while connected, so a read outside a
    // transaction does not go back to the file system to look for writers.
    try {
        for (const QString& pragma : {QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"),
                                      QStringLiteral("PRAGMA journal_mode = MEMORY"),
                                      QStringLiteral("PRAGMA synchronous = OFF"),
                                      QStringLiteral("PRAGMA temp_store = MEMORY")})
            m_db.exec(pragma,
                      QStringLiteral("%1 kann nicht benutzt werden").arg(fileText(m_fileName)));
    } catch (const StoreError&) {
        m_db.close();
        throw;
    }
    m_connected = true;
}

void TableStore::closeConnection()
{
    m_db.close();
    m_connected = false;
}

SqliteDatabase& TableStore::connection()
{
    if (!m_connected) {
        // Connecting again must not create an empty store in place of a
        // missing one: its tables would be missing without a clear reason.
        if (!m_fileName.isEmpty() && !QFile::exists(m_fileName))
            throw StoreError(QStringLiteral("%1 fehlt.").arg(fileText(m_fileName)));
        openConnection();
    }
    return m_db;
}

void TableStore::createDatabase()
{
    try {
        disconnect();
    } catch (const StoreError&) {
        // Rows that could not be stored belong to the file being replaced.
    }
    if (m_fileName.isEmpty())
        throw StoreError(QStringLiteral("Für die Zwischendatei ist kein Name gesetzt."));
    // A journal left beside an old file would be applied to the new one.
    const QString names[] = {m_fileName, m_fileName + QStringLiteral("-journal"),
                             m_fileName + QStringLiteral("-wal"),
                             m_fileName + QStringLiteral("-shm")};
    for (const QString& name : names) {
        QFile file(name);
        if (file.exists() && !file.remove())
            throw StoreError(QStringLiteral("%1 kann nicht ersetzt werden: %2")
                                 .arg(fileText(name), file.errorString()));
    }
    openConnection();
    // Writing the header creates the file now, so a folder that cannot take
    // it fails here and not at the first row.
    try {
        m_db.exec(QStringLiteral("PRAGMA user_version = 1"),
                  QStringLiteral("%1 kann nicht angelegt werden").arg(fileText(m_fileName)));
    } catch (const StoreError&) {
        closeConnection();
        throw;
    }
    noteWrite();
}

void TableStore::disconnect()
{
    QString error;
    for (Table* table : m_tables) {
        try {
            table->storeClosing();
        } catch (const StoreError& e) {
            if (error.isEmpty())
                error = e.message();
        }
    }
    for (Query* query : m_queries)
        query->storeClosing();
    if (m_inTransaction) {
        m_inTransaction = false;
        const QString failed = m_db.tryExec(QStringLiteral("COMMIT"));
        if (!failed.isEmpty()) {
            if (error.isEmpty())
                error = QStringLiteral("%1: Die Daten können nicht gespeichert werden: %2")
                            .arg(fileText(m_fileName), failed);
            m_db.tryExec(QStringLiteral("ROLLBACK"));
            noteWrite();
        }
    }
    if (m_connected)
        closeConnection();
    if (!error.isEmpty())
        throw StoreError(error);
}

void TableStore::commitTransaction(quint64 serial)
{
    if (!m_inTransaction || serial != m_transactionSerial)
        return;
    const QString failed = m_db.tryExec(QStringLiteral("COMMIT"));
    if (!failed.isEmpty()) {
        rollbackTransaction(serial);
        throw StoreError(QStringLiteral("%1: Die Daten können nicht gespeichert werden: %2")
                             .arg(fileText(m_fileName), failed));
    }
    m_inTransaction = false;
}

void TableStore::rollbackTransaction(quint64 serial) noexcept
{
    if (!m_inTransaction || serial != m_transactionSerial)
        return;
    m_inTransaction = false;
    m_db.tryExec(QStringLiteral("ROLLBACK"));
    rollBackClients();
}

void TableStore::rollBackClients() noexcept
{
    for (Table* table : m_tables)
        table->storeRolledBack();
    noteWrite();
}

void TableStore::attach(Table* table)
{
    m_tables.push_back(table);
}

void TableStore::detach(Table* table)
{
    m_tables.erase(std::remove(m_tables.begin(), m_tables.end(), table), m_tables.end());
}

void TableStore::attach(Query* query)
{
    m_queries.push_back(query);
}

void TableStore::detach(Query* query)
{
    m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), query), m_queries.end());
}

TableStore::Transaction::Transaction(TableStore& store)
    : m_store(store)
{
    SqliteDatabase& db = store.connection();
    if (store.m_inTransaction)
        return;
    db.exec(
        QStringLiteral("BEGIN"),
        QStringLiteral("%1: Die Transaktion kann nicht beginnen").arg(fileText(store.m_fileName)));
    store.m_inTransaction = true;
    m_serial = ++store.m_transactionSerial;
}

TableStore::Transaction::~Transaction()
{
    if (m_serial != 0)
        m_store.rollbackTransaction(m_serial);
}

void TableStore::Transaction::commit()
{
    if (m_serial == 0)
        return;
    const quint64 serial = m_serial;
    m_serial = 0;
    m_store.commitTransaction(serial);
}

} // namespace fluxport::acquisition::store
