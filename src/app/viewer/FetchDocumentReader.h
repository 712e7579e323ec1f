#pragma once
// Reads a fetch document ("InstrumentToPc", or the reduced "InstrumentInfo")
// from disk into a FetchDocument, ours or one written by other software.
//
// The file is outside input: it goes through the project's checked stream
// (no document type definitions, no entities, at most
// zivimport::kMaxZivDocumentBytes bytes), read in one pass straight into the
// model, so a fetch of 10,000 measurements never stands in memory as an
// element tree. Element and attribute names are compared without their
// namespace prefix; unknown elements are skipped whole; missing ones read as
// empty text. An element's text is its own character data, trimmed, without
// its children's. Where the model holds one element of a name, the first
// counts (the last for those directly under the root). Nothing here shows a
// box.

#include "app/viewer/FetchDocument.h"

#include <QByteArray>
#include <QString>

namespace fluxport::app {

// Fills `doc` from the file and returns true; otherwise returns false with
// `error` set to a German sentence for the user naming the file and the
// reason (missing, unreadable, too large, not well-formed, has a DTD, not a
// fetch document). `doc` is reset first in either case.
bool readFetchDocument(const QString& fileName, FetchDocument& doc, QString& error);

// The same for a document already in memory; the error names no file.
bool parseFetchDocument(const QByteArray& bytes, FetchDocument& doc, QString& error);

} // namespace fluxport::app
