#pragma once
// One value of a record layout: where its field stands, how it is scaled and
// what it is called. Every record kind keeps its layout as a constexpr table
// of these, in the order the rows are written.

#include <QStringView>

#include <functional>
#include <span>

namespace fluxport::acquisition {

class MesswertWriter;

enum class FieldRow : quint8 {
    scaled, // AddMesswertx: field number / faktor with dez decimals, "---" when missing
    yesNo,  // AddMesswertJN: "JA"/"NEIN", no row when blank
    text,   // AddMesswertstr: the field's text
    custom, // written by the kind's own code (computed, conditional or looked-up rows)
};

struct FieldSpec
{
    qint16 nr;        // value number ("Nr")
    QStringView bez;  // value name ("Bezeichnung")
    int pos;          // 1-based first position; 0 where the row has no field of its own
    int len;          // width in characters
    double faktor;    // divisor of scaled rows
    int dez;          // decimals of scaled rows
    QStringView unit; // empty: no unit
    FieldRow row = FieldRow::scaled;
};

// Writes the rows of `table` from `record` in table order. Rows marked custom
// are handed to `custom` (which may write nothing), so a kind's special rows
// keep their place in the order.
void writeFields(const QString& record, std::span<const FieldSpec> table, MesswertWriter& w,
                 const std::function<void(const FieldSpec&)>& custom = {});

} // namespace fluxport::acquisition
