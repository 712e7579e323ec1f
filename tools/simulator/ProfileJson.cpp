/*
 * Converts between Profile values and JSON in both directions. Reading goes through one Reader
 * that keeps only the first "path: message" error and carries on with fallback values, so every
 * helper returns something usable and profileFromJson decides success once, at the end, through
 * Reader::ok. Text-only records (testers, fuels, customers, installations) are driven by
 * TextMember tables shared by readTexts and writeTexts. Measurements, codes and faults have
 * hand-written readers and writers, and the measurement writer leaves out fields whose value
 * equals the reader's fallback. loadProfile adds file access around profileFromJson, and
 * profileToJson turns profileToJsonObject into indented text.
 */
#include "simulator/ProfileJson.h"

#include "common/TbTools.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <initializer_list>

namespace fluxport::sim {

namespace {

// Profile files are small; anything bigger than this is not one.
constexpr qint64 kMaxProfileBytes = 256 * 1024 * 1024;

// Builds a QString from a null-terminated UTF-16 literal, so the u"..." key names used throughout
// can be passed to the QJson lookup and insert calls.
QString key(const char16_t* k)
{
    return QString::fromUtf16(k);
}

// Reads JSON values into the profile, keeping the first error and where it
// happened.
class Reader
{
public:
    // Stays empty until the first fail call. Readers go on after a failure and return fallbacks,
    // so later checks may fail again, but only the earliest message is kept here.
    QString error;

    // True while no failure has been recorded; profileFromJson and the `each` loop test this to
    // stop or reject the result.
    bool ok() const { return error.isEmpty(); }
    void fail(const QString& path, const QString& message)
    {
        // Later failures are dropped, so the reported path always points at the first problem met
        // in reading order.
        if (error.isEmpty())
            error = path + QStringLiteral(": ") + message;
    }

    // Every key of `o` is compared against the allowed list, and any key not in it fails with its
    // name. Only the first unknown key ends up in the message because of how fail keeps errors.
    void allowOnly(const QJsonObject& o, std::initializer_list<const char16_t*> keys,
                   const QString& path)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char16_t* k : keys)
                known = known || QStringView(k) == it.key();
            if (!known)
                fail(path, QStringLiteral("unknown key \"%1\"").arg(it.key()));
        }
    }

    // On a non-object this records the failure and still returns v.toObject(), which Qt gives as
    // an empty object. Later reads from it then find no keys and fall back to their defaults.
    QJsonObject object(const QJsonValue& v, const QString& path)
    {
        if (!v.isObject())
            fail(path, QStringLiteral("must be an object"));
        return v.toObject();
    }

    // A missing key is not an error and yields an empty list. A present non-list fails with the
    // key appended to the path, for example "profile.testers: must be a list", and toArray then
    // yields an empty array.
    QJsonArray array(const QJsonObject& o, const char16_t* k, const QString& path)
    {
        const QJsonValue v = o.value(key(k));
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(path + u'.' + key(k), QStringLiteral("must be a list"));
        return v.toArray();
    }

    // Absent keys give an empty QString without error; a present non-string fails and toString
    // then returns an empty text as well.
    QString text(const QJsonObject& o, const char16_t* k, const QString& path)
    {
        const QJsonValue v = o.value(key(k));
        if (v.isUndefined())
            return {};
        if (!v.isString())
            fail(path + u'.' + key(k), QStringLiteral("must be a text"));
        return v.toString();
    }

    // Separates "key absent" (nullopt) from "key present", even when the text is empty.
    // readMeasurement relies on this for raw and rawBody, whose presence alone changes which keys
    // are required.
    std::optional<QString> optionalText(const QJsonObject& o, const char16_t* k,
                                        const QString& path)
    {
        if (!o.contains(key(k)))
            return std::nullopt;
        return text(o, k, path);
    }

    int integer(const QJsonObject& o, const char16_t* k, const QString& path, int fallback)
    {
        const QJsonValue v = o.value(key(k));
        if (v.isUndefined())
            return fallback;
        const double d = v.toDouble(std::nan(""));
        if (!v.isDouble() || d != std::floor(d) || std::fabs(d) > 2e9) {
            fail(path + u'.' + key(k), QStringLiteral("must be a whole number"));
            return fallback;
        }
        // The 2e9 bound keeps the double inside int range, so this cast cannot overflow.
        return static_cast<int>(d);
    }

    bool boolean(const QJsonObject& o, const char16_t* k, const QString& path, bool fallback)
    {
        const QJsonValue v = o.value(key(k));
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            fail(path + u'.' + key(k), QStringLiteral("must be true or false"));
        // For a non-bool, toBool returns `fallback`, so a failed read still yields the caller's
        // default.
        return v.toBool(fallback);
    }

    QStringList texts(const QJsonObject& o, const char16_t* k, const QString& path)
    {
        QStringList out;
        const QJsonArray a = array(o, k, path);
        for (qsizetype i = 0; i < a.size(); ++i) {
            // A non-text element is reported with its index, for example
            // "measurements[0].comments[2]". It is still appended as an empty text, so the later
            // elements keep their positions.
            if (!a.at(i).isString())
                fail(QStringLiteral("%1.%2[%3]").arg(path, key(k)).arg(i),
                     QStringLiteral("must be a text"));
            out.append(a.at(i).toString());
        }
        return out;
    }
};

