/*
 * Holds one table of the scratch store behind a cursor. Rows are read by rowid in batches of up to
 * BatchSize through a cached walk statement, and the current row is kept in m_buffer. append and
 * edit switch to Insert or Edit mode until post writes the buffer with a prepared INSERT or
 * UPDATE, or cancel restores the saved buffer. Moving, refiltering and closing settle a pending
 * row first. Statements are prepared lazily and dropped when the store closes or detaches. The
 * store's write counter and a filter serial decide whether a batch already read can be reused.
 */
#include "acquisition/store/Table.h"

#include "acquisition/store/FieldValue.h"
#include "acquisition/store/SqliteStatement.h"
#include "acquisition/store/StoreError.h"
#include "acquisition/store/TableStore.h"

#include <QStringList>

#include <map>

namespace fluxport::acquisition::store {
namespace {

// Rows read ahead per walk step: keeps a full walk of a large table small in
// memory while a filtered walk of a few rows is one statement.
constexpr int BatchSize = 256;

// Identifiers come from the schema constants only.
QString quoted(std::string_view name)
{
    return u'"' + fieldvalue::nameText(name) + u'"';
}

QString sqlType(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Boolean:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
        return QStringLiteral("REAL");
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::DateTime:
    case FieldType::Date:
        return QStringLiteral("TEXT");
    }
    // Reached only with a value outside the enumeration; the column then gets no declared type,
    // which SQLite accepts.
    return {};
}

} // namespace

// The prepared statements of one table, built together on first use by statements() and destroyed
// together before the connection closes.
struct Table::Statements
{
    explicit Statements(const SqliteDatabase& db)
        : db(db)
    {}
    // Run once per stored row, bound by index.
    std::unique_ptr<SqliteStatement> insert;
    std::unique_ptr<SqliteStatement> update;
    std::unique_ptr<SqliteStatement> count;
    std::unique_ptr<SqliteStatement> removeAll;
    // The messages of a failed store and a failed read, made once: a fetch
    // stores many rows, the export reads many small groups of them.
    QString storeFailed;
    QString readFailed;
    // Walk statements by the filter's columns (none: every row).
    std::map<std::vector<int>, std::unique_ptr<SqliteStatement>> walk;
    // selectWhere statements by their shape (see there).
    std::map<std::vector<int>, std::unique_ptr<SqliteStatement>> select;
    // This reference stays valid because storeClosing and storeDetached drop the whole struct.
    const SqliteDatabase& db;
};

Table::Table(TableStore& store, const TableDef& definition)
    : m_store(&store)
    , m_def(&definition)
    , m_name(fieldvalue::nameText(definition.name))
    , m_errorPrefix(QStringLiteral("Tabelle ") + m_name)
{
    m_fields.reserve(definition.fields.size());
    // Each Field gets its column index, which fieldAt and the filter terms resolve back to.
    for (std::size_t i = 0; i < definition.fields.size(); ++i)
        m_fields.push_back(Field(*this, static_cast<int>(i), definition.fields[i]));
    // The buffer holds one invalid variant per field from the start, so its size always matches
    // the field count.
    clearBuffer();
    // Registering lets the store call storeClosing, storeRolledBack and storeDetached on this
    // table.
    store.attach(this);
}

Table::~Table()
{
    // The statements are finalized before the table leaves the store.
    m_statements.reset();
    if (m_store)
        m_store->detach(this);
}

TableStore& Table::store() const
{
    // The store is null after storeDetached, when it went away before this table.
    if (!m_store)
        throw StoreError(m_errorPrefix +
                         QStringLiteral(": Der Zwischenspeicher ist nicht mehr da."));
    return *m_store;
}

Table::Statements& Table::statements()
{
    // Statements are built once per connection. After they are dropped, the next use prepares them
    // again on whatever connection is open then.
    if (m_statements)
        return *m_statements;
    auto s = std::make_unique<Statements>(store().connection());
    const QString table = quoted(m_def->name);
    QStringList columns;
    QStringList placeholders;
    QStringList assignments;
    for (const FieldDef& f : m_def->fields) {
        columns << quoted(f.name);
        placeholders << QStringLiteral("?");
        assignments << quoted(f.name) + QStringLiteral(" = ?");
    }
    const QString what = m_errorPrefix + QStringLiteral(" kann nicht benutzt werden");
    s->insert = std::make_unique<SqliteStatement>(
        s->db,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(u','), placeholders.join(u',')),
        what);
    s->update = std::make_unique<SqliteStatement>(
        s->db,
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, assignments.join(u',')),
        what);
    s->storeFailed = m_errorPrefix + QStringLiteral(": Datensatz kann nicht gespeichert werden");
    s->readFailed = m_errorPrefix + QStringLiteral(" kann nicht gelesen werden");
    s->count = std::make_unique<SqliteStatement>(
        s->db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), what);
    s->removeAll =
        std::make_unique<SqliteStatement>(s->db, QStringLiteral("DELETE FROM %1").arg(table), what);
    // Assigned only after every prepare succeeded, so a failed prepare leaves m_statements empty
    // and the next call tries again.
    m_statements = std::move(s);
    return *m_statements;
}

