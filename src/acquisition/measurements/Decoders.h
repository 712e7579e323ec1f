#pragma once
// The decoders of the measurement kinds, one file each (FlueGas.cpp holds
// add_abgas, ...), and the state of the record being decoded that they share
// with the frame (xziv_add_messung). Internal to the measurement library.

#include "acquisition/measurements/MeasurementContext.h"
#include "acquisition/measurements/MeasurementRows.h"
#include "acquisition/measurements/MesswertWriter.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace fluxport::acquisition {

// The record being decoded: its body, its header values, the flags the
// decoders leave for the frame, and the measurement its rows go to.
struct DecodeState
{
    DecodeState(const MeasurementContext& context, DecodedMeasurement& measurement);

    const MeasurementContext& ctx;
    DecodedMeasurement& m;
    MesswertWriter w;

    QString body;           // the record without its header
    qint32 messversion = 0; // version digit; the annular-gap decoders set it to 2
    qint32 ExtRec = 0;      // NX41 header: number of the record's first extension record
    qint32 ExtRecCount = 0; // NX41 header: number of extension records
    bool bimsch44 = false;  // the emission decoder has read the extension record itself
    bool nx41_pa = false;   // the pressure decoder has read all its extension records
    // The 0-based fuel index of a kind with a fuel field, for the customer's
    // installation; unset for kinds without one.
    std::optional<qint32> fuelIndex;

    void setBezeichnung(QStringView text);
    // One extension-record read; fails without an answer when no transaction
    // is configured.
    TransactionResult transact(const QString& command) const;
    // Name of fuel k of the fuel table; empty outside the table.
    QString fuelName(qint32 k) const;
};

// The "LAMBDA" row of the older flue-gas layouts: computed from the O2 field
// (positions 27 to 29) when it is set and not above 20 %.
void writeLambdaFromO2(DecodeState& d, qint16 nr, QStringView bez);

// Pressure points k = first..last of a pressure test from `record`, point k at
// `firstPos` + 4 (k - first), stopping after point z. Returns the last point
// written (first - 1 when none).
int writePressurePoints(DecodeState& d, const QString& record, int first, int last, int firstPos,
                        int z);

// Pressure points 21 to 91 from up to three extension records read with the
// commands "R305" + Intstr(index, 5) for the three indexes given. A failed
// read ends the points. Returns the last point written.
int writeExtendedPressurePoints(DecodeState& d, const qint32 (&indexes)[3], int z);

// Record kinds, by the table of measurement kinds (MeasurementKinds.cpp).
void add_bimsch(DecodeState& d);
void add_abgas(DecodeState& d);
void add_abgas_nx41(DecodeState& d);
void add_fbrn(DecodeState& d);
void add_co(DecodeState& d);
void add_ring(DecodeState& d);
void add_4pa_nx41(DecodeState& d);
void add_4pa(DecodeState& d);
void add_hcheck(DecodeState& d);
void add_sicht(DecodeState& d);
void add_bimsch44(DecodeState& d);

// Sub-records of an NX41 extension record `e`.
void add_ring_nx41(DecodeState& d, const QString& e);
void add_co_nx41(DecodeState& d, const QString& e);
void add_sicht_nx41(DecodeState& d, const QString& e);

// The decoder of kind `n` in the given mode, or nullptr when the kind has
// none there.
using Decoder = void (*)(DecodeState&);
Decoder decoderFor(qint32 n, bool nx41);

} // namespace fluxport::acquisition