// --- identity, testers, fuels, customers ----------------------------------

Identity readIdentity(Reader& r, const QJsonObject& o, const QString& path)
{
    // The four identity fields are plain texts. Missing ones become empty, and no field is
    // required.
    r.allowOnly(o, {u"type", u"manufacturer", u"serialNumber", u"zivId"}, path);
    return {r.text(o, u"type", path), r.text(o, u"manufacturer", path),
            r.text(o, u"serialNumber", path), r.text(o, u"zivId", path)};
}

QJsonObject writeIdentity(const Identity& i)
{
    return {{key(u"type"), i.type},
            {key(u"manufacturer"), i.manufacturer},
            {key(u"serialNumber"), i.serialNumber},
            {key(u"zivId"), i.zivId}};
}

// Pairs a JSON key with a pointer to the QString member it fills, so one table drives both reading
// and writing of a record type.
template <typename T> struct TextMember
{
    const char16_t* name;
    QString T::*member;
};

constexpr TextMember<Tester> kTesterKeys[] = {
    {u"number", &Tester::number},     {u"name", &Tester::name}, {u"street", &Tester::street},
    {u"postcode", &Tester::postcode}, {u"city", &Tester::city}, {u"phone", &Tester::phone}};

constexpr TextMember<Fuel> kFuelKeys[] = {{u"name", &Fuel::name},
                                          {u"co2max", &Fuel::co2max},
                                          {u"a2", &Fuel::a2},
                                          {u"b", &Fuel::b},
                                          {u"o2ref", &Fuel::o2ref},
                                          {u"vAirDry", &Fuel::vAirDry},
                                          {u"vFlueWet", &Fuel::vFlueWet},
                                          {u"hu", &Fuel::hu},
                                          {u"flag", &Fuel::flag}};

constexpr TextMember<Customer> kCustomerKeys[] = {
    {u"number", &Customer::number},     {u"name", &Customer::name}, {u"street", &Customer::street},
    {u"postcode", &Customer::postcode}, {u"city", &Customer::city}, {u"phone", &Customer::phone}};

constexpr TextMember<Installation> kInstallationKeys[] = {
    {u"number", &Installation::number},
    {u"name", &Installation::name},
    {u"street", &Installation::street},
    {u"postcode", &Installation::postcode},
    {u"city", &Installation::city},
    {u"location", &Installation::location},
    {u"boilerMaker", &Installation::boilerMaker},
    {u"boilerTypeYear", &Installation::boilerTypeYear},
    {u"boilerPower", &Installation::boilerPower},
    {u"burnerMaker", &Installation::burnerMaker},
    {u"burnerTypeYear", &Installation::burnerTypeYear},
    {u"burnerDesign", &Installation::burnerDesign},
    {u"fuel", &Installation::fuel},
    {u"kind", &Installation::kind}};

// Checks the keys of `o` against the table plus `more`, then reads every table key as text, so
// absent keys give empty members. Keys in `more` only pass the check; the caller reads them
// itself, as the customers reader does with installations.
template <typename T, std::size_t N>
T readTexts(Reader& r, const QJsonObject& o, const TextMember<T> (&keys)[N], const QString& path,
            std::initializer_list<const char16_t*> more = {})
{
    T out{};
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const auto& k : keys)
            known = known || QStringView(k.name) == it.key();
        for (const char16_t* k : more)
            known = known || QStringView(k) == it.key();
        if (!known)
            r.fail(path, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }
    for (const auto& k : keys)
        out.*(k.member) = r.text(o, k.name, path);
    return out;
}

