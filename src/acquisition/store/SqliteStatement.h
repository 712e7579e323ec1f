#pragma once
// One prepared statement on an SqliteDatabase connection (it shares the
// connection's transaction).
//
// Values are bound by 1-based index, never pasted into the SQL text. Bound
// texts are referenced, not copied: they must stay alive and unchanged until
// run() returns. run() binds nothing itself; bind every parameter before each
// run().
//
// Errors: prepare, run and next failures throw StoreError with `what` and
// SQLite's message. After run(), after next() returned false or threw, and
// after reset(), the statement is reset and its bindings cleared, so the
// connection can commit or close.
//
// Ownership: the statement must be destroyed before the connection closes
// (Table drops its statements when the store disconnects).

#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace fluxport::acquisition::store {

class SqliteDatabase;

class SqliteStatement
{
public:
    // Prepares `sql` on the open connection `db`; throws StoreError with
    // `what` and SQLite's message.
    SqliteStatement(const SqliteDatabase& db, const QString& sql, const QString& what);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // A value in stored form (qlonglong, double, QString; invalid or null
    // QVariant: SQL null). Other types are bound as a copy of their text.
    void bind(int index, const QVariant& value);
    void bind(int index, qint64 value);
    // Runs a statement that returns no rows; throws StoreError.
    void run(const QString& what);
    // Steps a statement that returns rows: true when a row is ready for
    // column(), false after the last one (the statement is then reset).
    // Throws StoreError (the statement reset).
    bool next(const QString& what);
    // Column `index` (0-based) of the current row in stored form: qlonglong,
    // double, QString, or an invalid QVariant for null.
    QVariant column(int index) const;
    // Ends a read early; also safe when nothing runs.
    void reset();
    // Rows changed by the last run().
    qint64 changes() const;
    // Row id of the connection's last insert.
    qint64 lastInsertRowId() const;

private:
    struct Finalize
    {
        void operator()(sqlite3_stmt* statement) const;
    };
    sqlite3* m_handle = nullptr;
    std::unique_ptr<sqlite3_stmt, Finalize> m_statement;
};

} // namespace fluxport::acquisition::store
