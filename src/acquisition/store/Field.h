#pragma once
// One column of a table's current row. Every Table owns one Field per column
// (Table::field returns a reference that stays valid as long as the table),
// so callers may look a field up once and keep the reference; a look-up by
// name is cheap all the same (no allocation, no SQL).
//
// Reading gives the current row: the pending row in edit or insert mode, the
// row the cursor stands on in browse mode (after a walk passed the end, the
// last row). With no current row (no rows, table closed) every field is
// null. A null field reads as "" (text), 0 (numbers), false (Boolean) or an
// invalid QDateTime.
//
// Writing needs the table in edit or insert mode (Table::edit/append) and
// marks the pending row changed. Values are converted to the field's type:
//  - Text: the Windows-1252 form of the text (a character the code page
//    cannot hold becomes '?'), cut to the field's size without error; an
//    empty text (also a null QString) is stored as empty text, not as null.
//    Memo: the same without a size.
//  - Integer / SmallInt: 32-bit / 16-bit signed; a value outside the range
//    throws. Floats are rounded (halves away from zero).
//  - Boolean: from numbers != 0.
//  - DateTime: the wall-clock date and time of the QDateTime (its time spec
//    is ignored, milliseconds kept); Date keeps only the date.
//  - Float: 64-bit.
//  - Text into another type: decimal numbers ("12", "-3", "12,5" or "12.5"),
//    "True"/"False"/"1"/"0" (any case) for Boolean, "DD.MM.YYYY" with an
//    optional " hh:mm" or " hh:mm:ss" for dates; "" (after trimming blanks)
//    sets null. Anything else throws.
// A conversion the types do not allow (a date into a number, a text that is
// no number into an integer field, an invalid date) throws StoreError, read
// or write.
//
// Text form (asText, displayText), fixed formats independent of the locale:
// numbers in decimal, floats with a decimal comma, Booleans "True"/"False",
// date-time "DD.MM.YYYY hh:mm:ss" with the time left out when it is exactly
// midnight, date "DD.MM.YYYY".

#include "acquisition/store/FieldDef.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace fluxport::acquisition::store {

class Table;

class Field
{
public:
    QString name() const;
    FieldType type() const { return m_def->type; }
    // Characters a Text field holds; 0 for other types.
    int size() const { return m_def->size; }
    // 0-based position in the table.
    int column() const { return m_column; }

    bool isNull() const;
    // Null, as a field never set.
    void clear();

    void setText(const QString& value);
    void setInteger(qint32 value);
    void setBoolean(bool value);
    void setDateTime(const QDateTime& value);
    void setFloat(double value);
    // By the variant's type: integers, double, bool, QString, QDateTime,
    // QDate; a null variant sets null.
    void setValue(const QVariant& value);

    QString asText() const;
    qint32 asInteger() const;
    bool asBoolean() const;
    // Wall-clock fields with Qt::LocalTime. date() and time() give the stored
    // values exactly, also where the local zone skips that hour (isValid()
    // may be false there; compare date() and time()).
    QDateTime asDateTime() const;
    double asFloat() const;
    // Same as asText: the date-time form above for date fields.
    QString displayText() const;
    // Typed value: int for Integer/SmallInt, bool, double, QString,
    // QDateTime for DateTime, QDate for Date; a null variant when null.
    QVariant value() const;

private:
    friend class Table;
    Field(Table& table, int column, const FieldDef& def);

    Table* m_table;
    int m_column;
    const FieldDef* m_def;
};

} // namespace fluxport::acquisition::store