// Unlike writeMeasurement, every table key is written, even when its text is empty, so these
// records always list all their fields.
template <typename T, std::size_t N>
QJsonObject writeTexts(const T& value, const TextMember<T> (&keys)[N])
{
    QJsonObject o;
    for (const auto& k : keys)
        o.insert(key(k.name), value.*(k.member));
    return o;
}

// --- values ---------------------------------------------------------------

FieldValue readValue(Reader& r, const QJsonValue& v, const QString& path)
{
    // JSON null maps to a missing value. Arrays, objects and undefined fall to the default branch,
    // which fails and returns a default-built FieldValue.
    switch (v.type()) {
    case QJsonValue::Null:
        return FieldValue::missingValue();
    case QJsonValue::Bool:
        return FieldValue::ofFlag(v.toBool());
    case QJsonValue::Double:
        return FieldValue::ofNumber(v.toDouble());
    case QJsonValue::String:
        return FieldValue::ofText(v.toString());
    default:
        r.fail(path, QStringLiteral("must be a number, true/false, a text or null"));
        return {};
    }
}

QJsonValue writeValue(const FieldValue& v)
{
    switch (v.type) {
    case FieldValue::Type::missing:
        // Missing values go back out as JSON null, matching readValue, so a missing entry survives
        // a write and read cycle.
        return QJsonValue::Null;
    case FieldValue::Type::flag:
        return v.flag;
    case FieldValue::Type::number:
        return v.number;
    case FieldValue::Type::text:
        return v.text;
    }
    // Reached only when `v.type` holds none of the four listed enumerators.
    return QJsonValue::Null;
}

// Value names are not checked against any list: each key is copied as it stands, and only its
// value's type is validated.
ValueMap readValues(Reader& r, const QJsonValue& v, const QString& path)
{
    ValueMap out;
    const QJsonObject o = r.object(v, path);
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), readValue(r, it.value(), path + u'.' + it.key()));
    return out;
}

QJsonObject writeValues(const ValueMap& values)
{
    QJsonObject o;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        o.insert(it.key(), writeValue(it.value()));
    return o;
}

// --- measurements ---------------------------------------------------------

std::optional<Stamp> parseStamp(const QString& s)
{
    // YYYY-MM-DDTHH:MM
    if (s.size() != 16 || s.at(4) != u'-' || s.at(7) != u'-' || s.at(10) != u'T' ||
        s.at(13) != u':')
        return std::nullopt;
    // Reads a fixed-width slice as a decimal int. For "2024-02-29T23:59", the slices at 0/4, 5/2,
    // 8/2, 11/2 and 14/2 give 2024, 2, 29, 23 and 59.
    auto number = [&](int from, int len, int* out) {
        bool ok = false;
        *out = QStringView(s).mid(from, len).toInt(&ok);
        return ok;
    };
    Stamp t;
    if (!number(0, 4, &t.year) || !number(5, 2, &t.month) || !number(8, 2, &t.day) ||
        !number(11, 2, &t.hour) || !number(14, 2, &t.minute))
        return std::nullopt;
    // QDate rejects impossible days such as "2023-02-29T10:00", while "2024-02-29T10:00" passes.
    // The year must lie in 2000 to 2099, which keeps formatStamp's four-digit output exact.
    if (t.year < 2000 || t.year > 2099 || !QDate(t.year, t.month, t.day).isValid() || t.hour < 0 ||
        t.hour > 23 || t.minute < 0 || t.minute > 59)
        return std::nullopt;
    return t;
}

