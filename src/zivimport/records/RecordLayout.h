#pragma once
// The frame of the customer-memory records the send writes into the
// instrument ("W303" + record). A record is an optional type tag followed by
// fixed-width fields; every field is its text brought to exactly its width
// (filled with blanks on the right or cut, common::SFix). The widths mirror
// the layouts the fetch reads back, so what is written comes back field by
// field.
//
// Field values are scratch-table texts. Before a value is laid out, every
// character that would leave the PC as a control byte (the line sends the
// low 8 bits of each character) becomes a blank: a carriage return inside a
// name would otherwise end the command line early and hand the rest of the
// record to the instrument as a command of its own.
//
// Pure functions: no link, no store.

#include <QString>

#include <array>
#include <cstddef>

namespace fluxport::zivimport::records {

// The command that writes one record into the customer memory.
inline constexpr char16_t kWriteRecordCommand[] = u"W303";

// One field of a record: the scratch-table column it comes from, where the
// value sits in the row record, and its width in characters.
template <class Row> struct RecordField
{
    typename Row::Schema::Column column;
    QString Row::*value;
    int width;
};

template <class Row, std::size_t N> struct RecordLayout
{
    std::u16string_view tag;
    std::array<RecordField<Row>, N> fields;
};

template <class Row, std::size_t N> constexpr int recordLength(const RecordLayout<Row, N>& layout)
{
    int length = static_cast<int>(layout.tag.size());
    for (const RecordField<Row>& field : layout.fields)
        length += field.width;
    return length;
}

// `text` with every character whose low 8 bits are below 0x20 replaced by
// a blank; everything else unchanged, same length.
QString wireSafe(const QString& text);

// wireSafe(text) brought to exactly `width` characters.
QString fixedField(const QString& text, int width);

// The tag, then every field of `row` in layout order.
template <class Row, std::size_t N>
QString layOut(const RecordLayout<Row, N>& layout, const Row& row)
{
    QString record;
    record.reserve(recordLength(layout));
    record += QStringView(layout.tag.data(), static_cast<qsizetype>(layout.tag.size()));
    for (const RecordField<Row>& field : layout.fields)
        record += fixedField(row.*field.value, field.width);
    return record;
}

// "W303" followed by the record.
QString writeRecordCommand(const QString& record);

} // namespace fluxport::zivimport::records
