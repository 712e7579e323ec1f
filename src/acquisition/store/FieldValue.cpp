#include "acquisition/store/FieldValue.h"

#include "acquisition/store/StoreError.h"
#include "common/Cp1252.h"
#include "common/Funcs.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace fluxport::acquisition::store::fieldvalue {
namespace {

QString nameOf(const FieldDef& def)
{
    return nameText(def.name);
}

[[noreturn]] void fail(const FieldDef& def, QStringView owner, const QString& reason)
{
    throw StoreError(QStringLiteral("%1, Feld %2: %3").arg(owner, nameOf(def), reason));
}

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

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Digits with an optional sign, nothing else.
std::optional<qint64> parseInteger(QStringView t)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size() || t.size() - i > 18)
        return std::nullopt;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        if (!isDigit(t[i]))
            return std::nullopt;
        v = v * 10 + (t[i].unicode() - u'0');
    }
    return negative ? -v : v;
}

// Digits with an optional sign and one decimal comma or point.
std::optional<double> parseFloat(QStringView t)
{
    QString s = t.toString();
    s.replace(u',', u'.');
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    int digits = 0;
    int points = 0;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i]))
            ++digits;
        else if (s[i] == u'.')
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> parseBoolean(QStringView t)
{
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1")
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0")
        return false;
    return std::nullopt;
}

int number(QStringView t, qsizetype pos, qsizetype len)
{
    int v = 0;
    for (qsizetype i = pos; i < pos + len; ++i)
        v = v * 10 + (t[i].unicode() - u'0');
    return v;
}

bool digitsAt(QStringView t, std::initializer_list<qsizetype> positions)
{
    for (qsizetype p : positions)
        if (!isDigit(t[p]))
            return false;
    return true;
}

// "DD.MM.YYYY", "DD.MM.YYYY hh:mm" or "DD.MM.YYYY hh:mm:ss".
std::optional<std::pair<QDate, QTime>> parseDisplayDate(QStringView t)
{
    if (t.size() != 10 && t.size() != 16 && t.size() != 19)
        return std::nullopt;
    if (t[2] != u'.' || t[5] != u'.' || !digitsAt(t, {0, 1, 3, 4, 6, 7, 8, 9}))
        return std::nullopt;
    const QDate date(number(t, 6, 4), number(t, 3, 2), number(t, 0, 2));
    QTime time(0, 0);
    if (t.size() >= 16) {
        if (t[10] != u' ' || t[13] != u':' || !digitsAt(t, {11, 12, 14, 15}))
            return std::nullopt;
        int seconds = 0;
        if (t.size() == 19) {
            if (t[16] != u':' || !digitsAt(t, {17, 18}))
                return std::nullopt;
            seconds = number(t, 17, 2);
        }
        time = QTime(number(t, 11, 2), number(t, 14, 2), seconds);
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return std::pair{date, time};
}

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

QString isoDate(QDate d)
{
    return QString::number(d.year()).rightJustified(4, u'0') + u'-' + twoDigits(d.month()) + u'-' +
           twoDigits(d.day());
}

QString isoDateTime(QDate d, QTime t)
{
    return isoDate(d) + u' ' + twoDigits(t.hour()) + u':' + twoDigits(t.minute()) + u':' +
           twoDigits(t.second()) + u'.' + QString::number(t.msec()).rightJustified(3, u'0');
}

// Stored "YYYY-MM-DD" or "YYYY-MM-DD hh:mm:ss.zzz"; anything else gives
// an invalid date.
std::pair<QDate, QTime> parseIso(QStringView s)
{
    if (s.size() < 10)
        return {};
    const QDate date(number(s, 0, 4), number(s, 5, 2), number(s, 8, 2));
    if (s.size() < 23)
        return {date, QTime(0, 0)};
    return {date, QTime(number(s, 11, 2), number(s, 14, 2), number(s, 17, 2), number(s, 20, 3))};
}

QString displayDate(QStringView iso)
{
    if (iso.size() < 10)
        return iso.toString();
    return iso.mid(8, 2) + u'.' + iso.mid(5, 2) + u'.' + iso.left(4);
}

QString displayDateTime(QStringView iso)
{
    if (iso.size() < 19)
        return displayDate(iso);
    QString text = displayDate(iso);
    // Exactly midnight shows the date alone.
    if (iso.mid(11) != u"00:00:00.000")
        text += u' ' + iso.mid(11, 8);
    return text;
}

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
        return QVariant(qlonglong(value != 0 ? 1 : 0));
    case FieldType::Float:
        return QVariant(double(value));
    case FieldType::Text:
    case FieldType::Memo:
        return fromText(def, QString::number(value), owner);
    case FieldType::DateTime:
    case FieldType::Date:
        break;
    }
    notConvertible(def, owner, QStringLiteral("Die Zahl %1").arg(value));
}

