/*
 * Converts values between the types callers use and the stored forms, one FieldDef at a time. Each
 * from* function switches on the field type and often hands on to another. A number, Boolean or
 * date meant for a Text field becomes text and goes through fromText, and a parsed text goes back
 * to fromInteger, fromBoolean or fromDateTime, so each range check and size cut lives in one
 * place. The to* functions treat an invalid or null stored variant as null and throw through fail
 * for type pairs their switch does not allow.
 */
#include "acquisition/store/FieldValue.h"

#include "acquisition/store/StoreError.h"
#include "common/Cp1252.h"
#include "common/Funcs.h"
#include "common/StrictText.h"

#include <cmath>
#include <limits>

namespace fluxport::acquisition::store::fieldvalue {
namespace {

using common::displayDateOfIso;
using common::displayDateTimeOfIso;
using common::isoDateText;
using common::isoDateTimeText;
using common::parseDisplayDateTime;
using common::parseIsoDateTime;
using common::parseStrictBoolean;
using common::parseStrictDecimal;
using common::parseStrictInteger;

QString nameOf(const FieldDef& def)
{
    return nameText(def.name);
}

// Every StoreError text has the form "owner, Feld name: reason"; with a query as owner that reads
// "Abfrage <query>, Feld <field>: <reason>".
[[noreturn]] void fail(const FieldDef& def, QStringView owner, const QString& reason)
{
    throw StoreError(QStringLiteral("%1, Feld %2: %3").arg(owner, nameOf(def), reason));
}

// German field-type names for error texts, with Text and Memo sharing one; the return after the
// switch only serves an enumerator value outside the listed ones.
QString typeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return QStringLiteral("Ganzzahl");
    case FieldType::SmallInt:
        return QStringLiteral("kleine Ganzzahl");
    case FieldType::Text:
    case FieldType::Memo:
        return QStringLiteral("Text");
    case FieldType::DateTime:
        return QStringLiteral("Datum mit Uhrzeit");
    case FieldType::Date:
        return QStringLiteral("Datum");
    case FieldType::Boolean:
        return QStringLiteral("Wahrheitswert");
    case FieldType::Float:
        return QStringLiteral("Gleitkommazahl");
    }
    return {};
}

[[noreturn]] void notConvertible(const FieldDef& def, QStringView owner, const QString& what)
{
    fail(def, owner,
         QStringLiteral("%1 passt nicht zum Feldtyp %2.").arg(what, typeName(def.type)));
}

// Fifteen significant digits, so 0.1 reads as "0.1" instead of showing binary noise in its last
// digits; very large values come out in exponent form such as "1e+20", and the point is then
// replaced by common::DezKomma.
QString floatText(double v)
{
    QString s = QString::number(v, 'g', 15);
    s.replace(u'.', common::DezKomma);
    return s;
}

QString blankTrimmed(const QString& s)
{
    return common::LRTrim(s);
}

// Stored values are read per row and field; these skip QVariant's general
// conversion for the types the store itself puts there.
bool isNullStored(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QString storedString(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<QString>())
        return *static_cast<const QString*>(v.constData());
    return v.toString();
}

qint64 storedInteger(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<qlonglong>())
        return *static_cast<const qlonglong*>(v.constData());
    return v.toLongLong();
}

double storedFloat(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<double>())
        return *static_cast<const double*>(v.constData());
    return v.toDouble();
}

// The Windows-1252 form of a text; most texts hold only characters the code
// page keeps as they are, and are returned without a copy.
QString cp1252Form(const QString& s)
{
    // Code points below 0x80 and from 0xA0 to 0xFF are the same characters in Windows-1252, so
    // such text returns as it is; a single character from 0x80 to 0x9F or above 0xFF sends the
    // whole text through cp1252RoundTrip. "Grüße" stays untouched, "5 €" is converted.
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= 0x80 && u < 0xA0) || u > 0xFF)
            return common::cp1252RoundTrip(s);
    }
    return s;
}

} // namespace

