/*
 * Fronts the data exchange. It owns the XML tools, the scratch tables and the read documents, and
 * forwards calls to the fetch and transfer objects built on them. Both of those hold references to
 * the same tables, builder, reader, status, codes and cancel flag, so a fetch and a send work on
 * one shared state. Store failures surface as text through storeProblem rather than as exceptions.
 */
#include "app/core/TFormXZIV.h"

#include "acquisition/store/StoreError.h"
#include "zivexport/document/ResultDocuments.h"

namespace fluxport::app {

TFormXZIV::TFormXZIV(link::InstrumentLink& link, common::MessageSink& messages,
                     common::StatusSink& status, common::DiagnosticLog& log,
                     const common::InstrumentCodes& codes)
    : m_link(link)
    , m_status(status)
    , m_log(log)
    , m_codes(codes)
    , m_xml(messages)
    , m_builder(m_xml)
    , m_reader(messages)
    , m_fetch(m_link, m_tables, m_builder, m_reader, m_documents, m_status, m_log, m_codes,
              m_cancel)
    , m_transfer(m_link, m_tables, m_documents.f, m_reader, m_builder, m_status, m_codes, m_cancel)
{}

TFormXZIV::~TFormXZIV() = default;

void TFormXZIV::FormCreate(const QString& folder)
{
    try {
        // An empty folder lets the tables use their own default place.
        if (folder.isEmpty())
            m_tables.FormCreate();
        else
            m_tables.FormCreate(folder);
        // Cleared on success, so a later successful attempt drops an earlier failure.
        m_storeProblem.clear();
    } catch (const acquisition::store::StoreError& e) {
        m_storeProblem = e.message();
    }
}

void TFormXZIV::disconnectStore() noexcept
{
    // A StoreError is swallowed so a failure document can still be written after the disconnect.
    try {
        m_tables.TmpDB.disconnect();
    } catch (const acquisition::store::StoreError&) {
        // Disconnected all the same; the failure document is written anyway.
    }
}

bool TFormXZIV::xziv_make(const QString& path, const QString& in_file, QString& error_text,
                          bool only_info)
{
    return m_fetch.xziv_make(path, in_file, error_text, only_info);
}

bool TFormXZIV::xziv_write(const QString& name)
{
    return zivexport::xziv_write(m_builder, name);
}

bool TFormXZIV::xziv_write_failure(const QString& name, const QString& txt, bool only_info)
{
    // The failure document carries the transmission identifier echoed by fetch documents; the
    // store is disconnected through the callback.
    return zivexport::xziv_write_failure(m_builder, name, txt, only_info, m_documents.transID,
                                         [this] { disconnectStore(); });
}

bool TFormXZIV::xziv_write_transmissionResult(const QString& name, bool state,
                                              const QString& err_text)
{
    // The result repeats the identifier and instrument block of the document read last.
    return zivexport::xziv_write_transmissionResult(m_builder, name, m_documents.f, state,
                                                    err_text);
}

void TFormXZIV::xziv_clear_device_info()
{
    // The app:: qualification calls the free function on the read document, not this member.
    app::xziv_clear_device_info(m_documents.f);
}

zivimport::DocumentCheck TFormXZIV::checkSendDocument(const QString& fileName)
{
    // The check reads the send document without sending; sendCheckedDocument then does the send
    // and writes the result file.
    return m_transfer.readDocument(fileName);
}

zivimport::TransferResult TFormXZIV::sendCheckedDocument(const QString& fileName,
                                                         const QString& resultFile)
{
    return m_transfer.sendDocument(fileName, resultFile);
}

} // namespace fluxport::app