QString formatStamp(const Stamp& t)
{
    // Zero-pads every field, so year 2005, month 3, day 7, 9:05 becomes "2005-03-07T09:05", the
    // form parseStamp accepts.
    return QStringLiteral("%1-%2-%3T%4:%5")
        .arg(t.year, 4, 10, QLatin1Char('0'))
        .arg(t.month, 2, 10, QLatin1Char('0'))
        .arg(t.day, 2, 10, QLatin1Char('0'))
        .arg(t.hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'));
}

Extension readExtension(Reader& r, const QJsonValue& v, const QString& path)
{
    Extension out;
    const QJsonObject o = r.object(v, path);
    // Each of the three sections is set only when its key is present, so an absent section stays
    // an empty optional and writeExtension leaves it out again.
    r.allowOnly(o, {u"annularGap", u"co", u"visualCheck"}, path);
    if (o.contains(key(u"annularGap")))
        out.annularGap = readValues(r, o.value(key(u"annularGap")), path + u".annularGap");
    if (o.contains(key(u"co")))
        out.co = readValues(r, o.value(key(u"co")), path + u".co");
    if (o.contains(key(u"visualCheck"))) {
        const QString p = path + u".visualCheck";
        const QJsonObject visual = r.object(o.value(key(u"visualCheck")), p);
        r.allowOnly(visual, {u"rating", u"comment"}, p);
        // A visualCheck without "rating" counts as rated true; a missing comment becomes an empty
        // text.
        out.visualCheck =
            VisualCheck{r.boolean(visual, u"rating", p, true), r.text(visual, u"comment", p)};
    }
    return out;
}

QJsonObject writeExtension(const Extension& e)
{
    QJsonObject o;
    if (e.annularGap)
        o.insert(key(u"annularGap"), writeValues(*e.annularGap));
    if (e.co)
        o.insert(key(u"co"), writeValues(*e.co));
    if (e.visualCheck)
        o.insert(key(u"visualCheck"), QJsonObject{{key(u"rating"), e.visualCheck->rating},
                                                  {key(u"comment"), e.visualCheck->comment}});
    return o;
}

Measurement readMeasurement(Reader& r, const QJsonObject& o, const QString& path)
{
    r.allowOnly(o, {u"kind",           u"dateTime",  u"customer",  u"tester",   u"fuel",
                    u"version",        u"averaging", u"massMode",  u"variant",  u"pressureUnit",
                    u"solidFuel",      u"moisture",  u"rating",    u"comments", u"pressures",
                    u"extensionCount", u"values",    u"extension", u"raw",      u"rawBody",
                    u"rawExtensions"},
                path);
    Measurement m;
    // raw and rawBody are read first because their presence relaxes the "kind" and "dateTime"
    // requirements checked just below.
    m.raw = r.optionalText(o, u"raw", path);
    m.rawBody = r.optionalText(o, u"rawBody", path);
    m.rawExtensions = r.texts(o, u"rawExtensions", path);
    // "kind" may be left out only when "raw" is given. Without it the value falls back to 0 and an
    // error is recorded.
    if (!m.raw && !o.contains(key(u"kind")))
        r.fail(path, QStringLiteral("\"kind\" is missing"));
    m.kind = r.integer(o, u"kind", path, 0);
    // With "raw" or "rawBody" present, a missing "dateTime" is allowed and m.time keeps its
    // default.
    if (o.contains(key(u"dateTime"))) {
        const QString text = r.text(o, u"dateTime", path);
        if (const auto t = parseStamp(text))
            m.time = *t;
        else
            r.fail(path + u".dateTime",
                   QStringLiteral("\"%1\" is no date and time YYYY-MM-DDTHH:MM from 2000 to 2099")
                       .arg(text));
    } else if (!m.raw && !m.rawBody) {
        r.fail(path, QStringLiteral("\"dateTime\" is missing"));
    }
    m.customer = r.integer(o, u"customer", path, 0);
    m.tester = r.integer(o, u"tester", path, 0);
    m.fuel = r.integer(o, u"fuel", path, 0);
    // "version" falls back to 1, and writeMeasurement omits it exactly when it is 1, so the
    // default never appears in written files.
    m.version = r.integer(o, u"version", path, 1);
    m.averaging = r.text(o, u"averaging", path);
    m.massMode = r.text(o, u"massMode", path);
    m.variant = r.text(o, u"variant", path);
    m.pressureUnit = r.text(o, u"pressureUnit", path);
    m.solidFuel = r.text(o, u"solidFuel", path);
    m.moisture = r.text(o, u"moisture", path);
    // "rating" stays an empty optional when absent, which lets the writer tell "not given" apart
    // from false.
    if (o.contains(key(u"rating")))
        m.rating = r.boolean(o, u"rating", path, false);
    m.comments = r.texts(o, u"comments", path);
    const QJsonArray pressures = r.array(o, u"pressures", path);
    for (qsizetype i = 0; i < pressures.size(); ++i) {
        const QJsonValue p = pressures.at(i);
        // A null entry is kept as an empty slot, so pressure positions are preserved. A wrongly
        // typed entry fails and is not appended.
        if (p.isNull())
            m.pressures.append(std::nullopt);
        else if (p.isDouble())
            m.pressures.append(p.toDouble());
        else
            r.fail(QStringLiteral("%1.pressures[%2]").arg(path).arg(i),
                   QStringLiteral("must be a number or null"));
    }
    // -1 stands for "not given": the writer emits extensionCount only when it is zero or more.
    m.extensionCount = r.integer(o, u"extensionCount", path, -1);
    if (o.contains(key(u"values")))
        m.values = readValues(r, o.value(key(u"values")), path + u".values");
    if (o.contains(key(u"extension")))
        m.extension = readExtension(r, o.value(key(u"extension")), path + u".extension");
    return m;
}

QJsonObject writeMeasurement(const Measurement& m)
{
    QJsonObject o;
    auto textIf = [&](const char16_t* k, const QString& v) {
        if (!v.isEmpty())
            o.insert(key(k), v);
    };
    auto texts = [](const QStringList& list) {
        QJsonArray a;
        for (const QString& s : list)
            a.append(s);
        return a;
    };
    // A raw measurement writes only "raw" and, if any, "rawExtensions"; none of the parsed fields
    // below are emitted for it.
    if (m.raw) {
        o.insert(key(u"raw"), *m.raw);
        if (!m.rawExtensions.isEmpty())
            o.insert(key(u"rawExtensions"), texts(m.rawExtensions));
        return o;
    }
    o.insert(key(u"kind"), m.kind);
    // kind and dateTime are written unconditionally, because the reader requires them for every
    // measurement without "raw".
    o.insert(key(u"dateTime"), formatStamp(m.time));
    // The integer fields are left out at the reader's fallbacks (0, and 1 for version), so default
    // values never appear in written files.
    if (m.customer != 0)
        o.insert(key(u"customer"), m.customer);
    if (m.tester != 0)
        o.insert(key(u"tester"), m.tester);
    if (m.fuel != 0)
        o.insert(key(u"fuel"), m.fuel);
    if (m.version != 1)
        o.insert(key(u"version"), m.version);
    // Empty texts are left out, and an absent key reads back as an empty text, so round trips keep
    // the same content.
    textIf(u"averaging", m.averaging);
    textIf(u"massMode", m.massMode);
    textIf(u"variant", m.variant);
    textIf(u"pressureUnit", m.pressureUnit);
    textIf(u"solidFuel", m.solidFuel);
    textIf(u"moisture", m.moisture);
    if (m.rating)
        o.insert(key(u"rating"), *m.rating);
    if (!m.comments.isEmpty())
        o.insert(key(u"comments"), texts(m.comments));
    if (!m.pressures.isEmpty()) {
        QJsonArray a;
        for (const auto& p : m.pressures)
            a.append(p ? QJsonValue(*p) : QJsonValue(QJsonValue::Null));
        o.insert(key(u"pressures"), a);
    }
    if (m.extensionCount >= 0)
        o.insert(key(u"extensionCount"), m.extensionCount);
    if (!m.values.isEmpty())
        o.insert(key(u"values"), writeValues(m.values));
    if (!m.extension.isEmpty())
        o.insert(key(u"extension"), writeExtension(m.extension));
    if (m.rawBody)
        o.insert(key(u"rawBody"), *m.rawBody);
    if (!m.rawExtensions.isEmpty())
        o.insert(key(u"rawExtensions"), texts(m.rawExtensions));
    return o;
}

// --- codes and faults -----------------------------------------------------

QString readCode(Reader& r, const QJsonObject& o, const char16_t* k, int digits,
                 const QString& fallback, const QString& path)
{
    // An absent key keeps `fallback`, which profileFromJson passes as the profile's current code.
    if (!o.contains(key(k)))
        return fallback;
    const QString code = r.text(o, k, path);
    // The code must have exactly `digits` characters and be unchanged by common::ExtractNumbers.
    // For example, "1234" as a three-digit service code fails the length test. The text is
    // returned even on failure; the recorded error carries the outcome.
    const bool ok = code.size() == digits && common::ExtractNumbers(code) == code;
    if (!ok)
        r.fail(path + u'.' + key(k), QStringLiteral("must be %1 digits").arg(digits));
    return code;
}

Faults readFaults(Reader& r, const QJsonObject& o, const QString& path)
{
    r.allowOnly(
        o, {u"silent", u"delay", u"split", u"garble", u"truncate", u"hangUp", u"dropAnswer"}, path);
    Faults f;
    // Reads one fault section as an object and checks its keys. It is only called after a contains
    // check, so an absent section is never reported as "must be an object".
    auto sub = [&](const char16_t* k, std::initializer_list<const char16_t*> keys) {
        const QJsonObject s = r.object(o.value(key(k)), path + u'.' + key(k));
        r.allowOnly(s, keys, path + u'.' + key(k));
        return s;
    };
    if (o.contains(key(u"silent"))) {
        const QString p = path + u".silent";
        const QJsonObject s = sub(u"silent", {u"on", u"fromCommand"});
        // Each section gets its own fields, and numeric fields fall back to 0 when omitted.
        f.silent = {r.texts(s, u"on", p), r.integer(s, u"fromCommand", p, 0)};
    }
    if (o.contains(key(u"delay"))) {
        const QString p = path + u".delay";
        const QJsonObject s = sub(u"delay", {u"ms", u"on"});
        f.delay = {r.integer(s, u"ms", p, 0), r.texts(s, u"on", p)};
    }
    if (o.contains(key(u"split"))) {
        const QString p = path + u".split";
        const QJsonObject s = sub(u"split", {u"pieceBytes", u"pauseMs", u"on"});
        f.split = {r.integer(s, u"pieceBytes", p, 0), r.integer(s, u"pauseMs", p, 0),
                   r.texts(s, u"on", p)};
    }
    if (o.contains(key(u"garble"))) {
        const QString p = path + u".garble";
        const QJsonObject s = sub(u"garble", {u"seed", u"bytes", u"on"});
        // The presence of the section alone sets the first member to true, so even an empty
        // "garble" object is recorded. Seed and bytes then fall back to 1 rather than 0.
        f.garble = {true, static_cast<quint32>(r.integer(s, u"seed", p, 1)),
                    r.integer(s, u"bytes", p, 1), r.texts(s, u"on", p)};
    }
    if (o.contains(key(u"truncate"))) {
        const QString p = path + u".truncate";
        const QJsonObject s = sub(u"truncate", {u"keepBytes", u"on"});
        f.truncate = {r.integer(s, u"keepBytes", p, 0), r.texts(s, u"on", p)};
    }
    if (o.contains(key(u"hangUp"))) {
        const QString p = path + u".hangUp";
        const QJsonObject s = sub(u"hangUp", {u"afterCommand", u"returnAfterMs"});
        f.hangUp = {r.integer(s, u"afterCommand", p, 0), r.integer(s, u"returnAfterMs", p, 0)};
    }
    if (o.contains(key(u"dropAnswer"))) {
        const QString p = path + u".dropAnswer";
        const QJsonObject s = sub(u"dropAnswer", {u"atCommand"});
        f.drop = {r.integer(s, u"atCommand", p, 0)};
    }
    return f;
}

// Converts a list of texts into a JSON array of strings, for the "on" lists written by
// faultsToJson.
QJsonArray textArray(const QStringList& list)
{
    QJsonArray a;
    for (const QString& s : list)
        a.append(s);
    return a;
}

} // namespace

