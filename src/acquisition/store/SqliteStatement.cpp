/*
 * Wraps one prepared SQLite statement. The constructor prepares it on the connection's handle,
 * bind fills parameters, run or next steps it, and column reads the current row; every way out of
 * a step resets the statement and clears its bindings. The statement is owned through a unique_ptr
 * whose deleter finalizes it. The raw connection handle is copied at construction and used for
 * messages, change counts and row ids.
 */
#include "acquisition/store/SqliteStatement.h"

#include "acquisition/store/SqliteDatabase.h"
#include "acquisition/store/StoreError.h"

#include <sqlite3.h>

namespace fluxport::acquisition::store {
namespace {

sqlite3* handleOf(const SqliteDatabase& db, const QString& what)
{
    // A closed connection is refused here, before any prepare call can see a null handle.
    if (!db.handle())
        throw StoreError(what + QStringLiteral(": Die Verbindung ist nicht offen."));
    return db.handle();
}

QString message(sqlite3* handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

} // namespace

void SqliteStatement::Finalize::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(const SqliteDatabase& db, const QString& sql, const QString& what)
    : m_handle(handleOf(db, what))
{
    sqlite3_stmt* statement = nullptr;
    // The length is given in bytes, two per UTF-16 code unit. PERSISTENT tells SQLite the
    // statement will be reused many times.
    const int rc = sqlite3_prepare16_v3(m_handle, sql.utf16(), int(sql.size() * sizeof(char16_t)),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    // The statement is stored before the check, so a partly prepared statement is still finalized
    // when the throw unwinds the constructor.
    m_statement.reset(statement);
    if (rc != SQLITE_OK || !statement)
        throw StoreError(QStringLiteral("%1: %2").arg(what, message(m_handle)));
}

SqliteStatement::~SqliteStatement() = default;

void SqliteStatement::bind(int index, const QVariant& value)
{
    sqlite3_stmt* s = m_statement.get();
    // An invalid variant and a null variant of any type both become SQL null.
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(s, index);
        return;
    }
    switch (value.typeId()) {
    // Bool binds as 0 or 1; UInt always fits in the 64-bit integer.
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
        sqlite3_bind_int64(s, index, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(s, index, value.toDouble());
        return;
    case QMetaType::QString: {
        // The variant outlives run(): its characters need no copy.
        const QString& text = *static_cast<const QString*>(value.constData());
        sqlite3_bind_text16(s, index, text.utf16(), int(text.size() * sizeof(char16_t)),
                            SQLITE_STATIC);
        return;
    }
    // Any other type, such as a date, is bound as its text form. TRANSIENT makes SQLite copy this
    // local string before it is destroyed at the end of the block.
    default: {
        const QString text = value.toString();
        sqlite3_bind_text16(s, index, text.utf16(), int(text.size() * sizeof(char16_t)),
                            SQLITE_TRANSIENT);
        return;
    }
    }
}

void SqliteStatement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement.get(), index, value);
}

void SqliteStatement::run(const QString& what)
{
    sqlite3_stmt* s = m_statement.get();
    const int rc = sqlite3_step(s);
    // The message is read before reset(), so it describes the failed step.
    QString error;
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        error = message(m_handle);
    // The statement is reset on success too, so it never stays active or keeps references into the
    // caller's texts.
    reset();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw StoreError(QStringLiteral("%1: %2").arg(what, error));
}

bool SqliteStatement::next(const QString& what)
{
    sqlite3_stmt* s = m_statement.get();
    const int rc = sqlite3_step(s);
    // On a row the statement stays active; the caller reads column() and then either steps again
    // or calls reset().
    if (rc == SQLITE_ROW)
        return true;
    QString error;
    if (rc != SQLITE_DONE)
        error = message(m_handle);
    reset();
    if (rc != SQLITE_DONE)
        throw StoreError(QStringLiteral("%1: %2").arg(what, error));
    return false;
}

QVariant SqliteStatement::column(int index) const
{
    sqlite3_stmt* s = m_statement.get();
    // The result follows the storage class of this one value, so two rows of the same column can
    // come back as different types.
    switch (sqlite3_column_type(s, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(s, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, index));
    case SQLITE_NULL:
        return QVariant();
    default: {
        // The file keeps its texts in UTF-8: Qt's decoder is cheaper than
        // having SQLite convert them.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
        // The byte count is taken after column_text, so it is the length of the UTF-8 form just
        // fetched.
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(s, index)));
    }
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement.get());
    // Clearing the bindings drops the references to texts bound with SQLITE_STATIC.
    sqlite3_clear_bindings(m_statement.get());
}

qint64 SqliteStatement::changes() const
{
    return sqlite3_changes64(m_handle);
}

qint64 SqliteStatement::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

} // namespace fluxport::acquisition::store