SqliteStatement& Table::walkStatement()
{
    Statements& s = statements();
    // The key is the filter's column indexes in order, or empty when unfiltered. Filters on the
    // same columns share one statement and differ only in the bound values.
    std::vector<int> key;
    if (m_filtered)
        for (const Condition& c : m_filter)
            key.push_back(c.column);
    auto it = s.walk.find(key);
    if (it != s.walk.end())
        return *it->second;

    QStringList columns{QStringLiteral("rowid")};
    for (const FieldDef& f : m_def->fields)
        columns << quoted(f.name);
    // Each batch asks for rows after the last rowid read, with no OFFSET. For example, after a
    // batch ending at rowid 300, the next reads rowids above 300, up to 256 of them.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid > ?")
                      .arg(columns.join(u','), quoted(m_def->name));
    for (int column : key)
        sql += QStringLiteral(" AND ") +
               quoted(m_def->fields[static_cast<std::size_t>(column)].name) +
               QStringLiteral(" = ?");
    sql += QStringLiteral(" ORDER BY rowid LIMIT %1").arg(BatchSize);
    auto statement = std::make_unique<SqliteStatement>(s.db, sql, s.readFailed);
    return *s.walk.emplace(std::move(key), std::move(statement)).first->second;
}

void Table::createTable()
{
    SqliteDatabase& db = store().connection();
    QStringList columns;
    for (const FieldDef& f : m_def->fields)
        columns << quoted(f.name) + u' ' + sqlType(f.type);
    const QString what = m_errorPrefix + QStringLiteral(" kann nicht angelegt werden");
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                .arg(quoted(m_def->name), columns.join(QStringLiteral(", "))),
            what);
    const auto fieldName = [this](int column) {
        return quoted(m_def->fields[static_cast<std::size_t>(column)].name);
    };
    // Index names are the table name, "_ix" and a 1-based count, so a table T gets T_ix1, T_ix2
    // and so on.
    int n = 0;
    for (const IndexDef& index : m_def->indexes) {
        QString fields = fieldName(index.first);
        // A negative second column means a single-column index.
        if (index.second >= 0)
            fields += u',' + fieldName(index.second);
        const QString name = u'"' + m_name + QStringLiteral("_ix") + QString::number(++n) + u'"';
        db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(name, quoted(m_def->name), fields),
                what);
    }
    // Raising the write count stops batches read before this point from being reused.
    store().noteWrite();
}

void Table::emptyTable()
{
    Statements& s = statements();
    // A pending row is dropped rather than stored, since the table is being emptied.
    if (m_open) {
        m_mode = TableMode::Browse;
        m_changed = false;
    }
    s.removeAll->run(m_errorPrefix + QStringLiteral(" kann nicht geleert werden"));
    store().noteWrite();
    // The cursor ends at eof with no current row; an open table stays open.
    resetCursor();
}

void Table::open()
{
    if (m_open)
        return;
    // Set before first(), which requires an open table; a failure reverts the table to closed.
    m_open = true;
    try {
        first();
    } catch (...) {
        m_open = false;
        resetCursor();
        throw;
    }
}

void Table::close()
{
    if (!m_open)
        return;
    try {
        // If settling the pending row throws, the table still ends closed and reset before the
        // error propagates.
        settlePending();
    } catch (...) {
        m_open = false;
        resetCursor();
        throw;
    }
    m_open = false;
    resetCursor();
}

void Table::requireOpen(const char* operation) const
{
    if (!m_open)
        throw StoreError(QStringLiteral("%1 ist nicht geöffnet (%2).")
                             .arg(m_errorPrefix, QString::fromUtf8(operation)));
}

void Table::append()
{
    requireOpen("Anfügen");
    settlePending();
    // The current row and eof are saved so that cancel() can put the cursor back as it was before
    // append.
    m_savedBuffer = m_buffer;
    m_savedEof = m_eof;
    clearBuffer();
    m_mode = TableMode::Insert;
    m_changed = false;
    // The new row counts as current, not eof, until it is posted or cancelled.
    m_eof = false;
}

