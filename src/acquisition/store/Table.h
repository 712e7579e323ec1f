#pragma once
// A table of the scratch store with one cursor, after the model of a
// navigational dataset: a current row, a pending row being filled (edit or
// insert mode) and an optional equality filter.
//
// Cursor rules the fetch and the export rely on:
//  - append() starts a new pending row (insert mode, all fields null). A
//    changed pending row is stored first; an unchanged one is dropped.
//  - edit() makes the current row pending for change (edit mode; nothing
//    happens while a row is pending already); post() stores the pending row
//    and leaves the cursor on it (browse mode); cancel() drops it.
//  - first() and next() move in table order (the order rows were appended)
//    over the rows the filter lets through; eof() is true when no row is
//    left. When next() passes the last row, that row stays current (its
//    fields still read); first() on no rows leaves no current row (fields
//    null). Leaving a pending row by first(), next(), switching the filter
//    or close() stores it when changed and drops it otherwise.
//  - setFilter() takes column/value pairs joined by "and" (equality). Values
//    are compared in the field's stored form (a text is brought to its
//    Windows-1252 form and cut to the field's size, as a write would), so a
//    value matches the rows it was stored from, and only those: the values
//    are bound parameters, never part of the SQL text. A null value matches
//    no row. setFiltered(true/false) switches the filter; while the filter is
//    on, changing it or switching it off moves to the first row. The filter
//    and its switch stay as they are across close() and open().
//  - open() moves to the first row. emptyTable() is allowed on a closed table.
//
// Walks read the rows in batches (a few hundred rows in memory at a time)
// and see every stored row, including rows stored by this table inside a
// running transaction. Rows stored behind the cursor after first() are
// seen when the walk reaches them.
//
// Fields are named by the enumerators of the table's schema struct through
// TableOf<Schema> (below), so a misspelt field, or a field of another table,
// does not build; Table itself reaches a field only by its position.
//
// Errors: every failure throws StoreError (SQL error, disk full, table not
// open, post() or a field write outside edit/insert mode, edit() without a
// current row, a position outside the table).
//
// Ownership: a Table refers to its TableStore, which must outlive it.
// Single-threaded (the user-interface thread).

#include "acquisition/store/Field.h"
#include "acquisition/store/FieldDef.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace fluxport::acquisition::store {

class SqliteStatement;
class TableStore;

enum class TableMode {
    Browse, // no pending row (also when closed)
    Edit,   // the current row is pending for change
    Insert, // an appended row is pending
};

// One equality condition of a filter: the field's 0-based column and the
// value to compare with (a number or a text; QString, int, ...).
struct FilterTerm
{
    int column;
    QVariant value;
};

class Table
{
public:
    Table(TableStore& store, const TableDef& definition);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const TableDef& definition() const { return *m_def; }
    const QString& name() const { return m_name; }

    // Creates the table with its fields and indexes in the store file. Fails
    // when a table of that name exists.
    void createTable();
    // Deletes all rows. Allowed while closed; an open table drops its
    // pending row and stands at the end.
    void emptyTable();
    // Opens (no-op when open) and moves to the first row.
    void open();
    // Stores a changed pending row, then closes. The rows stay in the file.
    void close();
    bool isOpen() const { return m_open; }

    void append();
    void edit();
    void post();
    void cancel();
    TableMode mode() const { return m_mode; }

    void first();
    void next();
    bool eof() const;

    // Replaces the filter's conditions (an empty list lets every row
    // through). While the filter is on, the changed filter applies at once.
    void setFilterTerms(const QList<FilterTerm>& terms);
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    // Field by 0-based column; throws StoreError outside the table.
    Field& fieldAt(int column);
    const Field& fieldAt(int column) const;
    int fieldCount() const { return static_cast<int>(m_fields.size()); }

    // The fields at `columns` of every stored row whose fields match `keys`
    // (joined by "and", compared in stored form as setFilterTerms() does; a
    // null key value matches no row), in table order: one list a row, each
    // value as Field::value() gives it. A statement of its own reads only
    // those fields: the cursor, the filter and a pending row stay as they
    // are (a pending row is not among the rows). Much cheaper than a
    // filtered walk for reading a few fields of many small groups of rows.
    // Throws StoreError like the walks (table not open, SQL error).
    std::vector<QList<QVariant>> selectColumns(const QList<FilterTerm>& keys,
                                               const QList<int>& columns);

