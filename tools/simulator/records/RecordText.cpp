/*
 * Implements error collection, fixed-width records and the field formatting that every encoder
 * uses. Text is placed at 1-based positions. Values that cannot be written are reported and the
 * field is filled with stars, so the record keeps its length and its columns.
 */
#include "simulator/records/RecordText.h"

#include <cmath>

namespace fluxport::sim {

// The sink is held by pointer, so it must outlive every EncodeErrors made from it, including those
// returned by within().
EncodeErrors::EncodeErrors(QStringList& sink, QString where)
    : m_sink(&sink)
    , m_where(std::move(where))
{}

void EncodeErrors::add(const QString& message)
{
    m_sink->append(m_where.isEmpty() ? message : m_where + QStringLiteral(": ") + message);
}

// Prefixes nest: "A" within "B" reports as "A, B: message", and all nested objects share one sink.
EncodeErrors EncodeErrors::within(const QString& where) const
{
    return EncodeErrors(*m_sink,
                        m_where.isEmpty() ? where : m_where + QStringLiteral(", ") + where);
}

RecordText::RecordText(int length)
    : m_text(length, u' ')
{}

void RecordText::put(int pos, const QString& text, EncodeErrors& errors)
{
    // The whole text is rejected, not cut. Three characters at position 199 of a 200-character
    // record need 201 and are refused.
    if (pos < 1 || pos - 1 + text.size() > m_text.size()) {
        errors.add(QStringLiteral("field at %1 (%2 characters) lies outside the record")
                       .arg(pos)
                       .arg(text.size()));
        return;
    }
    m_text.replace(pos - 1, text.size(), text);
}

std::optional<QString> scaledField(double value, double factor, int width)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The nudge keeps decimal halves such as 1.005 * 100 from rounding down
    // through their binary representation.
    const double scaled = std::round(value * factor * (1.0 + 1e-12));
    // This bound keeps the cast to qint64 in range.
    if (std::fabs(scaled) > 1e15)
        return std::nullopt;
    const qint64 n = static_cast<qint64>(scaled);
    const QString digits = QString::number(n < 0 ? -n : n);
    // The minus sign takes a column. With width 4, -1.2 × 10 gives "-012", while -999.9 needs
    // "-9999" and does not fit.
    const int room = n < 0 ? width - 1 : width;
    if (digits.size() > room)
        return std::nullopt;
    const QString filled = QString(room - digits.size(), u'0') + digits;
    return n < 0 ? u'-' + filled : filled;
}

std::optional<QString> digitsField(int value, int width)
{
    if (value < 0)
        return std::nullopt;
    const QString digits = QString::number(value);
    if (digits.size() > width)
        return std::nullopt;
    return QString(width - digits.size(), u'0') + digits;
}

void putValue(RecordText& record, const ValueField& field, const FieldValue* value,
              EncodeErrors& errors)
{
    const QString name = QString::fromUtf16(field.name);
    // A name absent from the map follows field.absent. A value that is present but missing is
    // always dashes.
    if (!value) {
        record.put(field.pos,
                   QString(field.width, field.absent == WhenAbsent::dashes ? u'-' : u' '), errors);
        return;
    }
    switch (value->type) {
    case FieldValue::Type::missing:
        record.put(field.pos, QString(field.width, u'-'), errors);
        return;
    case FieldValue::Type::flag:
        // A flag is zero-filled to width, so width 3 gives "001" or "000".
        record.put(field.pos, QString(field.width - 1, u'0') + (value->flag ? u'1' : u'0'), errors);
        return;
    case FieldValue::Type::text:
        if (value->text.size() > field.width) {
            errors.add(QStringLiteral("text of %1 is longer than its %2 characters")
                           .arg(name)
                           .arg(field.width));
            record.put(field.pos, QString(field.width, u'*'), errors);
            return;
        }
        // Text is right-aligned with blanks, unlike putText, which aligns to the left.
        record.put(field.pos, QString(field.width - value->text.size(), u' ') + value->text,
                   errors);
        return;
    case FieldValue::Type::number:
        if (const auto text = scaledField(value->number, field.factor, field.width)) {
            record.put(field.pos, *text, errors);
        } else {
            errors.add(QStringLiteral("%1 = %2 does not fit its %3 characters")
                           .arg(name)
                           .arg(value->number)
                           .arg(field.width));
            record.put(field.pos, QString(field.width, u'*'), errors);
        }
        return;
    }
}

// The first pass writes every field of the table, so absent names get their filling. The second
// pass reports the names the table lacks.
void putValues(RecordText& record, std::span<const ValueField> table, const ValueMap& values,
               EncodeErrors& errors)
{
    for (const ValueField& field : table) {
        const auto it = values.constFind(QString::fromUtf16(field.name));
        putValue(record, field, it == values.cend() ? nullptr : &it.value(), errors);
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        bool known = false;
        for (const ValueField& field : table)
            known = known || QStringView(field.name) == it.key();
        if (!known)
            errors.add(QStringLiteral("unknown value name \"%1\"").arg(it.key()));
    }
}

void putText(RecordText& record, int pos, int width, const QString& text, EncodeErrors& errors,
             const QString& what)
{
    if (text.size() > width)
        errors.add(QStringLiteral("%1 is longer than %2 characters").arg(what).arg(width));
    // The text is reported above, then cut to width here.
    record.put(pos, text.leftJustified(width, u' ', true), errors);
}

void putDigits(RecordText& record, int pos, int width, int value, EncodeErrors& errors,
               const QString& what)
{
    // A value that does not fit, or a negative one, is reported and shown as stars.
    if (const auto text = digitsField(value, width)) {
        record.put(pos, *text, errors);
    } else {
        errors.add(
            QStringLiteral("%1 = %2 does not fit %3 digits").arg(what).arg(value).arg(width));
        record.put(pos, QString(width, u'*'), errors);
    }
}

} // namespace fluxport::sim
