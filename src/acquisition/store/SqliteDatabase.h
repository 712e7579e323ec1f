#pragma once
// One connection to an SQLite file through SQLite's own interface: the only
// way the scratch store reaches SQLite (no second library shares the
// handle). Opens read-write, creating the file when it is missing; closes on
// destruction.
//
// Errors: open() and exec() throw StoreError with `what` (a German text
// naming the file or table) and SQLite's message. close() never fails.
//
// Ownership: statements prepared on the connection (SqliteStatement) must be
// destroyed before it closes. Single-threaded: a connection and its
// statements are used by one thread only (it is opened without SQLite's
// own locking).

#include <QString>

#include <memory>

struct sqlite3;

namespace fluxport::acquisition::store {

class SqliteDatabase
{
public:
    SqliteDatabase();
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens `path` (closing an open file first). Waits up to five seconds
    // for a file another connection holds locked.
    void open(const QString& path, const QString& what);
    void close() noexcept;
    bool isOpen() const { return m_handle != nullptr; }

    // Runs SQL text without parameters and without result rows (PRAGMA,
    // CREATE, BEGIN, COMMIT, ...).
    void exec(const QString& sql, const QString& what);
    // The same, returning SQLite's message instead of throwing (empty on
    // success): for a rollback on a way out that must not throw.
    QString tryExec(const QString& sql) noexcept;

    // Rows changed by the last statement; row id of the last insert.
    qint64 changes() const;
    qint64 lastInsertRowId() const;

    // SQLite's message for the last failure on this connection.
    QString errorMessage() const;
    // The connection; null when closed. For SqliteStatement.
    sqlite3* handle() const { return m_handle; }

private:
    sqlite3* m_handle = nullptr;
};

} // namespace fluxport::acquisition::store