QString nameText(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QVariant fromInteger(const FieldDef& def, qint64 value, QStringView owner)
{
    switch (def.type) {
    case FieldType::Integer:
        // Both integer types are stored as qlonglong and differ only in this range check, so 40000
        // goes into an Integer field but throws for a SmallInt one.
        if (value < std::numeric_limits<qint32>::min() ||
            value > std::numeric_limits<qint32>::max())
            fail(def, owner,
                 QStringLiteral("%1 liegt außerhalb von -2147483648 bis 2147483647.").arg(value));
        return QVariant(qlonglong(value));
    case FieldType::SmallInt:
        if (value < std::numeric_limits<qint16>::min() ||
            value > std::numeric_limits<qint16>::max())
            fail(def, owner, QStringLiteral("%1 liegt außerhalb von -32768 bis 32767.").arg(value));
        return QVariant(qlonglong(value));
    case FieldType::Boolean:
        // Any nonzero number becomes 1, so -5 stores as 1.
        return QVariant(qlonglong(value != 0 ? 1 : 0));
    case FieldType::Float:
        return QVariant(double(value));
    case FieldType::Text:
    case FieldType::Memo:
        // The decimal text passes through fromText and is cut like any text: 1234567 into a Text
        // field of size 4 stores "1234".
        return fromText(def, QString::number(value), owner);
    case FieldType::DateTime:
    case FieldType::Date:
        break;
    }
    notConvertible(def, owner, QStringLiteral("Die Zahl %1").arg(value));
}

QVariant fromFloat(const FieldDef& def, double value, QStringView owner)
{
    // Infinity and NaN are refused for every field type, Float and Text included.
    if (!std::isfinite(value))
        fail(def, owner, QStringLiteral("Der Wert ist keine endliche Zahl."));
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt: {
        // std::round takes halves away from zero: 2.5 gives 3, -2.5 gives -3.
        const double r = std::round(value);
        // Beyond 9e15 the rounded value is replaced by the qint64 limit of its sign. That limit
        // lies outside both integer ranges, so fromInteger throws its range error, and only
        // magnitudes up to 9e15 are ever cast to qint64.
        if (std::fabs(r) > 9.0e15)
            return fromInteger(def,
                               r < 0 ? std::numeric_limits<qint64>::min()
                                     : std::numeric_limits<qint64>::max(),
                               owner);
        return fromInteger(def, static_cast<qint64>(r), owner);
    }
    case FieldType::Boolean:
        // Any nonzero number, 0.5 included, stores as 1.
        return QVariant(qlonglong(value != 0 ? 1 : 0));
    case FieldType::Float:
        return QVariant(value);
    case FieldType::Text:
    case FieldType::Memo:
        return fromText(def, floatText(value), owner);
    case FieldType::DateTime:
    case FieldType::Date:
        break;
    }
    notConvertible(def, owner, QStringLiteral("Die Zahl %1").arg(floatText(value)));
}

QVariant fromBoolean(const FieldDef& def, bool value, QStringView owner)
{
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Boolean:
        return QVariant(qlonglong(value ? 1 : 0));
    case FieldType::Float:
        return QVariant(value ? 1.0 : 0.0);
    case FieldType::Text:
    case FieldType::Memo:
        return fromText(def, value ? QStringLiteral("True") : QStringLiteral("False"), owner);
    case FieldType::DateTime:
    case FieldType::Date:
        break;
    }
    notConvertible(def, owner, QStringLiteral("Ein Wahrheitswert"));
}

namespace {
QString nonNull(QString s)
{
    if (s.isNull())
        return QStringLiteral("");
    return s;
}
} // namespace

QVariant fromText(const FieldDef& def, const QString& value, QStringView owner)
{
    switch (def.type) {
    // A text that was set is stored as text, also when it is empty: only a
    // field never set stays null. (A null QString would bind as NULL.)
    case FieldType::Text:
        // The cut follows the Windows-1252 form; a size of 0 means DefaultTextSize, so 23
        // characters into a Text field without a size keep the first 20, while Memo keeps
        // everything.
        return QVariant(nonNull(cp1252Form(value).left(def.size > 0 ? def.size : DefaultTextSize)));
    case FieldType::Memo:
        return QVariant(nonNull(cp1252Form(value)));
    default:
        break;
    }
    // For every other type, blanks around the text are dropped first, and a text that is then
    // empty stores null instead of throwing: "  " into an Integer field clears it.
    const QString t = blankTrimmed(value);
    if (t.isEmpty())
        return {};
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
        // The parsed number still passes fromInteger's range check, so "40000" throws for a
        // SmallInt field.
        if (const auto v = parseStrictInteger(t))
            return fromInteger(def, *v, owner);
        break;
    case FieldType::Float:
        if (const auto v = parseStrictDecimal(t))
            return QVariant(*v);
        break;
    case FieldType::Boolean:
        if (const auto v = parseStrictBoolean(t))
            return fromBoolean(def, *v, owner);
        break;
    case FieldType::DateTime:
    case FieldType::Date:
        if (const auto v = parseDisplayDateTime(t))
            return fromDateTime(def, v->first, v->second, owner);
        break;
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    // The message quotes the text as given, before trimming.
    notConvertible(def, owner, QStringLiteral("Der Text \"%1\"").arg(value));
}

