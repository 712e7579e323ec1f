#pragma once
// The fetch: empties the instrument into the scratch tables and turns it into
// an open ZIV document, which the caller then writes (or discards).
//
//   FetchSequence fetch(link, tables, state, builder, reader, exporter,
//                       status, log, codes);
//   QString error;
//   try {
//       if (fetch.xziv_make(folder, infoFile, error, onlyInfo))
//           builder.ziv_write(fetchFile, true, {});
//       else
//           ... show `error`, write the failure document ...
//   } catch (const store::StoreError& e) {
//       ... the job failed: e.message() ...
//   }
//
// In order: open the link, read the transmission-info file, empty the scratch
// tables, choose the record forms (NX41 mode: extended; older instruments:
// service mode, unlock and the probe "W3071"), open the document, identify
// the instrument ("R001" twice, "R007", "R004"), write ZIVID.txt with "R212",
// read the counts ("R301"), the testers, and unless only the instrument
// information is wanted the fuel table, the customer records and every
// measurement ("R302" + index), then build "Kunden" and "Anlagen"; insert
// the instrument block, let the export write customers, fireplaces and
// measurements (FetchExport), insert capacities (NX41 mode) and counts,
// disconnect the store and close the link.
//
// Status texts: "Prüfer " + a, "Brennstoffe " + k, "Kunden: " + (j + 1),
// "Messungen: " + (k + 1), "Erstelle XML Dokument.", "Fertig.".
// Progress: setProgress(done, total) over the customer records and
// measurements the instrument reported (total 0 for instrument information).
//
// Cancel (the request made while a transaction waits): customer records
// are no longer read and measurements no longer decoded, though "R302" is
// still sent for each (the instrument expects the whole series); the export
// and the capacities are skipped; the document still gets the instrument
// block and the counts; the result is false.
//
// Errors:
//  - Link and protocol failures are results, never exceptions: false with
//    `error_text` "Kommunikationsfehler mit dem Messgeraet!" (link cannot be
//    opened: also the log line "open error"; no answer to "R001", "R007",
//    "R004" or "R301") or "TransmissionInfo Datei kann nicht geoeffnet
//    werden". The link then stays open, the status is not changed and the
//    document is left unwritten. Missing answers to tester, customer and
//    measurement commands are not detected: empty fields are stored.
//  - store::StoreError leaves xziv_make from any store operation (also when
//    the store's folder is no longer private to the user, with the folder's
//    refusal text). Every phase's store transaction is rolled back; the link
//    stays open. The job frame must catch it and report message().
//  - Whatever FetchExport throws passes through the same way.
//
// Threading and re-entry: runs on the thread of the link; every transaction
// runs the event loop, so events (closing the window) are handled inside.
// A call made while one is running returns false at once with the
// communication error and touches nothing else. None of the objects passed in may be destroyed
// while a fetch runs.

#include "acquisition/CustomerLists.h"
#include "acquisition/XzivState.h"
#include "common/CancelRequest.h"

#include <QString>

namespace fluxport::common {
class DiagnosticLog;
class StatusSink;
struct InstrumentCodes;
} // namespace fluxport::common

namespace fluxport::link {
class InstrumentLink;
}

namespace fluxport::zivexport {
class ZivBuilder;
}

namespace fluxport::zivimport {
class ZivReader;
}

namespace fluxport::acquisition {

namespace store {
class ScratchTables;
}
class FetchExport;

inline constexpr QStringView fetchCommError = u"Kommunikationsfehler mit dem Messgeraet!";
inline constexpr QStringView fetchInfoFileError =
    u"TransmissionInfo Datei kann nicht geoeffnet werden";

class FetchSequence
{
public:
    // Everything is held by reference and must outlive the sequence. The
    // toolkit is the builder's (ZivBuilder::toolkit()). `cancel` is only
    // read. `tables` must have
    // been created (ScratchTables::FormCreate); if not, the fetch creates
    // them in the platform's store folder.
    FetchSequence(link::InstrumentLink& link, store::ScratchTables& tables, XzivState& state,
                  zivexport::ZivBuilder& builder, zivimport::ZivReader& reader,
                  FetchExport& exporter, common::StatusSink& status, common::DiagnosticLog& log,
                  const common::InstrumentCodes& codes, const common::CancelRequest& cancel);
    FetchSequence(const FetchSequence&) = delete;
    FetchSequence& operator=(const FetchSequence&) = delete;

    // `path`: the fetch file's folder; ZIVID.txt is written there (a trailing
    // separator is optional). `in_file`: a transmission-info document whose
    // TransmissionId the fetch document echoes, or empty (state.transID then
    // keeps its value). `error_text`: empty after the sequence ran to its
    // end, otherwise the reason. `only_info`: instrument information only
    // (an "InstrumentInfo" document; no fuels, customers or measurements).
    // (The design's two further flags, use_cloud and all, changed nothing
    // and are left out.) True when the sequence ran to its end without a
    // shutdown.
    bool xziv_make(const QString& path, const QString& in_file, QString& error_text,
                   bool only_info);

    // Forgets the instrument data of the ZIV document read last (state.f):
    // no customers, no installations, no transmission identifier, and the
    // first ten texts of its instrument block empty (InstrumentID kept).
    void xziv_clear_device_info();

    // The lists of the last fetch (customer numbers and installations seen).
    const CustomerLists& lists() const { return m_lists; }

private:
    bool run(const QString& path, const QString& in_file, QString& error_text, bool only_info);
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
    XzivState& m_state;
    zivexport::ZivBuilder& m_builder;
    zivimport::ZivReader& m_reader;
    FetchExport& m_export;
    common::StatusSink& m_status;
    common::DiagnosticLog& m_log;
    const common::InstrumentCodes& m_codes;
    const common::CancelRequest& m_cancel;

    CustomerLists m_lists;
    bool m_running = false;
};

} // namespace fluxport::acquisition
