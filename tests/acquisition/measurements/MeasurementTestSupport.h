#pragma once
// Test helpers for the measurement records: building fixed-column record
// lines from hand-written fields, a fake instrument for the extension reads,
// and a compact text form of rows for comparisons with readable failures.

#include "acquisition/measurements/XzivAddMessung.h"

#include <QHash>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace fluxport::acquisition::test {

struct Placed
{
    int pos; // 1-based
    QString text;
};

// A line of blanks with each text placed at its 1-based position; at least
// `minLength` characters long.
inline QString placeFields(std::initializer_list<Placed> fields, int minLength = 0)
{
    QString line(minLength, u' ');
    for (const Placed& f : fields) {
        const int end = f.pos - 1 + static_cast<int>(f.text.size());
        if (line.size() < end)
            line.append(QString(end - line.size(), u' '));
        line.replace(f.pos - 1, f.text.size(), f.text);
    }
    return line;
}

// "Nr|Bezeichnung|Wert|Einheit|Dez|Drucken" (Dez empty when null).
inline QString rowText(const MesswertRow& r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(r.Nr)
        .arg(r.Bezeichnung, r.Wert, r.Einheit, r.Dez ? QString::number(*r.Dez) : QString(),
             r.Drucken ? QStringLiteral("1") : QStringLiteral("0"));
}

inline QStringList rowTexts(const DecodedMeasurement& m)
{
    QStringList out;
    for (const MesswertRow& r : m.messwerte)
        out << rowText(r);
    return out;
}

// "MID|Messart|Version|Bezeichnung|dd.MM.yyyy hh:mm:ss|KndNr|ANr|PrNr"
inline QString messungText(const MessungRow& r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(r.MID)
        .arg(r.Messart)
        .arg(r.Version)
        .arg(r.Bezeichnung, r.Zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), r.KndNr, r.ANr,
             r.PrNr);
}

// The fetch's state around the frame, with a scripted instrument: each
// command gets the answer registered for it, any other command fails with an
// empty answer.
struct Instrument
{
    std::vector<tkunde> kundetab = std::vector<tkunde>(kundetabSize);
    std::vector<tfuel> br = std::vector<tfuel>(brSize);
    std::vector<tpruefer> pruefertab = std::vector<tpruefer>(pruefertabSize);
    qint32 mid = 0;
    common::CancelRequest cancel;
    bool nx41 = false;
    bool bsPlus = false;
    qint32 kundenGesamt = 0;
    qint32 prueferzahl = 0;
    QHash<QString, TransactionResult> answers;
    QStringList commands;
    RecordingMeasurementSink sink;

    void answer(const QString& command, const QString& text, bool ok = true)
    {
        answers.insert(command, TransactionResult{text, ok});
    }

    bool decode(const QString& s) { return decode(s, sink); }

    bool decode(const QString& s, MeasurementSink& target)
    {
        MeasurementContext ctx{.kundetab = kundetab,
                               .br = br,
                               .pruefertab = pruefertab,
                               .mid = mid,
                               .cancel = cancel,
                               .transaction =
                                   [this](const QString& command) {
                                       commands << command;
                                       return answers.value(command, TransactionResult{});
                                   },
                               .flag_nx41_modus = nx41,
                               .bs_plus = bsPlus,
                               .kundenGesamt = kundenGesamt,
                               .prueferzahl = prueferzahl};
        return xziv_add_messung(s, ctx, target);
    }

    const std::vector<DecodedMeasurement>& measurements() const { return sink.measurements; }
};

} // namespace fluxport::acquisition::test