QVariant fromDateTime(const FieldDef& def, QDate date, QTime time, QStringView owner)
{
    // Only date and text types go on; numbers and Booleans throw here.
    switch (def.type) {
    case FieldType::DateTime:
    case FieldType::Date:
    case FieldType::Text:
    case FieldType::Memo:
        break;
    default:
        notConvertible(def, owner, QStringLiteral("Ein Datum"));
    }
    // The year must lie in 1..9999 to fit the four-digit year of the stored form.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        fail(def, owner, QStringLiteral("Das Datum ist ungültig."));
    // A Date field ignores the time, so an invalid QTime passes there; DateTime, Text and Memo
    // need a valid one.
    if (def.type != FieldType::Date && !time.isValid())
        fail(def, owner, QStringLiteral("Die Uhrzeit ist ungültig."));
    switch (def.type) {
    case FieldType::DateTime:
        return QVariant(isoDateTimeText(date, time));
    case FieldType::Date:
        return QVariant(isoDateText(date));
    default:
        // Text and Memo fields get the display form built from the ISO text, then cut to size by
        // fromText.
        return fromText(def, displayDateTimeOfIso(isoDateTimeText(date, time)), owner);
    }
}

QVariant fromVariant(const FieldDef& def, const QVariant& value, QStringView owner)
{
    // Null input stores null for any field type, before the type is looked at.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return fromBoolean(def, value.toBool(), owner);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return fromInteger(def, value.toLongLong(), owner);
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Unsigned values above the qint64 maximum are passed as that maximum, which Integer and
        // SmallInt fields reject; a Boolean field still gets 1 from it.
        const qulonglong v = value.toULongLong();
        return fromInteger(def,
                           v > qulonglong(std::numeric_limits<qint64>::max())
                               ? std::numeric_limits<qint64>::max()
                               : qint64(v),
                           owner);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return fromFloat(def, value.toDouble(), owner);
    case QMetaType::QString:
        return fromText(def, value.toString(), owner);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return fromDateTime(def, dt.date(), dt.time(), owner);
    }
    case QMetaType::QDate:
        // A QDate counts as that date at midnight.
        return fromDateTime(def, value.toDate(), QTime(0, 0), owner);
    default:
        break;
    }
    // Any other variant type, such as QByteArray, throws with the type's name.
    notConvertible(def, owner,
                   QStringLiteral("Ein Wert vom Typ %1").arg(QLatin1StringView(value.typeName())));
}

QString toText(const FieldDef& def, const QVariant& stored)
{
    // A null stored value reads as a null QString for every field type.
    if (isNullStored(stored))
        return {};
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
        return QString::number(storedInteger(stored));
    case FieldType::Boolean:
        return storedInteger(stored) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
        return floatText(storedFloat(stored));
    case FieldType::Text:
    case FieldType::Memo:
        return storedString(stored);
    case FieldType::DateTime:
        // Date fields keep ISO text and are turned into the display form on each read.
        return displayDateTimeOfIso(storedString(stored));
    case FieldType::Date:
        return displayDateOfIso(storedString(stored));
    }
    return {};
}

