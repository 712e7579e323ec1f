/*
 * Builds value rows into a vector the caller owns. Every public method ends in append, which
 * stamps the writer's MID and cuts the three texts to their field sizes. The methods differ only
 * in how they make the value text and whether Dez is set, and AddMesswertJN can write nothing.
 */
#include "acquisition/measurements/MesswertWriter.h"

#include "common/Funcs.h"

#include <cmath>

namespace fluxport::acquisition {

using common::RealStr;
using common::StrInt;
using common::StrReal;
using common::TestString;

MesswertWriter::MesswertWriter(std::vector<MesswertRow>& rows, qint32 mid)
    : m_rows(rows)
    , m_mid(mid)
{}

void MesswertWriter::append(MesswertRow row)
{
    // Any MID the caller put in the row is overwritten, so all rows from one writer share one key.
    row.MID = m_mid;
    row.Bezeichnung = fitField(row.Bezeichnung, messwertBezeichnungSize);
    row.Wert = fitField(row.Wert, messwertWertSize);
    row.Einheit = fitField(row.Einheit, messwertEinheitSize);
    m_rows.push_back(std::move(row));
}

void MesswertWriter::AddMesswert(qint16 nr, QStringView bez, double wert, int dez,
                                 QStringView Einheit, bool print)
{
    append({.Nr = nr,
            .Bezeichnung = bez.toString(),
            .Wert = RealStr(wert, 0, dez),
            .Einheit = Einheit.toString(),
            .Dez = static_cast<qint16>(dez),
            .Drucken = print});
}

void MesswertWriter::AddMesswertx(qint16 nr, QStringView bez, const QString& wert, double faktor,
                                  int dez, QStringView Einheit, bool print)
{
    // NaN compares false with 0.001, so it needs its own test. A factor of 0 becomes 1, which
    // keeps the division below from running by zero.
    if (std::isnan(faktor) || faktor < 0.001)
        faktor = 1;
    // Worked example: "123" with factor 10 and dez 1 gives 12.3 written with one decimal. "12-" is
    // missing and gives "---" with Dez null.
    const bool missing = !wert.isEmpty() && wert.back() == u'-';
    MesswertRow row{
        .Nr = nr, .Bezeichnung = bez.toString(), .Einheit = Einheit.toString(), .Drucken = print};
    if (!missing && TestString(wert)) {
        row.Wert = RealStr(StrReal(wert) / faktor, 0, dez);
        row.Dez = static_cast<qint16>(dez);
    } else {
        row.Wert = QStringLiteral("---");
    }
    append(std::move(row));
}

void MesswertWriter::AddMesswertJN(qint16 nr, QStringView bez, const QString& s, bool print)
{
    // A field that TestString rejects (a blank one) writes no row, so numbers can have gaps.
    if (!TestString(s))
        return;
    append({.Nr = nr,
            .Bezeichnung = bez.toString(),
            .Wert = StrInt(s) > 0 ? QStringLiteral("JA") : QStringLiteral("NEIN"),
            .Drucken = print});
}

void MesswertWriter::AddMesswertstr(qint16 nr, QStringView bez, const QString& wert,
                                    QStringView Einheit, bool print)
{
    // Dez is 0 here, not null, unlike the yes/no and missing-value rows.
    append({.Nr = nr,
            .Bezeichnung = bez.toString(),
            .Wert = wert,
            .Einheit = Einheit.toString(),
            .Dez = 0,
            .Drucken = print});
}

} // namespace fluxport::acquisition
