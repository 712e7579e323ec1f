#pragma once
// The fetch: empties the instrument into the scratch tables and hands back
// what it learned of it as a value (InstrumentReading.h). It knows nothing
// of documents: the job that runs it (app/core/FetchJob.h) opens the link,
// reads a transmission-info file, runs the two steps below, lets the export
// turn the reading and the tables into the fetch document and writes it.
//
//   link.OpenRs232();                  // the link must be open
//   fetch.begin();                     // store emptied, record forms chosen
//   ... open the document ...
//   const auto reading = fetch.read(folder, onlyInfo);
//   if (!reading) ... no answer: fetchCommError ...
//
// begin(): checks that the store's folder is still private, empties the
// scratch tables and chooses the record forms (NX41 mode: extended; older
// instruments: service mode, unlock and the probe "W3071"). read():
// identifies the instrument ("R001" twice, "R007", "R004"), writes ZIVID.txt
// with "R212", reads the counts ("R301"), the testers, and unless only the
// instrument information is wanted the fuel table, the customer records and
// every measurement ("R302" + index), then builds "Kunden" and "Anlagen".
// They are two steps so that the document can be opened between them, where
// its generated identifier (the time) has always been taken.
//
// Status texts: "Prüfer " + a, "Brennstoffe " + k, "Kunden: " + (j + 1),
// "Messungen: " + (k + 1). Progress: setProgress(done, total) over the
// customer records and measurements the instrument reported (nothing for
// instrument information).
//
// Cancel (the request made while a transaction waits): customer records
// are no longer read and measurements no longer decoded, though "R302" is
// still sent for each (the instrument expects the whole series); "Kunden"
// and "Anlagen" are not built. read() still returns the reading.
//
// Errors:
//  - No answer to "R001", "R007", "R004" or "R301": read() returns nothing
//    (the link's TdaError is set); the link stays open. Missing answers to
//    tester, customer and measurement commands are not detected: empty
//    fields are stored.
//  - store::StoreError leaves begin() and read() from any store operation
//    (also when the store's folder is no longer private to the user, with
//    the folder's refusal text). Every phase's store transaction is rolled
//    back; the link stays open.
//
// What lasts from one fetch to the next of a run: the customer, fuel and
// tester indexes (entries overwritten, never cleared) and the ZIV
// identifier, as InstrumentReading.h says; everything else is read anew.
//
// Threading: runs on the thread of the link; every transaction runs the
// event loop, so events (closing the window) are handled inside. None of
// the objects passed in may be destroyed while a fetch runs.

#include "acquisition/InstrumentReading.h"
#include "common/CancelRequest.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace fluxport::common {
class StatusSink;
struct InstrumentCodes;
} // namespace fluxport::common

namespace fluxport::link {
class InstrumentLink;
}

namespace fluxport::acquisition {

namespace store {
class ScratchTables;
}

inline constexpr QStringView fetchCommError = u"Kommunikationsfehler mit dem Messgeraet!";

class FetchSequence
{
public:
    // Everything is held by reference and must outlive the sequence.
    // `cancel` is only read. `tables` must have been created
    // (ScratchTables::FormCreate); if not, begin() creates them in the
    // platform's store folder.
    FetchSequence(link::InstrumentLink& link, store::ScratchTables& tables,
                  common::StatusSink& status, const common::InstrumentCodes& codes,
                  const common::CancelRequest& cancel);
    FetchSequence(const FetchSequence&) = delete;
    FetchSequence& operator=(const FetchSequence&) = delete;

    // The first step, on the open link: store and record forms (see above).
    void begin();

    // The second step. `path`: the fetch file's folder; ZIVID.txt is written
    // there (a trailing separator is optional). `only_info`: the identity,
    // the counts and the testers only (no fuels, customers or
    // measurements). Nothing when the instrument did not answer, also when
    // the older family's tester-capable probe got no answer in begin():
    // without it the record forms would be guessed and the document would
    // claim a fetch it did not make.
    std::optional<InstrumentReading> read(const QString& path, bool only_info);

private:
    void checkStore();
    void chooseRecordForms();
    void writeZivid(const QString& path);
    void readCounts();
    void readTesters();
    qint32 readCustomers(int& done, int total);
    void readMeasurements(int& done, int total);
    void buildCustomerTables();

    link::InstrumentLink& m_link;
    store::ScratchTables& m_tables;
    common::StatusSink& m_status;
    const common::InstrumentCodes& m_codes;
    const common::CancelRequest& m_cancel;
    // begin() could not learn the record forms (the probe went unanswered).
    bool m_recordFormsUnknown = false;

    // The reading under way, kept for the run (see above).
    InstrumentReading m_reading;
};

} // namespace fluxport::acquisition
