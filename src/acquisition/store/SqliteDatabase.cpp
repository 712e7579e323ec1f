#include "acquisition/store/SqliteDatabase.h"

#include "acquisition/store/StoreError.h"

#include <sqlite3.h>

namespace fluxport::acquisition::store {
namespace {

// What another program holding the file gets before the open fails.
constexpr int BusyTimeoutMs = 5000;

QString messageOf(sqlite3* handle)
{
    return handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
}

} // namespace

SqliteDatabase::SqliteDatabase() = default;

SqliteDatabase::~SqliteDatabase()
{
    close();
}

void SqliteDatabase::open(const QString& path, const QString& what)
{
    close();
    sqlite3* handle = nullptr;
    // One thread uses a connection (see the header): SQLite's locking of
    // the connection for other threads would only cost time on every call.
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString error = messageOf(handle);
        sqlite3_close(handle);
        throw StoreError(QStringLiteral("%1: %2").arg(what, error));
    }
    sqlite3_busy_timeout(handle, BusyTimeoutMs);
    m_handle = handle;
}

void SqliteDatabase::close() noexcept
{
    if (!m_handle)
        return;
    // Every statement is finalized by its owner before; should one be left,
    // sqlite3_close_v2 closes once it is.
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

void SqliteDatabase::exec(const QString& sql, const QString& what)
{
    const QString error = tryExec(sql);
    if (!error.isEmpty())
        throw StoreError(QStringLiteral("%1: %2").arg(what, error));
}

QString SqliteDatabase::tryExec(const QString& sql) noexcept
{
    if (!m_handle)
        return QStringLiteral("Die Verbindung ist nicht offen.");
    char* message = nullptr;
    const int rc = sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return {};
    const QString error = message ? QString::fromUtf8(message) : messageOf(m_handle);
    sqlite3_free(message);
    return error.isEmpty() ? QStringLiteral("SQLite-Fehler %1").arg(rc) : error;
}

qint64 SqliteDatabase::changes() const
{
    return m_handle ? sqlite3_changes64(m_handle) : 0;
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return m_handle ? sqlite3_last_insert_rowid(m_handle) : 0;
}

QString SqliteDatabase::errorMessage() const
{
    return messageOf(m_handle);
}

} // namespace fluxport::acquisition::store