// Each section is written only when its active() reports so. Sections left at their defaults
// therefore produce an empty object, which profileToJsonObject then leaves out.
QJsonObject faultsToJson(const Faults& f)
{
    QJsonObject o;
    if (f.silent.active())
        o.insert(key(u"silent"), QJsonObject{{key(u"on"), textArray(f.silent.on)},
                                             {key(u"fromCommand"), f.silent.fromCommand}});
    if (f.delay.active())
        o.insert(key(u"delay"),
                 QJsonObject{{key(u"ms"), f.delay.ms}, {key(u"on"), textArray(f.delay.on)}});
    if (f.split.active())
        o.insert(key(u"split"), QJsonObject{{key(u"pieceBytes"), f.split.pieceBytes},
                                            {key(u"pauseMs"), f.split.pauseMs},
                                            {key(u"on"), textArray(f.split.on)}});
    if (f.garble.active())
        o.insert(key(u"garble"), QJsonObject{{key(u"seed"), static_cast<qint64>(f.garble.seed)},
                                             {key(u"bytes"), f.garble.bytes},
                                             {key(u"on"), textArray(f.garble.on)}});
    if (f.truncate.active())
        o.insert(key(u"truncate"), QJsonObject{{key(u"keepBytes"), f.truncate.keepBytes},
                                               {key(u"on"), textArray(f.truncate.on)}});
    if (f.hangUp.active()) {
        QJsonObject h{{key(u"afterCommand"), f.hangUp.afterCommand}};
        // returnAfterMs is written only when positive; the reader falls back to 0 when it is
        // absent.
        if (f.hangUp.returnAfterMs > 0)
            h.insert(key(u"returnAfterMs"), f.hangUp.returnAfterMs);
        o.insert(key(u"hangUp"), h);
    }
    if (f.drop.active())
        o.insert(key(u"dropAnswer"), QJsonObject{{key(u"atCommand"), f.drop.atCommand}});
    return o;
}

