/*
 * Turns the end of a job into a result document by driving ZivBuilder. The success case writes
 * what the fetch built, and the failure case replaces it with a fresh document.
 */
#include "zivexport/document/ResultDocuments.h"

#include "zivexport/document/XmlTags.h"

namespace fluxport::zivexport {

bool xziv_write(ZivBuilder& builder, const QString& name)
{
    return builder.ziv_write(name, true, QString());
}

bool xziv_write_failure(ZivBuilder& builder, const QString& name, const QString& txt, bool ony_info,
                        const QString& transID, const std::function<void()>& disconnectStore)
{
    if (disconnectStore)
        disconnectStore();

    const TXML_Documenttype kind =
        ony_info ? TXML_Documenttype::Instrument_Info : TXML_Documenttype::Device_to_PC;
    builder.ziv_new_document(kind, transID);
    const QString root = ony_info ? XML_INSTR_INFO : XML_DEVICE_TO_PC;
    // The path is built from the same root choice as the document kind, e.g.
    // "/InstrumentInfo/Instrument", so it always lands under the root just created.
    builder.ziv_insert_instrument(u'/' + root + u'/' + XML_INSTRUMENT, TZIVInstrument{});
    return builder.ziv_write(name, false, txt);
}

bool xziv_write_transmissionResult(ZivBuilder& builder, const QString& name, const TZIVFRomfile& f,
                                   bool state, const QString& err_text)
{
    return builder.ziv_write_transmissionResult(name, f, state, err_text);
}

} // namespace fluxport::zivexport
