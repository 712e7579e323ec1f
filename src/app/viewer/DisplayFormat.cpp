/*
 * Pure helpers that turn the items of a fetch document into German text: dates, the names of
 * measurement kinds, titles of customers, fireplaces and measurements, address lines, a dash for
 * missing values, the heating check's point sum, and numbers with a decimal comma. Each function
 * reads only its arguments, apart from the shared viewer texts.
 */
#include "app/viewer/DisplayFormat.h"

#include "app/viewer/ViewerTexts.h"
#include "common/Funcs.h"

#include <QLocale>
#include <QRegularExpression>

namespace fluxport::app {

QString germanDate(const QString& date)
{
    // Matches exactly four, two and two digits; "2024-3-1" or a date with a time part comes back
    // as written. The captures are then put in the order day, month, year.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch m = iso.match(date);
    if (!m.hasMatch())
        return date;
    return m.captured(3) + u'.' + m.captured(2) + u'.' + m.captured(1);
}

QString measurementKindText(MeasurementKind kind)
{
    switch (kind) {
    case MeasurementKind::OilGas:
        return QStringLiteral("Abgasmessung");
    case MeasurementKind::Solid:
        return QStringLiteral("Feststoffmessung");
    case MeasurementKind::HeatingCheck:
        return QStringLiteral("Heizungscheck");
    case MeasurementKind::VisualInspection:
        return QStringLiteral("Sichtprüfung");
    case MeasurementKind::FourPa:
        return QStringLiteral("4-Pa-Prüfung");
    }
    // Reached only by a value outside the enumerators, which gives empty text.
    return {};
}

QString measurementTitle(const FetchMeasurement& m)
{
    // An empty date or time is left out, so no double blanks appear: a measurement without a time
    // gives "Abgasmessung 01.03.2024".
    QStringList parts{measurementKindText(m.kind)};
    if (!m.date.isEmpty())
        parts.append(germanDate(m.date));
    if (!m.time.isEmpty())
        parts.append(m.time);
    return parts.join(u' ');
}

QString customerTitle(const FetchCustomer& c)
{
    // Tested first, because this customer's id is empty and would otherwise give a title ending in
    // a blank.
    if (c.isWithoutCustomer())
        return viewertexts::withoutCustomer;
    QString title = viewertexts::customer + u' ' + c.id;
    if (!c.address.name.isEmpty())
        title += QStringLiteral(" – ") + c.address.name;
    return title;
}

QString fireplaceTitle(const FetchFireplace& f)
{
    QString title = viewertexts::fireplace;
    if (!f.number.isEmpty())
        title += u' ' + f.number;
    if (!f.installPlace.isEmpty())
        title += QStringLiteral(" – ") + f.installPlace;
    return title;
}

QStringList addressLines(const FetchAddress& a)
{
    // The same postcode and city join as in the pane's address box; a row with neither postcode
    // nor city trims to empty and is dropped below.
    const QString city = QStringList{a.postcode, a.city}.join(u' ').trimmed();
    QStringList lines;
    for (const QString& line : {a.name, a.company, a.street, city, a.telephone, a.email}) {
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? viewertexts::noneGiven : text;
}

std::optional<double> totalPoints(const FetchMeasurement& m)
{
    // The sum starts empty and becomes 0 only at the first "Points" value, so a check without
    // points differs from points that add up to 0. The values "2" and "1.5" give 3.5. The suffix
    // match counts letter case.
    std::optional<double> sum;
    for (const FetchValue& v : m.values) {
        if (v.name.endsWith(QStringLiteral("Points")))
            sum = sum.value_or(0.0) + common::StrReal(v.value);
    }
    return sum;
}

QString germanNumber(double value)
{
    QLocale german(QLocale::German, QLocale::Germany);
    // No group separator, so 1234.5 gives "1234,5" and not "1.234,5". Shortest precision drops
    // trailing zeros: 12.0 gives "12".
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    return german.toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace fluxport::app