void Table::edit()
{
    requireOpen("Bearbeiten");
    // Already in Insert or Edit: the pending changes stay as they are.
    if (m_mode != TableMode::Browse)
        return;
    // A rowid of 0 means there is no current row, for example after first() on an empty table;
    // rowids SQLite assigns itself are positive.
    if (m_currentRowId == 0)
        throw StoreError(m_errorPrefix +
                         QStringLiteral(": Es gibt keinen Datensatz zum Bearbeiten."));
    m_savedBuffer = m_buffer;
    m_savedEof = m_eof;
    m_mode = TableMode::Edit;
    m_changed = false;
}

void Table::post()
{
    requireOpen("Speichern");
    switch (m_mode) {
    case TableMode::Browse:
        // Posting without a prior append or edit is an error, not a no-op.
        throw StoreError(m_errorPrefix +
                         QStringLiteral(": Es gibt keinen angefügten oder bearbeiteten Datensatz "
                                        "zum Speichern."));
    case TableMode::Insert:
        insertPending();
        break;
    case TableMode::Edit:
        updatePending();
        break;
    }
}

void Table::cancel()
{
    if (m_mode == TableMode::Browse)
        return;
    // Only the buffer and eof are restored; append and edit leave m_currentRowId unchanged.
    m_buffer = m_savedBuffer;
    m_eof = m_savedEof;
    m_savedBuffer.clear();
    m_mode = TableMode::Browse;
    m_changed = false;
}

void Table::insertPending()
{
    Statements& s = statements();
    const int n = static_cast<int>(m_buffer.size());
    for (int i = 0; i < n; ++i)
        s.insert->bind(i + 1, m_buffer.at(i));
    s.insert->run(s.storeFailed);
    // The row id is read right after this insert, before another statement on the connection can
    // change it.
    const qint64 rowId = s.insert->lastInsertRowId();
    store().noteWrite();
    m_currentRowId = rowId;
    m_mode = TableMode::Browse;
    m_changed = false;
    m_eof = false;
    m_savedBuffer.clear();
    // The new row lies behind every row read so far; a walk continues from it.
    m_batch.clear();
    m_batchPos = 0;
    m_batchComplete = false;
    // With no valid batch, next() reads the rows after the new rowid, and first() reads from the
    // start.
    m_batchValid = false;
}

void Table::updatePending()
{
    Statements& s = statements();
    const int n = static_cast<int>(m_buffer.size());
    for (int i = 0; i < n; ++i)
        s.update->bind(i + 1, m_buffer.at(i));
    s.update->bind(n + 1, m_currentRowId);
    const QString& what = s.storeFailed;
    s.update->run(what);
    const qint64 affected = s.update->changes();
    // Zero changed rows means the row was deleted after it was read, for example by emptyTable.
    if (affected != 1)
        throw StoreError(what + QStringLiteral(": Er ist nicht mehr vorhanden."));
    store().noteWrite();
    // Keeps the cached copy of the row equal to what was just stored.
    if (m_batchPos < m_batch.size() && m_batch[m_batchPos].rowId == m_currentRowId)
        m_batch[m_batchPos].values = m_buffer;
    m_mode = TableMode::Browse;
    m_changed = false;
    m_savedBuffer.clear();
}

void Table::settlePending()
{
    if (m_mode == TableMode::Browse)
        return;
    // m_changed is set only by setStoredValue, so an append or edit with no field written is
    // cancelled and no empty row is inserted.
    if (m_changed)
        post();
    else
        cancel();
}

void Table::first()
{
    requireOpen("Erster Datensatz");
    settlePending();
    // The export moves to the first row right after setting the filter,
    // which read these rows already; read again only when something changed.
    const bool batchStillFirst = m_batchValid && m_batchAfter == 0 &&
                                 m_batchFilter == m_filterSerial &&
                                 m_batchWrite == store().writeCount();
    // loadBatch(0) reads from rowid > 0, which covers every row.
    if (!batchStillFirst)
        loadBatch(0);
    m_batchPos = 0;
    // An empty result leaves eof set, no current row and a buffer of nulls.
    if (m_batch.empty()) {
        clearBuffer();
        m_currentRowId = 0;
        m_eof = true;
        return;
    }
    setCurrent(m_batch.front());
    m_eof = false;
}

