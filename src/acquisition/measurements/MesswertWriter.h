#pragma once
// The four ways a decoder writes a measured value: one "messwert" row each,
// under the key of the measurement being decoded. Texts are cut to their
// field sizes (see MeasurementRows.h).

#include "acquisition/measurements/MeasurementRows.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace fluxport::acquisition {

class MesswertWriter
{
public:
    // Rows are appended to `rows`, which must outlive the writer.
    MesswertWriter(std::vector<MesswertRow>& rows, qint32 mid);

    // A number written with `dez` decimals and a decimal comma.
    void AddMesswert(qint16 nr, QStringView bez, double wert, int dez, QStringView Einheit,
                     bool print);

    // A field of the record: its number divided by `faktor` (below 0.001 or
    // not a number: 1), written with `dez` decimals. A field that ends in "-"
    // or holds only blanks is a value the instrument marks missing: "---",
    // decimals left null.
    void AddMesswertx(qint16 nr, QStringView bez, const QString& wert, double faktor, int dez,
                      QStringView Einheit, bool print);

    // "JA" when the field's number is above 0, else "NEIN"; a blank field
    // writes no row. No unit, decimals left null.
    void AddMesswertJN(qint16 nr, QStringView bez, const QString& s, bool print);

    // A text as it is (cut to the field's 20 characters), decimals 0.
    void AddMesswertstr(qint16 nr, QStringView bez, const QString& wert, QStringView Einheit,
                        bool print);

private:
    void append(MesswertRow row);

    std::vector<MesswertRow>& m_rows;
    qint32 m_mid;
};

} // namespace fluxport::acquisition
