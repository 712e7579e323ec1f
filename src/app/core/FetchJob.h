#pragma once
// The fetch as the data exchange runs it (the design's xziv_make): the
// parts put together, each knowing nothing of the others.
//
//   1. open the link (failure: the log line "open error");
//   2. read the transmission-info file, when one is named, and take its
//      TransmissionId for the document;
//   3. the fetch's first step: the scratch tables emptied, the record forms
//      chosen (acquisition/FetchSequence.h);
//   4. name this program as the documents' application and open the fetch
//      (or instrument-information) document (zivexport/FetchExport.h);
//   5. the fetch's second step: the instrument read into the scratch tables,
//      what it learned handed back;
//   6. status "Erstelle XML Dokument."; the export fills the document from
//      that reading and the tables and says what it wrote;
//   7. disconnect the store, close the link, status "Fertig.".
// Writing the document is the caller's (Jobs.h, through DataExchange).
//
// Result: true when the fetch ran to its end without a request to stop.
// False with `error_text`:
//  - "Kommunikationsfehler mit dem Messgeraet!" when the link could not be
//    opened or the instrument did not answer (identification, counts);
//  - "TransmissionInfo Datei kann nicht geoeffnet werden" when the
//    transmission-info file could not be read (the identifier kept is left
//    as it was);
// and then the link stays open, the status is not changed and the document
// is left unwritten. Stopped (the cancel request): false with `error_text`
// empty, after step 7; the document has the instrument block and the counts
// only.
//
// Errors: store::StoreError from steps 3, 5 and 6 leaves xziv_make (the
// phase's store transaction rolled back, the link open); the job frame
// catches it.
//
// Re-entry: every transaction runs the event loop; a call made while one is
// running returns false at once with the communication error and touches
// nothing else. Everything passed in is held by reference and must outlive
// the job; single-threaded.

#include "acquisition/FetchSequence.h"
#include "acquisition/InstrumentReading.h"
#include "common/CancelRequest.h"
#include "zivexport/CustomerExport.h"

#include <QString>
#include <QStringView>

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

namespace fluxport::acquisition::store {
class ScratchTables;
}

namespace fluxport::app {

struct ReadDocuments;

inline constexpr QStringView fetchInfoFileError =
    u"TransmissionInfo Datei kann nicht geoeffnet werden";

class FetchJob
{
public:
    FetchJob(link::InstrumentLink& link, acquisition::store::ScratchTables& tables,
             zivexport::ZivBuilder& builder, zivimport::ZivReader& reader, ReadDocuments& documents,
             common::StatusSink& status, common::DiagnosticLog& log,
             const common::InstrumentCodes& codes, const common::CancelRequest& cancel);
    FetchJob(const FetchJob&) = delete;
    FetchJob& operator=(const FetchJob&) = delete;

    // `path`: the fetch file's folder (ZIVID.txt goes there); `in_file`: a
    // transmission-info file or empty; `only_info`: the instrument
    // information only. See above.
    bool xziv_make(const QString& path, const QString& in_file, QString& error_text,
                   bool only_info);

    // What the last fetch that got past identifying the instrument read, and
    // what its export wrote (nothing until a fetch got that far).
    const acquisition::InstrumentReading& reading() const { return m_reading; }
    const zivexport::ExportCounts& counts() const { return m_counts; }

private:
    bool run(const QString& path, const QString& in_file, QString& error_text, bool only_info);

    link::InstrumentLink& m_link;
    acquisition::store::ScratchTables& m_tables;
    zivexport::ZivBuilder& m_builder;
    zivimport::ZivReader& m_reader;
    ReadDocuments& m_documents;
    common::StatusSink& m_status;
    common::DiagnosticLog& m_log;
    const common::CancelRequest& m_cancel;
    acquisition::FetchSequence m_fetch;

    acquisition::InstrumentReading m_reading;
    zivexport::ExportCounts m_counts;
    bool m_running = false;
};

} // namespace fluxport::app