void Table::next()
{
    requireOpen("Nächster Datensatz");
    settlePending();
    // Once at eof, or with no current row, next() stays at eof.
    if (m_eof || m_currentRowId == 0) {
        m_eof = true;
        return;
    }
    // The cursor counts as inside the batch only while the row at m_batchPos is still the current
    // row; after an insert the batch is empty and this is false.
    const bool inBatch = m_batchPos < m_batch.size() && m_batch[m_batchPos].rowId == m_currentRowId;
    if (inBatch && m_batchPos + 1 < m_batch.size()) {
        ++m_batchPos;
        setCurrent(m_batch[m_batchPos]);
        return;
    }
    // Nothing stored since the last batch was read and it held every
    // remaining row: the walk is over without asking the file again.
    if (inBatch && m_batchComplete && m_batchWrite == store().writeCount()) {
        m_eof = true;
        return;
    }
    // Continuing after the current rowid also picks up matching rows stored since the last read.
    const qint64 after = m_currentRowId;
    loadBatch(after);
    if (m_batch.empty()) {
        // As at the end of any walk, the last row stays current.
        m_eof = true;
        return;
    }
    setCurrent(m_batch.front());
}

bool Table::eof() const
{
    return m_eof;
}

void Table::setCurrent(const Row& row)
{
    m_buffer = row.values;
    m_currentRowId = row.rowId;
}

void Table::loadBatch(qint64 afterRowId)
{
    SqliteStatement& q = walkStatement();
    // Parameter 1 is the lower rowid bound, followed by one parameter per filter condition in the
    // order of the walk statement's key columns.
    int b = 1;
    q.bind(b++, afterRowId);
    if (m_filtered)
        for (const Condition& c : m_filter)
            q.bind(b++, c.value);
    const QString& what = statements().readFailed;
    m_batch.clear();
    m_batchPos = 0;
    // The batch is marked invalid while reading, so a throw leaves no batch that first() would
    // reuse.
    m_batchValid = false;
    const int n = fieldCount();
    try {
        while (q.next(what)) {
            Row row;
            row.rowId = q.column(0).toLongLong();
            row.values.resize(n);
            // Result column 0 is the rowid, so field i is result column i+1.
            for (int i = 0; i < n; ++i)
                row.values[i] = q.column(i + 1); // null: an invalid variant
            m_batch.push_back(std::move(row));
        }
    } catch (...) {
        // On failure the statement is left reset and the batch empty, while m_buffer and the
        // current rowid stay as they were.
        q.reset();
        m_batch.clear();
        throw;
    }
    // A short batch held every remaining row; for example, 40 of 256 means no further read is
    // needed. A full batch of 256 always leads to one more read, which may come back empty.
    m_batchComplete = m_batch.size() < static_cast<std::size_t>(BatchSize);
    m_batchWrite = store().writeCount();
    m_batchAfter = afterRowId;
    // first() reuses a batch only if it was read from rowid 0, under the same filter serial, with
    // no write since.
    m_batchFilter = m_filterSerial;
    m_batchValid = true;
}

void Table::clearBuffer()
{
    // Every field starts as an invalid variant, that is, null.
    m_buffer = QList<QVariant>(fieldCount());
}

void Table::resetCursor()
{
    clearBuffer();
    m_savedBuffer.clear();
    m_mode = TableMode::Browse;
    m_changed = false;
    m_currentRowId = 0;
    m_eof = true;
    m_batch.clear();
    m_batchPos = 0;
    m_batchComplete = false;
    m_batchValid = false;
}

void Table::setFilterTerms(const QList<FilterTerm>& terms)
{
    std::vector<Condition> conditions;
    conditions.reserve(static_cast<std::size_t>(terms.size()));
    for (const FilterTerm& term : terms) {
        const int column = fieldAt(term.column).column();
        // Values are converted here, so a rejected value throws before the filter changes.
        conditions.push_back(
            {column, fieldvalue::fromVariant(m_def->fields[static_cast<std::size_t>(column)],
                                             term.value, m_errorPrefix)});
    }
    // Only an active filter on an open table is read again at once. Otherwise the terms wait for
    // setFiltered(true) or the next first(). The serial still rises, so a batch read under the old
    // terms is not reused.
    if (m_open && m_filtered) {
        settlePending();
        m_filter = std::move(conditions);
        ++m_filterSerial;
        first();
    } else {
        m_filter = std::move(conditions);
        ++m_filterSerial;
    }
}

void Table::setFiltered(bool on)
{
    // With no change, nothing is settled and nothing is read again.
    if (on == m_filtered)
        return;
    // An open table settles its pending row, then moves to the first row under the new setting.
    if (m_open) {
        settlePending();
        m_filtered = on;
        ++m_filterSerial;
        first();
    } else {
        m_filtered = on;
        ++m_filterSerial;
    }
}

Field& Table::fieldAt(int column)
{
    if (column < 0 || column >= fieldCount())
        throw StoreError(QStringLiteral("%1 hat keine Spalte %2.").arg(m_errorPrefix).arg(column));
    return m_fields[static_cast<std::size_t>(column)];
}