std::optional<Profile> profileFromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    // A null document means parsing failed. The error then reports Qt's message and the byte
    // offset, and no Reader is involved.
    if (doc.isNull()) {
        if (error)
            *error = QStringLiteral("not JSON: %1 at offset %2")
                         .arg(parse.errorString())
                         .arg(parse.offset);
        return std::nullopt;
    }
    Reader r;
    const QString root = QStringLiteral("profile");
    // doc.object() on an array document is an empty object, which passes this check. The isObject
    // test just below is what rejects a top-level array.
    const QJsonObject o = r.object(doc.object(), root);
    if (!doc.isObject())
        r.fail(root, QStringLiteral("must be an object"));
    r.allowOnly(o,
                {u"name", u"generation", u"testerProbe", u"identity", u"codes", u"testers",
                 u"fuels", u"customers", u"measurements", u"faults"},
                root);
    Profile p;
    p.name = r.text(o, u"name", root);
    const QString generation = r.text(o, u"generation", root);
    // A missing "generation" reads as an empty text, matches neither name and fails, which makes
    // the key required in practice.
    if (generation == u"nx41")
        p.generation = Generation::nx41;
    else if (generation == u"legacy")
        p.generation = Generation::legacy;
    else
        r.fail(root + u".generation", QStringLiteral("must be \"nx41\" or \"legacy\""));
    // testerProbe defaults to true; profileToJsonObject writes it only for the legacy generation.
    p.testerProbe = r.boolean(o, u"testerProbe", root, true);
    if (o.contains(key(u"identity")))
        p.identity = readIdentity(r, r.object(o.value(key(u"identity")), root + u".identity"),
                                  root + u".identity");
    if (o.contains(key(u"codes"))) {
        const QString path = root + u".codes";
        const QJsonObject c = r.object(o.value(key(u"codes")), path);
        r.allowOnly(c, {u"service", u"unlock", u"clear"}, path);
        p.codes.serviceCode = readCode(r, c, u"service", 3, p.codes.serviceCode, path);
        p.codes.unlockCode = readCode(r, c, u"unlock", 10, p.codes.unlockCode, path);
        p.codes.clearCode = readCode(r, c, u"clear", 9, p.codes.clearCode, path);
    }
    // Walks one top-level list and hands each element, as an object, to `read` with a path such as
    // "measurements[3]". The loop stops at the first recorded error, so later items are not read
    // after a failure.
    auto each = [&](const char16_t* k, auto&& read) {
        const QJsonArray a = r.array(o, k, root);
        for (qsizetype i = 0; i < a.size() && r.ok(); ++i) {
            const QString path = QStringLiteral("%1[%2]").arg(key(k)).arg(i);
            read(r.object(a.at(i), path), path);
        }
    };
    each(u"testers", [&](const QJsonObject& t, const QString& path) {
        p.testers.append(readTexts(r, t, kTesterKeys, path));
    });
    each(u"fuels", [&](const QJsonObject& f, const QString& path) {
        p.fuels.append(readTexts(r, f, kFuelKeys, path));
    });
    each(u"customers", [&](const QJsonObject& c, const QString& path) {
        // "installations" is allowed as an extra key so readTexts passes it, and its list is read
        // just below.
        Customer customer = readTexts(r, c, kCustomerKeys, path, {u"installations"});
        const QJsonArray installations = r.array(c, u"installations", path);
        // Unlike `each`, this inner loop goes on after an error. Any failure still ends the whole
        // read through the final ok check.
        for (qsizetype i = 0; i < installations.size(); ++i) {
            const QString ip = QStringLiteral("%1.installations[%2]").arg(path).arg(i);
            customer.installations.append(
                readTexts(r, r.object(installations.at(i), ip), kInstallationKeys, ip));
        }
        p.customers.append(customer);
    });
    each(u"measurements", [&](const QJsonObject& m, const QString& path) {
        p.measurements.append(readMeasurement(r, m, path));
    });
    if (o.contains(key(u"faults")))
        p.faults =
            readFaults(r, r.object(o.value(key(u"faults")), root + u".faults"), root + u".faults");
    // The result is rejected as a whole: a profile with any recorded error is never returned, even
    // partly.
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    return p;
}

