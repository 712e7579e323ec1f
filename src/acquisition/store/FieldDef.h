#pragma once
// The building blocks of the scratch tables' schema: field types, field and
// index definitions and table definitions, all constexpr. Table and field
// names are plain ASCII; they are the only names that ever reach SQL text.
//
// Every table of the schema is a struct with an enumeration `Column` of its
// fields in table order, the field list `fields` (each entry naming its
// enumerator beside its SQL name), its `indexes` and its `table`; code names
// a field by its enumerator (schema::Messung::MID), so a misspelt field does
// not build. wellFormed() checks at compile time that the list and the
// enumeration agree.

#include <span>
#include <string_view>

namespace fluxport::acquisition::store {

enum class FieldType {
    Integer,  // 32-bit signed
    SmallInt, // 16-bit signed
    Text,     // at most `size` characters, held in their Windows-1252 form
    Memo,     // text of any length, Windows-1252 form
    DateTime, // calendar date and wall-clock time (milliseconds kept)
    Date,     // calendar date
    Boolean,
    Float, // 64-bit floating point
};

struct FieldDef
{
    int column; // the field's enumerator: its 0-based position
    std::string_view name;
    FieldType type;
    int size = 0; // characters; Text only
};

// An index over one or two fields (by column), for the equality filters the
// export walks with. Field order counts (the first field leads).
struct IndexDef
{
    int first;
    int second = -1;
};

struct TableDef
{
    std::string_view name;
    std::span<const FieldDef> fields;
    std::span<const IndexDef> indexes = {};
};

// Text fields are 20 characters where the schema gives no size.
inline constexpr int DefaultTextSize = 20;

// True when the fields stand in the order of their enumerators, `last` is the
// last of them, and every index names fields of the table.
constexpr bool wellFormed(const TableDef& table, int last)
{
    if (table.fields.size() != static_cast<std::size_t>(last) + 1)
        return false;
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        if (table.fields[i].column != static_cast<int>(i))
            return false;
    const auto exists = [&table](int column) {
        return column >= 0 && static_cast<std::size_t>(column) < table.fields.size();
    };
    for (const IndexDef& index : table.indexes)
        if (!exists(index.first) || (index.second != -1 && !exists(index.second)))
            return false;
    return true;
}

// One result column of a predefined query: the table field it comes from
// fixes its type, and so how it reads as text or as a value.
struct QueryColumn
{
    const TableDef* table;
    int column;
};

// A query fixed at design time. `sql` names only tables and fields of the
// schema and takes no parameters.
struct QueryDef
{
    std::string_view name;
    std::string_view sql;
    std::span<const QueryColumn> columns;
};

// True when every column of `query` is a field of its table, in the order of
// the query's enumerators (`last` the last of them).
constexpr bool wellFormed(const QueryDef& query, int last)
{
    if (query.columns.size() != static_cast<std::size_t>(last) + 1)
        return false;
    for (const QueryColumn& c : query.columns)
        if (c.column < 0 || static_cast<std::size_t>(c.column) >= c.table->fields.size())
            return false;
    return true;
}

} // namespace fluxport::acquisition::store
