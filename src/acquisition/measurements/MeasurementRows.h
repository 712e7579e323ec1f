#pragma once
// The rows one measurement answer turns into: one "messung" row, its
// "messwert" rows and, for a heating check, one "Hcheck" row. They are plain
// values so that tests compare them directly and a store adapter writes them
// field by field.
//
// Every text in a row is already cut to the size of its table field, exactly
// as the scratch store would cut it (a 40-character comment in "Wert" holds
// its first 20 characters): a row holds what the store will hold, and writing
// it again through a store that cuts to field size changes nothing.
//
// "Zeit" is the instrument's own wall-clock time. It is carried with
// Qt::UTC as its time spec only so that no daylight-saving gap of the PC's
// zone can make a valid instrument time invalid; it is not a UTC instant.
// Format it with its own spec (toString), never convert it (toLocalTime).

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace fluxport::acquisition {

// Text sizes of the scratch-table fields these rows fill.
inline constexpr int messungBezeichnungSize = 30;
inline constexpr int messungKndNrSize = 20;
inline constexpr int messungANrSize = 20;
inline constexpr int messungPrNrSize = 3;
inline constexpr int messwertBezeichnungSize = 60;
inline constexpr int messwertWertSize = 20;
inline constexpr int messwertEinheitSize = 20;

// `text` cut to `size` characters, as the store cuts a text longer than its
// field.
QString fitField(const QString& text, int size);

// One row of "messung".
struct MessungRow
{
    qint32 MID = 0;
    qint32 Messart = 0;  // measurement kind code
    qint16 Version = 0;  // the record's version digit
    QString Bezeichnung; // empty when the kind has no decoder
    QDateTime Zeit;      // instrument wall-clock time, see above
    QString KndNr;       // "___" when the measurement has no customer
    QString ANr;         // "___" when the measurement has no installation
    QString PrNr;        // empty when no tester is linked

    bool operator==(const MessungRow&) const = default;
};

// One row of "messwert".
struct MesswertRow
{
    qint32 MID = 0;
    qint16 Nr = 0;
    QString Bezeichnung;
    QString Wert;              // "---" when the instrument marked the value missing
    QString Einheit;           // empty: no unit
    std::optional<qint16> Dez; // empty (null in the store) for "---" and yes/no rows
    bool Drucken = true;

    bool operator==(const MesswertRow&) const = default;
};

// One row of "Hcheck". With `hasValues` false only MID and datum are
// meaningful (a heating check whose record layout is unknown); the store
// leaves the other fields null. "empfehlung", "detailempfehlung" and "Gen"
// are never written.
struct HcheckRow
{
    qint32 MID = 0;
    QDate datum;
    bool hasValues = false;

    qint32 psumme1 = 0;
    qint32 psumme2 = 0;
    qint32 psumme3 = 0;
    qint32 psumme = 0;
    qint32 pqa = 0;
    qint32 pof = 0;
    qint32 pvl = 0;
    qint32 pbrennwert = 0;
    qint32 pkesseldim = 0;
    qint32 pkesselregelung = 0;
    qint32 phydrab = 0;
    qint32 ppumpe = 0;
    qint32 prohrdaemm = 0;
    qint32 pheizventil = 0;
    qint32 pfussb = 0;
    double resqa = 0; // flue-gas loss in %
    double resof = 0; // surface loss in %
    double resvl = 0; // ventilation loss in %
    qint32 resbrennwert = 0;
    qint32 reskessldim = 0;
    qint32 reskesselregelung = 0;
    qint32 resphdrab = 0;
    qint32 respumpe = 0;
    qint32 resrohrdaemm = 0;
    qint32 resheizventil = 0;
    qint32 resfussb = 0;
    bool zheizventil = false;
    bool zregelung = false;

    bool operator==(const HcheckRow&) const = default;
};

// One "messung" row with everything that belongs to it, in the order the
// rows are to be stored.
struct DecodedMeasurement
{
    MessungRow messung;
    std::vector<MesswertRow> messwerte;
    std::optional<HcheckRow> hcheck;

    bool operator==(const DecodedMeasurement&) const = default;
};

// Receives every measurement the frame decodes, complete, in fetch order
// (an NX41 visual check comes right after the measurement it belongs to).
// A store adapter may throw on a store failure; the frame does not catch it,
// so the error ends the fetch as any store failure does.
class MeasurementSink
{
public:
    virtual ~MeasurementSink() = default;
    virtual void addMeasurement(const DecodedMeasurement& m) = 0;
};

// Keeps every measurement in memory (tests, and callers that store later).
class RecordingMeasurementSink : public MeasurementSink
{
public:
    void addMeasurement(const DecodedMeasurement& m) override { measurements.push_back(m); }
    std::vector<DecodedMeasurement> measurements;
};

} // namespace fluxport::acquisition