std::optional<Profile> loadProfile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxProfileBytes) {
        if (error)
            *error = QStringLiteral("%1: too big for a profile").arg(path);
        return std::nullopt;
    }
    QString reason;
    // The parse reason is prefixed with the file path, for example "p.json: measurements[0]:
    // \"kind\" is missing".
    auto profile = profileFromJson(file.readAll(), &reason);
    if (!profile && error)
        *error = QStringLiteral("%1: %2").arg(path, reason);
    return profile;
}

QJsonObject profileToJsonObject(const Profile& p)
{
    QJsonObject o;
    o.insert(key(u"name"), p.name);
    // Generation is always written, matching the reader, which requires it.
    o.insert(key(u"generation"),
             p.generation == Generation::nx41 ? QStringLiteral("nx41") : QStringLiteral("legacy"));
    if (p.generation == Generation::legacy)
        o.insert(key(u"testerProbe"), p.testerProbe);
    o.insert(key(u"identity"), writeIdentity(p.identity));
    // Each code is written only when it differs from common::InstrumentCodes::defaults(), and the
    // "codes" object is omitted when all three are at their defaults.
    const common::InstrumentCodes defaults = common::InstrumentCodes::defaults();
    QJsonObject codes;
    if (p.codes.serviceCode != defaults.serviceCode)
        codes.insert(key(u"service"), p.codes.serviceCode);
    if (p.codes.unlockCode != defaults.unlockCode)
        codes.insert(key(u"unlock"), p.codes.unlockCode);
    if (p.codes.clearCode != defaults.clearCode)
        codes.insert(key(u"clear"), p.codes.clearCode);
    if (!codes.isEmpty())
        o.insert(key(u"codes"), codes);
    // The four lists are always written, even when empty, while the faults section is added only
    // when faultsToJson yields something.
    QJsonArray testers, fuels, customers, measurements;
    for (const Tester& t : p.testers)
        testers.append(writeTexts(t, kTesterKeys));
    for (const Fuel& f : p.fuels)
        fuels.append(writeTexts(f, kFuelKeys));
    for (const Customer& c : p.customers) {
        QJsonObject customer = writeTexts(c, kCustomerKeys);
        QJsonArray installations;
        for (const Installation& i : c.installations)
            installations.append(writeTexts(i, kInstallationKeys));
        customer.insert(key(u"installations"), installations);
        customers.append(customer);
    }
    for (const Measurement& m : p.measurements)
        measurements.append(writeMeasurement(m));
    o.insert(key(u"testers"), testers);
    o.insert(key(u"fuels"), fuels);
    o.insert(key(u"customers"), customers);
    o.insert(key(u"measurements"), measurements);
    const QJsonObject faults = faultsToJson(p.faults);
    if (!faults.isEmpty())
        o.insert(key(u"faults"), faults);
    return o;
}

QByteArray profileToJson(const Profile& profile)
{
    // Indented output is the text form loadProfile and profileFromJson read back.
    return QJsonDocument(profileToJsonObject(profile)).toJson(QJsonDocument::Indented);
}

} // namespace fluxport::sim
