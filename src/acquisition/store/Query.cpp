/*
 * Runs one fixed SQL text on the store's connection, keeps every result row in memory as variants
 * and walks them by position. Each column converts through the FieldDef of the table field it
 * comes from. The cached rows serve first() until the store's writeCount moves on. Being attached
 * to the store, the query is closed by storeClosing and loses store and cache on storeDetached.
 */
#include "acquisition/store/Query.h"

#include "acquisition/store/FieldValue.h"
#include "acquisition/store/SqliteStatement.h"
#include "acquisition/store/StoreError.h"
#include "acquisition/store/TableStore.h"

namespace fluxport::acquisition::store {
Query::Query(TableStore& store, const QueryDef& definition)
    : m_store(&store)
    , m_def(&definition)
    , m_name(fieldvalue::nameText(definition.name))
    , m_errorPrefix(QStringLiteral("Abfrage ") + m_name)
{
    for (const QueryColumn& c : definition.columns)
        m_columns.push_back(c.table->fields[static_cast<std::size_t>(c.column)]);
    store.attach(this);
}

Query::~Query()
{
    if (m_store)
        m_store->detach(this);
}

void Query::open()
{
    if (m_open)
        return;
    // Set before first(), which throws unless the query is open; a failing first() resets it so
    // the query stays closed.
    m_open = true;
    try {
        first();
    } catch (...) {
        m_open = false;
        throw;
    }
}

void Query::close()
{
    m_open = false;
    m_pos = 0;
}

void Query::requireOpen() const
{
    if (!m_open)
        throw StoreError(m_errorPrefix + QStringLiteral(" ist nicht geöffnet."));
}

void Query::first()
{
    requireOpen();
    if (!m_store)
        throw StoreError(m_errorPrefix +
                         QStringLiteral(": Der Zwischenspeicher ist nicht mehr da."));
    // The SQL runs again only when there is no result yet or the store was written since the last
    // read; otherwise first() just rewinds.
    if (!m_haveResult || m_readAtWrite != m_store->writeCount())
        readResult();
    m_pos = 0;
}

void Query::next()
{
    requireOpen();
    // Stops one past the last row, so further next() calls keep eof() true.
    if (m_pos < m_rows.size())
        ++m_pos;
}

bool Query::eof() const
{
    return !m_open || m_pos >= m_rows.size();
}

void Query::readResult()
{
    // Marked stale and emptied first, so a throw while running leaves no half-read rows for a
    // later first() to reuse.
    m_haveResult = false;
    m_rows.clear();
    const QString what = m_errorPrefix + QStringLiteral(" kann nicht ausgeführt werden");
    SqliteStatement q(m_store->connection(), fieldvalue::nameText(m_def->sql), what);
    const int n = columnCount();
    try {
        while (q.next(what)) {
            QList<QVariant> row(n);
            for (int i = 0; i < n; ++i)
                row[i] = q.column(i); // null: an invalid variant
            m_rows.push_back(std::move(row));
        }
    } catch (...) {
        m_rows.clear();
        throw;
    }
    m_haveResult = true;
    m_readAtWrite = m_store->writeCount();
}

const QVariant& Query::stored(int column) const
{
    requireOpen();
    if (column < 0 || column >= columnCount())
        throw StoreError(QStringLiteral("%1 hat keine Spalte %2.").arg(m_errorPrefix).arg(column));
    static const QVariant null;
    // Past the end, every column reads as null.
    if (m_pos >= m_rows.size())
        return null;
    return m_rows[m_pos].at(column);
}

QString Query::asText(int column) const
{
    const QVariant& v = stored(column);
    return fieldvalue::toText(m_columns[static_cast<std::size_t>(column)], v);
}

QVariant Query::value(int column) const
{
    const QVariant& v = stored(column);
    return fieldvalue::toValue(m_columns[static_cast<std::size_t>(column)], v);
}

void Query::storeClosing()
{
    close();
}

void Query::storeDetached()
{
    close();
    // With the pointer cleared, the destructor skips detach and first() throws.
    m_store = nullptr;
    m_rows.clear();
    m_haveResult = false;
}

} // namespace fluxport::acquisition::store
