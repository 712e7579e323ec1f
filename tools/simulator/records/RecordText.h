#pragma once
// Building blocks of the instrument's fixed-column records: a blank record
// filled field by field at 1-based positions, the number format of the
// fields, and the field tables every record kind describes itself with.
//
// Number fields hold the value multiplied by the field's factor, rounded to
// an integer (halves away from zero), zero-filled to the field width; a
// negative value has its '-' in front of the zeros ("-012" for -1.2 with
// factor 10 in four characters). A missing value is all dashes. A value that
// does not fit is written as '*' characters and reported.

#include "common/Funcs.h"
#include "simulator/Profile.h"

#include <QString>
#include <QStringList>

#include <span>

namespace fluxport::sim {

// What an absent value leaves in its field.
enum class WhenAbsent { dashes, blank };

// One number or yes/no field of a record: the value name the PC gives it, the
// 1-based position and width in the body (or extension record), the factor
// the decoder divides by.
struct ValueField
{
    const char16_t* name;
    int pos;
    int width;
    double factor;
    WhenAbsent absent = WhenAbsent::dashes;
};

// A text member of T written as one fixed-width field, for records that are
// runs of such fields (customer parts, testers).
template <typename T> struct TextField
{
    QString T::*member;
    const char16_t* what;
    int width;
};

// Collects what could not be encoded, prefixed with where it happened.
class EncodeErrors
{
public:
    explicit EncodeErrors(QStringList& sink, QString where = {});
    void add(const QString& message);
    EncodeErrors within(const QString& where) const;

private:
    QStringList* m_sink;
    QString m_where;
};

class RecordText
{
public:
    explicit RecordText(int length);
    // Places `text` at 1-based `pos`; whatever reaches beyond the record's
    // length is not written (reported as an encoder fault).
    void put(int pos, const QString& text, EncodeErrors& errors);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The field text of `value` scaled by `factor` in `width` characters;
// std::nullopt when it does not fit.
std::optional<QString> scaledField(double value, double factor, int width);
// `value` zero-filled to `width` digits; std::nullopt when negative or too wide.
std::optional<QString> digitsField(int value, int width);

// Writes one field from `value` (absent: `field.absent`).
void putValue(RecordText& record, const ValueField& field, const FieldValue* value,
              EncodeErrors& errors);
// Writes every field of `table` from `values` and reports names in `values`
// that the table does not know.
void putValues(RecordText& record, std::span<const ValueField> table, const ValueMap& values,
               EncodeErrors& errors);
// Writes `text` left-aligned in `width` characters at `pos`; longer text is
// reported.
void putText(RecordText& record, int pos, int width, const QString& text, EncodeErrors& errors,
             const QString& what);
// Writes `value` zero-filled in `width` digits at `pos`.
void putDigits(RecordText& record, int pos, int width, int value, EncodeErrors& errors,
               const QString& what);

// The fields of `value` one after the other, each filled with blanks to its
// width; a longer text is reported and cut.
template <typename T, std::size_t N>
QString fixedFields(const T& value, const TextField<T> (&fields)[N], EncodeErrors& errors)
{
    QString out;
    for (const TextField<T>& field : fields) {
        const QString& text = value.*(field.member);
        if (text.size() > field.width)
            errors.add(QStringLiteral("%1 is longer than %2 characters")
                           .arg(QStringView(field.what))
                           .arg(field.width));
        out += common::SFix(text, field.width);
    }
    return out;
}

} // namespace fluxport::sim
