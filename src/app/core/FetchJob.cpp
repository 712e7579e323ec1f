/*
 * Runs one fetch for the data exchange. xziv_make refuses re-entry and hands over to run, which
 * opens the link, optionally takes the transmission id from an info file, starts the
 * FetchSequence, opens the document, reads the instrument and exports the reading. The reading and
 * the export counts stay in members for callers after the fetch.
 */
#include "app/core/FetchJob.h"

#include "acquisition/store/ScratchTables.h"
#include "app/core/ReadDocuments.h"
#include "common/DiagnosticLog.h"
#include "common/StatusSink.h"
#include "link/InstrumentLink.h"
#include "zivexport/FetchExport.h"
#include "zivexport/document/ZivBuilder.h"
#include "zivimport/reader/ZivReader.h"

#include <QScopeGuard>

#include <optional>

namespace fluxport::app {

FetchJob::FetchJob(link::InstrumentLink& link, acquisition::store::ScratchTables& tables,
                   zivexport::ZivBuilder& builder, zivimport::ZivReader& reader,
                   ReadDocuments& documents, common::StatusSink& status, common::DiagnosticLog& log,
                   const common::InstrumentCodes& codes, const common::CancelRequest& cancel)
    : m_link(link)
    , m_tables(tables)
    , m_builder(builder)
    , m_reader(reader)
    , m_documents(documents)
    , m_status(status)
    , m_log(log)
    , m_cancel(cancel)
    , m_fetch(link, tables, status, codes, cancel)
{}

bool FetchJob::xziv_make(const QString& path, const QString& in_file, QString& error_text,
                         bool only_info)
{
    // A second fetch started from an event would work on the same tables and
    // document.
    if (m_running) {
        error_text = acquisition::fetchCommError.toString();
        return false;
    }
    m_running = true;
    // The guard clears the flag on every return, and also when a store exception leaves run, so a
    // failed fetch does not block the next one.
    const auto done = qScopeGuard([this] { m_running = false; });
    return run(path, in_file, error_text, only_info);
}

bool FetchJob::run(const QString& path, const QString& in_file, QString& error_text, bool only_info)
{
    // Preset, so every early false return carries the communication error unless a step replaces
    // it.
    error_text = acquisition::fetchCommError.toString();

    m_link.OpenRs232();
    if (m_link.TdaError()) {
        m_log.append(QStringLiteral("open error"));
        return false;
    }

    if (!in_file.isEmpty()) {
        if (!m_reader.ziv_read_document(in_file, m_documents.f)) {
            error_text = fetchInfoFileError.toString();
            return false;
        }
        // The identifier is replaced only when the info file was read; without a file the previous
        // one stays.
        m_documents.transID = m_documents.f.transmissionID;
    }

    // Reset before the fetch begins, so a fetch that stops at reading reports no counts from an
    // earlier one.
    m_counts = {};
    m_fetch.begin();
    zivexport::setFetchApplication(m_builder.toolkit());
    // Opened here, between the record forms and the identification, so
    // that a generated identifier is the moment the instrument is
    // identified.
    zivexport::openFetchDocument(m_builder, only_info, m_documents.transID);

    std::optional<acquisition::InstrumentReading> reading = m_fetch.read(path, only_info);
    // No reading (the instrument did not answer) returns with the communication error, and
    // m_reading keeps the previous fetch.
    if (!reading)
        return false;
    m_reading = std::move(*reading);

    m_status.setStatus(QStringLiteral("Erstelle XML Dokument."));
    m_counts = zivexport::exportFetch(m_builder, m_reading, m_tables, only_info, m_cancel);

    m_tables.TmpDB.disconnect();
    // Cancellation is judged only after the export and cleanup. `error_text` is cleared either
    // way, so a stopped fetch returns false with an empty text.
    const bool result = !m_cancel.requested();
    error_text.clear();
    m_link.CloseRs232();
    m_status.setStatus(QStringLiteral("Fertig."));
    return result;
}

} // namespace fluxport::app
