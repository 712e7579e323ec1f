#pragma once
// The building blocks of the scratch tables' schema: field types, field and
// index definitions and table definitions, all constexpr. Table and field
// names are plain ASCII; they are the only names that ever reach SQL text.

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
    std::string_view name;
    FieldType type;
    int size = 0; // characters; Text only
};

// An index over one or two fields, for the equality filters the export walks
// with. Field order counts (the first field leads).
struct IndexDef
{
    std::string_view first;
    std::string_view second = {};
};

struct TableDef
{
    std::string_view name;
    std::span<const FieldDef> fields;
    std::span<const IndexDef> indexes = {};
};

// Text fields are 20 characters where the schema gives no size.
inline constexpr int DefaultTextSize = 20;

constexpr char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Field names match without regard to (ASCII) letter case.
constexpr bool sameFieldName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

// 0-based position of `name` in `table`, or -1.
constexpr int fieldIndex(const TableDef& table, std::string_view name)
{
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        if (sameFieldName(table.fields[i].name, name))
            return static_cast<int>(i);
    return -1;
}

// True when every index of `table` names fields of the table.
constexpr bool indexesExist(const TableDef& table)
{
    for (const IndexDef& index : table.indexes)
        if (fieldIndex(table, index.first) < 0 ||
            (!index.second.empty() && fieldIndex(table, index.second) < 0))
            return false;
    return true;
}

// One result column of a predefined query: the table field it comes from
// fixes its type, and so how it reads as text or as a value.
struct QueryColumn
{
    const TableDef* table;
    std::string_view field;
};

// A query fixed at design time. `sql` names only tables and fields of the
// schema and takes no parameters.
struct QueryDef
{
    std::string_view name;
    std::string_view sql;
    std::span<const QueryColumn> columns;
};

// True when every column of `query` names a field of its table.
constexpr bool columnsExist(const QueryDef& query)
{
    for (const QueryColumn& c : query.columns)
        if (fieldIndex(*c.table, c.field) < 0)
            return false;
    return true;
}

} // namespace fluxport::acquisition::store