    // Number of stored rows, filter or not (a pending row not counted).
    qint64 rowCount();

protected:
    // For TableOf, whose enumerators are columns of the table by
    // construction (wellFormed): no range check on the way of every field
    // written or read.
    Field& fieldOfColumn(int column) { return m_fields[static_cast<std::size_t>(column)]; }
    const Field& fieldOfColumn(int column) const
    {
        return m_fields[static_cast<std::size_t>(column)];
    }

private:
    friend class Field;
    friend class TableStore;
    struct Statements;
    struct Row
    {
        qint64 rowId = 0;
        QList<QVariant> values;
    };

    // Field access (values in stored form: qlonglong, double, QString, or
    // an invalid QVariant for null).
    const QVariant& storedValue(int column) const { return m_buffer.at(column); }
    void setStoredValue(int column, QVariant value);
    const QString& errorPrefix() const { return m_errorPrefix; }

    // Called by the store.
    void storeClosing();    // disconnect: store a changed pending row, close
    void storeRolledBack(); // rows may be gone: drop pending row and cursor
    void storeDetached();   // the store is being destroyed

    void requireOpen(const char* operation) const;
    void settlePending();
    void insertPending();
    void updatePending();
    void clearBuffer();
    void loadBatch(qint64 afterRowId);
    void setCurrent(const Row& row);
    void resetCursor();
    TableStore& store() const;
    Statements& statements();
    SqliteStatement& walkStatement();

    TableStore* m_store;
    const TableDef* m_def;
    QString m_name;
    QString m_errorPrefix; // "Tabelle <name>"
    std::vector<Field> m_fields;
    std::unique_ptr<Statements> m_statements;

    bool m_open = false;
    TableMode m_mode = TableMode::Browse;
    bool m_changed = false;
    QList<QVariant> m_buffer;      // current or pending row
    QList<QVariant> m_savedBuffer; // current row while a pending row is filled
    bool m_savedEof = true;
    qint64 m_currentRowId = 0; // 0: no current row
    bool m_eof = true;

    // The batch of rows read ahead of the cursor; m_batchPos is the current
    // row's index in it.
    std::vector<Row> m_batch;
    std::size_t m_batchPos = 0;
    bool m_batchComplete = false; // no rows beyond the batch when it was read
    quint64 m_batchWrite = 0;     // the store's write count when it was read
    qint64 m_batchAfter = 0;      // the rows follow this row id
    quint64 m_batchFilter = 0;    // m_filterSerial when it was read
    bool m_batchValid = false;

    struct Condition
    {
        int column;
        QVariant value; // stored form
    };
    std::vector<Condition> m_filter;
    bool m_filtered = false;
    quint64 m_filterSerial = 0; // counts changes of the filter and its switch
};

// A table of the schema struct `Schema` (schema/*.h), its fields named by
// `Schema::Column`:
//
//   TableOf<schema::Messung> mess{store};
//   mess.field(schema::Messung::MID).setInteger(mid);
//   mess.setFilter({{schema::Messung::KndNr, kndnr}, {schema::Messung::ANr, anr}});
template <class Schema> class TableOf : public Table
{
public:
    using Column = typename Schema::Column;
    // One equality condition of setFilter() and selectWhere().
    struct Match
    {
        Column column;
        QVariant value;
    };

    explicit TableOf(TableStore& store)
        : Table(store, Schema::table)
    {}

    Field& field(Column column) { return fieldOfColumn(column); }
    const Field& field(Column column) const { return fieldOfColumn(column); }

    void setFilter(const QList<Match>& terms) { setFilterTerms(termsOf(terms)); }

    std::vector<QList<QVariant>> selectWhere(const QList<Match>& keys, const QList<Column>& columns)
    {
        QList<int> positions;
        positions.reserve(columns.size());
        for (Column c : columns)
            positions.append(c);
        return selectColumns(termsOf(keys), positions);
    }

private:
    static QList<FilterTerm> termsOf(const QList<Match>& terms)
    {
        QList<FilterTerm> out;
        out.reserve(terms.size());
        for (const Match& m : terms)
            out.append(FilterTerm{m.column, m.value});
        return out;
    }
};

} // namespace fluxport::acquisition::store
