#pragma once
// A query fixed at design time (QueryDef) over the tables of one store, read
// forward with a cursor: open, first, next, eof, column i as text or value.
// Columns read as the table fields they come from (Field.h: text forms and
// typed values, null as "" or a null variant).
//
// The query sees the rows the tables have stored (not a pending row). Its
// result is read when it is opened or moved to its first row, and read again
// there only when a table of the store has stored, changed or deleted rows
// since, so opening it once per exported measurement costs little.
//
// Errors: StoreError (SQL error, not open, a column outside the result).
// Ownership: refers to its TableStore, which must outlive it.

#include "acquisition/store/FieldDef.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

namespace fluxport::acquisition::store {

class TableStore;

class Query
{
public:
    Query(TableStore& store, const QueryDef& definition);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QString& name() const { return m_name; }
    // Runs the query and moves to its first row (no-op when open).
    void open();
    void close();
    bool isOpen() const { return m_open; }

    void first();
    void next();
    bool eof() const;

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    // Column `column` (0-based) of the current row; null ("" / null variant)
    // at the end.
    QString asText(int column) const;
    QVariant value(int column) const;

private:
    friend class TableStore;
    void storeClosing();
    void storeDetached();
    void requireOpen() const;
    const QVariant& stored(int column) const;
    void readResult();

    TableStore* m_store;
    const QueryDef* m_def;
    QString m_name;
    QString m_errorPrefix; // "Abfrage <name>"
    std::vector<FieldDef> m_columns;
    bool m_open = false;
    std::vector<QList<QVariant>> m_rows;
    quint64 m_readAtWrite = 0;
    bool m_haveResult = false;
    std::size_t m_pos = 0;
};

// A query of the schema struct `Schema` (schema/*.h), its columns named by
// `Schema::Column`.
template <class Schema> class QueryOf : public Query
{
public:
    using Column = typename Schema::Column;
    explicit QueryOf(TableStore& store)
        : Query(store, Schema::query)
    {}
    QString asText(Column column) const { return Query::asText(column); }
    QVariant value(Column column) const { return Query::value(column); }
};

} // namespace fluxport::acquisition::store
