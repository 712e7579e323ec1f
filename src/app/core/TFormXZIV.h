#pragma once
// The data exchange: owns the scratch tables, what it keeps of the documents
// it read (ReadDocuments.h), the XML toolkit with its builder, the ZIV reader
// and the two jobs (the fetch, FetchJob.h, and the customer transfer), and
// hands them references. Never shown; it exists for the
// whole run, and the job frames (Jobs.h) reach it through DataExchange.
//
// Construction makes no file; FormCreate creates the scratch store file in
// the user's private store folder (acquisition/store/StoreLocation.h). When
// the folder or the file is refused, storeProblem() says why and every job
// fails with that reason.
//
// Everything runs on the user-interface thread. The link, the sinks and the
// log must outlive the data exchange; it must not be destroyed while a job
// runs.

#include "acquisition/store/ScratchTables.h"
#include "app/core/DataExchange.h"
#include "app/core/FetchJob.h"
#include "app/core/ReadDocuments.h"
#include "common/CancelRequest.h"
#include "common/InstrumentCodes.h"
#include "zivexport/document/XmlToolkit.h"
#include "zivexport/document/ZivBuilder.h"
#include "zivimport/CustomerTransfer.h"
#include "zivimport/reader/ZivReader.h"

#include <QString>

namespace fluxport::common {
class DiagnosticLog;
class MessageSink;
class StatusSink;
} // namespace fluxport::common

namespace fluxport::link {
class InstrumentLink;
}

namespace fluxport::app {

class TFormXZIV : public DataExchange
{
public:
    TFormXZIV(link::InstrumentLink& link, common::MessageSink& messages, common::StatusSink& status,
              common::DiagnosticLog& log, const common::InstrumentCodes& codes);
    ~TFormXZIV() override;
    TFormXZIV(const TFormXZIV&) = delete;
    TFormXZIV& operator=(const TFormXZIV&) = delete;

    // Creates the scratch store in the platform's private store folder, or
    // in `folder` when it is not empty. Never throws: a refusal is kept as
    // storeProblem().
    void FormCreate(const QString& folder = {});

    QString storeProblem() const override { return m_storeProblem; }

    bool xziv_make(const QString& path, const QString& in_file, QString& error_text,
                   bool only_info) override;
    bool xziv_write(const QString& name) override;
    bool xziv_write_failure(const QString& name, const QString& txt, bool only_info) override;
    bool xziv_write_transmissionResult(const QString& name, bool state,
                                       const QString& err_text) override;
    void xziv_clear_device_info() override;
    zivimport::DocumentCheck checkSendDocument(const QString& fileName) override;
    zivimport::TransferResult sendCheckedDocument(const QString& fileName,
                                                  const QString& resultFile) override;

    // After a send, read the customer memory back and compare (off unless
    // switched on; see zivimport/ReadBack.h).
    void setSendReadBack(bool on) { m_transfer.setReadBack(on); }
    bool sendReadBack() const { return m_transfer.readBackOn(); }

    bool bShutdown() const override { return m_cancel.requested(); }
    void setShutdown(bool on) override
    {
        if (on)
            m_cancel.request();
        else
            m_cancel.clear();
    }

    acquisition::store::ScratchTables& tables() { return m_tables; }
    // What the last fetch read and wrote, and the document read last.
    const acquisition::InstrumentReading& lastReading() const { return m_fetch.reading(); }
    const zivexport::ExportCounts& lastExport() const { return m_fetch.counts(); }
    const zivexport::TZIVFRomfile& lastDocument() const { return m_documents.f; }
    zivexport::XmlToolkit& toolkit() { return m_xml; }
    zivexport::ZivBuilder& builder() { return m_builder; }

private:
    void disconnectStore() noexcept;

    link::InstrumentLink& m_link;
    common::StatusSink& m_status;
    common::DiagnosticLog& m_log;
    common::InstrumentCodes m_codes;
    // The request to stop every job reads; set when the program closes.
    common::CancelRequest m_cancel;

    acquisition::store::ScratchTables m_tables;
    ReadDocuments m_documents;
    zivexport::XmlToolkit m_xml;
    zivexport::ZivBuilder m_builder;
    zivimport::ZivReader m_reader;
    FetchJob m_fetch;
    zivimport::CustomerTransfer m_transfer;

    QString m_storeProblem;
};

} // namespace fluxport::app
