#pragma once
// Reads a fetch document ("InstrumentToPc", or the reduced "InstrumentInfo")
// from disk into a FetchDocument, ours or one written by other software.
//
// The file is outside input: it goes through the project's checked parser
// (no document type definitions, no entities, at most
// zivimport::kMaxZivDocumentBytes bytes). Element and attribute names are
// compared without their namespace prefix; unknown elements are skipped;
// missing ones read as empty text. Nothing here shows a box.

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