qint32 toInteger(const FieldDef& def, const QVariant& stored, QStringView owner)
{
    if (isNullStored(stored))
        return 0;
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Boolean:
        return static_cast<qint32>(storedInteger(stored));
    case FieldType::Float: {
        // The value is rounded with halves away from zero and must fit qint32 afterwards: 2.5
        // reads as 3, 3.0e9 throws.
        const double r = std::round(storedFloat(stored));
        if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
            fail(def, owner,
                 QStringLiteral("%1 passt nicht in eine Ganzzahl.").arg(toText(def, stored)));
        return static_cast<qint32>(r);
    }
    case FieldType::Text:
    case FieldType::Memo: {
        // Blank text reads as 0; text that is no integer or lies outside qint32 throws.
        const QString t = blankTrimmed(storedString(stored));
        if (t.isEmpty())
            return 0;
        const auto v = parseStrictInteger(t);
        if (!v || *v < std::numeric_limits<qint32>::min() ||
            *v > std::numeric_limits<qint32>::max())
            fail(def, owner, QStringLiteral("\"%1\" ist keine Ganzzahl.").arg(t));
        return static_cast<qint32>(*v);
    }
    case FieldType::DateTime:
    case FieldType::Date:
        break;
    }
    // Reached only for Date and DateTime fields.
    fail(def, owner, QStringLiteral("Ein Datum ist keine Zahl."));
}

double toFloat(const FieldDef& def, const QVariant& stored, QStringView owner)
{
    if (isNullStored(stored))
        return 0.0;
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Boolean:
        return static_cast<double>(storedInteger(stored));
    case FieldType::Float:
        return storedFloat(stored);
    case FieldType::Text:
    case FieldType::Memo: {
        const QString t = blankTrimmed(storedString(stored));
        if (t.isEmpty())
            return 0.0;
        const auto v = parseStrictDecimal(t);
        if (!v)
            fail(def, owner, QStringLiteral("\"%1\" ist keine Zahl.").arg(t));
        return *v;
    }
    case FieldType::DateTime:
    case FieldType::Date:
        break;
    }
    fail(def, owner, QStringLiteral("Ein Datum ist keine Zahl."));
}

bool toBoolean(const FieldDef& def, const QVariant& stored, QStringView owner)
{
    if (isNullStored(stored))
        return false;
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Boolean:
        return storedInteger(stored) != 0;
    case FieldType::Float:
        return storedFloat(stored) != 0.0;
    case FieldType::Text:
    case FieldType::Memo: {
        const QString t = blankTrimmed(storedString(stored));
        if (t.isEmpty())
            return false;
        const auto v = parseStrictBoolean(t);
        if (!v)
            fail(def, owner, QStringLiteral("\"%1\" ist kein Wahrheitswert.").arg(t));
        return *v;
    }
    case FieldType::DateTime:
    case FieldType::Date:
        break;
    }
    fail(def, owner, QStringLiteral("Ein Datum ist kein Wahrheitswert."));
}

QDateTime toDateTime(const FieldDef& def, const QVariant& stored, QStringView owner)
{
    if (isNullStored(stored))
        return {};
    switch (def.type) {
    case FieldType::DateTime:
    case FieldType::Date: {
        // Both date types are parsed from their ISO text into a QDateTime in local time.
        const auto [date, time] = parseIsoDateTime(storedString(stored));
        return QDateTime(date, time);
    }
    case FieldType::Text:
    case FieldType::Memo: {
        const QString t = blankTrimmed(storedString(stored));
        if (t.isEmpty())
            return {};
        // Text fields are read in the display format that fromText accepts for date fields.
        const auto v = parseDisplayDateTime(t);
        if (!v)
            fail(def, owner, QStringLiteral("\"%1\" ist kein Datum.").arg(t));
        return QDateTime(v->first, v->second);
    }
    default:
        break;
    }
    fail(def, owner, QStringLiteral("Eine Zahl ist kein Datum."));
}

QVariant toValue(const FieldDef& def, const QVariant& stored)
{
    if (isNullStored(stored))
        return {};
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
        return QVariant(static_cast<int>(storedInteger(stored)));
    case FieldType::Boolean:
        return QVariant(storedInteger(stored) != 0);
    case FieldType::Float:
        return QVariant(storedFloat(stored));
    case FieldType::Text:
    case FieldType::Memo:
        return QVariant(storedString(stored));
    case FieldType::DateTime: {
        const auto [date, time] = parseIsoDateTime(storedString(stored));
        return QVariant(QDateTime(date, time));
    }
    case FieldType::Date:
        // A Date field yields only the date part, as a QDate.
        return QVariant(parseIsoDateTime(storedString(stored)).first);
    }
    return {};
}

} // namespace fluxport::acquisition::store::fieldvalue