QVariant fromFloat(const FieldDef& def, double value, QStringView owner)
{
    if (!std::isfinite(value))
        fail(def, owner, QStringLiteral("Der Wert ist keine endliche Zahl."));
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt: {
        const double r = std::round(value);
        if (std::fabs(r) > 9.0e15)
            return fromInteger(def,
                               r < 0 ? std::numeric_limits<qint64>::min()
                                     : std::numeric_limits<qint64>::max(),
                               owner);
        return fromInteger(def, static_cast<qint64>(r), owner);
    }
    case FieldType::Boolean:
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
        return QVariant(nonNull(cp1252Form(value).left(def.size > 0 ? def.size : DefaultTextSize)));
    case FieldType::Memo:
        return QVariant(nonNull(cp1252Form(value)));
    default:
        break;
    }
    const QString t = blankTrimmed(value);
    if (t.isEmpty())
        return {};
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
        if (const auto v = parseInteger(t))
            return fromInteger(def, *v, owner);
        break;
    case FieldType::Float:
        if (const auto v = parseFloat(t))
            return QVariant(*v);
        break;
    case FieldType::Boolean:
        if (const auto v = parseBoolean(t))
            return fromBoolean(def, *v, owner);
        break;
    case FieldType::DateTime:
    case FieldType::Date:
        if (const auto v = parseDisplayDate(t))
            return fromDateTime(def, v->first, v->second, owner);
        break;
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    notConvertible(def, owner, QStringLiteral("Der Text \"%1\"").arg(value));
}

QVariant fromDateTime(const FieldDef& def, QDate date, QTime time, QStringView owner)
{
    switch (def.type) {
    case FieldType::DateTime:
    case FieldType::Date:
    case FieldType::Text:
    case FieldType::Memo:
        break;
    default:
        notConvertible(def, owner, QStringLiteral("Ein Datum"));
    }
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        fail(def, owner, QStringLiteral("Das Datum ist ungültig."));
    if (def.type != FieldType::Date && !time.isValid())
        fail(def, owner, QStringLiteral("Die Uhrzeit ist ungültig."));
    switch (def.type) {
    case FieldType::DateTime:
        return QVariant(isoDateTime(date, time));
    case FieldType::Date:
        return QVariant(isoDate(date));
    default:
        return fromText(def, displayDateTime(isoDateTime(date, time)), owner);
    }
}

QVariant fromVariant(const FieldDef& def, const QVariant& value, QStringView owner)
{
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
        return fromDateTime(def, value.toDate(), QTime(0, 0), owner);
    default:
        break;
    }
    notConvertible(def, owner,
                   QStringLiteral("Ein Wert vom Typ %1").arg(QLatin1StringView(value.typeName())));
}

QString toText(const FieldDef& def, const QVariant& stored)
{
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
        return displayDateTime(storedString(stored));
    case FieldType::Date:
        return displayDate(storedString(stored));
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
        const double r = std::round(storedFloat(stored));
        if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
            fail(def, owner,
                 QStringLiteral("%1 passt nicht in eine Ganzzahl.").arg(toText(def, stored)));
        return static_cast<qint32>(r);
    }
    case FieldType::Text:
    case FieldType::Memo: {
        const QString t = blankTrimmed(storedString(stored));
        if (t.isEmpty())
            return 0;
        const auto v = parseInteger(t);
        if (!v || *v < std::numeric_limits<qint32>::min() ||
            *v > std::numeric_limits<qint32>::max())
            fail(def, owner, QStringLiteral("\"%1\" ist keine Ganzzahl.").arg(t));
        return static_cast<qint32>(*v);
    }
    case FieldType::DateTime:
    case FieldType::Date:
        break;
    }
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
        const auto v = parseFloat(t);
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
        const auto v = parseBoolean(t);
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
        const auto [date, time] = parseIso(storedString(stored));
        return QDateTime(date, time);
    }
    case FieldType::Text:
    case FieldType::Memo: {
        const QString t = blankTrimmed(storedString(stored));
        if (t.isEmpty())
            return {};
        const auto v = parseDisplayDate(t);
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
        const auto [date, time] = parseIso(storedString(stored));
        return QVariant(QDateTime(date, time));
    }
    case FieldType::Date:
        return QVariant(parseIso(storedString(stored)).first);
    }
    return {};
}

} // namespace fluxport::acquisition::store::fieldvalue
