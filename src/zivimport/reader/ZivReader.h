#pragma once
// Reads a ZIV document from the office software (a customer document or a
// transmission-info document) into TZIVFRomfile: the instrument block, the
// customers, their installations ("fireplaces") in document order, and the
// root's TransmissionId. Everything else in the document is ignored.
//
// The file is untrusted input: see CheckedXml.h for what is rejected. Files
// larger than kMaxZivDocumentBytes are rejected before parsing.
//
// Reading rules:
// - element and attribute names are compared exactly (case and prefix);
// - a missing element or attribute reads as empty text;
// - an element read for its text that holds child elements reads as empty
//   text (it carries no single value); text and CDATA are joined;
// - values are kept as the parser delivers them: not trimmed, not converted;
// - a later "Instrument" child of the root overwrites an earlier one;
//   TZIVGeraet::InstrumentID is never filled.
// The reader keeps no document and touches no document under construction.

#include "zivexport/document/ZivFileRecords.h"

#include <QString>

namespace fluxport::common {
class MessageSink;
}

namespace fluxport::zivimport {

using zivexport::TZIVAnlage;
using zivexport::TZIVFRomfile;
using zivexport::TZIVGeraet;
using zivexport::TZIVKunde;

inline constexpr qint64 kMaxZivDocumentBytes = 64 * 1024 * 1024;

class ZivReader
{
public:
    // `messages` shows "Invalid XML: " + reason; it must outlive the reader.
    explicit ZivReader(common::MessageSink& messages);

    // The entry of the fetch (transmission-info file) and the send (customer
    // document); the same as xml_read_doc.
    bool ziv_read_document(const QString& fileName, TZIVFRomfile& f);

    // Sets f.kunden_card and f.anlagen_card to 0 and empties f.kunden,
    // f.anlagen, f.rootName and f.rootNamespace first (other fields keep
    // their values until read). Any root is read the same way; the root's
    // name and namespace are kept for the caller to judge. Returns
    // false without a message when the file does not exist; false after the
    // information box "Invalid XML: " + reason when it cannot be read, is
    // too large, is not well-formed or has a document type definition (the
    // counts then stay 0). Otherwise fills `f` and returns true; the lists
    // grow with the document, nothing is dropped.
    bool xml_read_doc(const QString& fileName, TZIVFRomfile& f);

private:
    bool reject(const QString& reason);

    common::MessageSink& m_messages;
};

} // namespace fluxport::zivimport
