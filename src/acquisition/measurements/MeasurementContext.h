#pragma once
// What the measurement frame needs of the fetch: the record forms, the counts,
// the three indexes, the measurement key counter, the request to stop and the
// command transaction for the instrument's extension records.
//
// The context only refers to the fetch's state; the fetch owns it and must
// keep it alive while the frame runs.

#include "acquisition/measurements/InstrumentIndex.h"
#include "common/CancelRequest.h"

#include <QString>

#include <functional>
#include <span>

namespace fluxport::acquisition {

// The outcome of one command transaction.
struct TransactionResult
{
    QString answer;  // the answer line without its terminator; may be empty or partial
    bool ok = false; // the transaction completed without error
};

// Sends one command line (without terminator) to the instrument and waits for
// its answer (the link's transaction with its own time-out). Runs the event
// loop while it waits, like every transaction.
using Transaction = std::function<TransactionResult(const QString& command)>;

struct MeasurementContext
{
    // Customer index; the frame writes the measured fuel into `fuel_id`.
    std::span<tkunde> kundetab;
    // Fuel table, addressed by the 0-based fuel index.
    std::span<const tfuel> br;
    // Tester index.
    std::span<const tpruefer> pruefertab;
    // Last measurement key handed out. Rises across the fetches of one run:
    // the frame increases it before every new "messung" row.
    qint32& mid;
    // Once requested (the user closes the program) the frame decodes nothing.
    const common::CancelRequest& cancel;
    // For the "R305" extension reads. An empty function fails every read.
    Transaction transaction;

    bool flag_nx41_modus = false; // the newer command family and its record layouts
    bool bs_plus = false;         // extended record forms (headers with tester references)
    qint32 kundenGesamt = 0;      // customer records the instrument reported
    qint32 prueferzahl = 0;       // testers read
};

} // namespace fluxport::acquisition