const Field& Table::fieldAt(int column) const
{
    // Shares the range check of the non-const overload.
    return const_cast<Table*>(this)->fieldAt(column);
}

std::vector<QList<QVariant>> Table::selectColumns(const QList<FilterTerm>& keys,
                                                  const QList<int>& columns)
{
    requireOpen("Lesen");
    // Statement shape: the number of key columns, the key columns, then the
    // columns read.
    std::vector<int> shape{static_cast<int>(keys.size())};
    QList<QVariant> storedKeys;
    for (const FilterTerm& term : keys) {
        const int keyColumn = fieldAt(term.column).column();
        shape.push_back(keyColumn);
        storedKeys << fieldvalue::fromVariant(m_def->fields[static_cast<std::size_t>(keyColumn)],
                                              term.value, m_errorPrefix);
    }
    const std::size_t firstRead = shape.size();
    for (int column : columns)
        shape.push_back(fieldAt(column).column());

    Statements& s = statements();
    const QString& what = s.readFailed;
    auto it = s.select.find(shape);
    if (it == s.select.end()) {
        QStringList names;
        for (std::size_t i = firstRead; i < shape.size(); ++i)
            names << quoted(m_def->fields[static_cast<std::size_t>(shape[i])].name);
        QStringList conditions;
        for (std::size_t i = 1; i < firstRead; ++i)
            conditions << quoted(m_def->fields[static_cast<std::size_t>(shape[i])].name) +
                              QStringLiteral(" = ?");
        QString sql = QStringLiteral("SELECT %1 FROM %2")
                          .arg(names.isEmpty() ? QStringLiteral("rowid") : names.join(u','),
                               quoted(m_def->name));
        if (!conditions.isEmpty())
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        // Rows come back in rowid order, as in the walk.
        sql += QStringLiteral(" ORDER BY rowid");
        it = s.select.emplace(shape, std::make_unique<SqliteStatement>(s.db, sql, what)).first;
    }
    SqliteStatement& q = *it->second;
    // Only the keys are bound; the columns to read are fixed in the SQL text.
    for (int i = 0; i < storedKeys.size(); ++i)
        q.bind(i + 1, storedKeys.at(i));
    std::vector<QList<QVariant>> rows;
    const qsizetype n = columns.size();
    try {
        while (q.next(what)) {
            QList<QVariant> row(n);
            for (qsizetype i = 0; i < n; ++i)
                row[i] = fieldvalue::toValue(m_def->fields[static_cast<std::size_t>(
                                                 shape[firstRead + static_cast<std::size_t>(i)])],
                                             q.column(static_cast<int>(i)));
            rows.push_back(std::move(row));
        }
    } catch (...) {
        q.reset();
        throw;
    }
    return rows;
}

qint64 Table::rowCount()
{
    SqliteStatement& count = *statements().count;
    const QString what = m_errorPrefix + QStringLiteral(" kann nicht gezählt werden");
    qint64 n = 0;
    // COUNT(*) returns a single row, so the statement is reset here instead of being stepped to
    // its end.
    if (count.next(what)) {
        n = count.column(0).toLongLong();
        count.reset();
    }
    return n;
}

void Table::setStoredValue(int column, QVariant value)
{
    // Values can be written only while a row is being inserted or edited.
    if (m_mode == TableMode::Browse)
        throw StoreError(
            QStringLiteral("%1, Feld %2: Schreiben nur nach Anfügen oder Bearbeiten möglich.")
                .arg(m_errorPrefix, m_fields[static_cast<std::size_t>(column)].name()));
    m_buffer[column] = std::move(value);
    // Marks the row so that settlePending stores it instead of cancelling it.
    m_changed = true;
}

void Table::storeClosing()
{
    QString error;
    if (m_open) {
        try {
            // The error is held and rethrown only after the table is closed and its statements are
            // dropped, so the connection can close whatever happened.
            settlePending();
        } catch (const StoreError& e) {
            error = e.message();
        }
    }
    m_open = false;
    resetCursor();
    // Statements are dropped before the connection closes, as SqliteStatement requires.
    m_statements.reset();
    if (!error.isEmpty())
        throw StoreError(error);
}

void Table::storeRolledBack()
{
    // After a rollback, rows that were read may no longer exist. The cursor is cleared, while the
    // open state and the statements stay as they are.
    resetCursor();
}

void Table::storeDetached()
{
    m_statements.reset();
    // With the store gone, any later call that needs store() throws.
    m_store = nullptr;
    m_open = false;
    resetCursor();
}

} // namespace fluxport::acquisition::store
