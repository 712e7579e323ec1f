#pragma once
// The scratch store: one SQLite file holding the scratch tables, reached
// through a connection of its own (SqliteDatabase: SQLite's own interface,
// nothing else touches the file; several stores may live in one process).
//
// The file is private to the running program and replaced at every start,
// so it is written without journal on disk and without syncing; a crash can
// leave it damaged, and the next start replaces it anyway. While connected
// the store holds the file locked; other programs cannot read it then.
//
// Speed: run every phase that writes many rows inside one Transaction; a
// row stored outside a transaction is a transaction of its own.
//
// Errors: every failure throws StoreError with a German text naming the file
// or table (see StoreError.h).
//
// Ownership: tables and queries refer to their store; the store must
// outlive them (declare it first). Single-threaded (the user-interface
// thread).

#include "acquisition/store/SqliteDatabase.h"

#include <QString>

#include <vector>

namespace fluxport::acquisition::store {

class Table;
class Query;

class TableStore
{
public:
    TableStore();
    ~TableStore();
    TableStore(const TableStore&) = delete;
    TableStore& operator=(const TableStore&) = delete;

    // Full path of the store file. Takes effect at the next connection.
    void setDatabaseFileName(const QString& path);
    QString databaseFileName() const { return m_fileName; }

    // Creates the store file, replacing a file of that name (its tables are
    // gone). Disconnects first. The folder must exist.
    void createDatabase();

    // Closes every table (a changed pending row is stored first) and query,
    // commits a running transaction and closes the file; the rows stay in
    // it. Any later table operation connects again. Throws StoreError when a
    // pending row or the transaction cannot be stored; the store is
    // disconnected all the same.
    void disconnect();
    bool isConnected() const { return m_connected; }

    // The store's connection, connecting to the existing store file on
    // demand (throws StoreError like any table operation). Statements of
    // the store's own tables and queries run on it; a statement of a caller
    // must be finished before disconnect().
    SqliteDatabase& connection();

    // One transaction around a phase that writes many rows: commit() makes
    // the rows permanent; leaving the scope without commit() (an exception)
    // rolls them back, and every table of the store then drops its pending
    // row and cursor. Tables read their own uncommitted rows. A guard made
    // while another transaction runs joins it and does nothing itself.
    // disconnect() commits a running transaction; the guard then has
    // nothing left to do.
    class Transaction
    {
    public:
        explicit Transaction(TableStore& store); // throws StoreError
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit(); // throws StoreError
        // False when the guard joined a running transaction.
        bool owns() const { return m_serial != 0; }

    private:
        TableStore& m_store;
        quint64 m_serial = 0;
    };

private:
    friend class Table;
    friend class Query;

    void noteWrite() { ++m_writeCount; }
    quint64 writeCount() const { return m_writeCount; }
    void attach(Table* table);
    void detach(Table* table);
    void attach(Query* query);
    void detach(Query* query);

    void openConnection();
    void closeConnection();
    void commitTransaction(quint64 serial);
    void rollbackTransaction(quint64 serial) noexcept;
    void rollBackClients() noexcept;

    QString m_fileName;
    SqliteDatabase m_db;
    bool m_connected = false;
    bool m_inTransaction = false;
    quint64 m_transactionSerial = 0;
    quint64 m_writeCount = 0;
    std::vector<Table*> m_tables;
    std::vector<Query*> m_queries;
};

} // namespace fluxport::acquisition::store
