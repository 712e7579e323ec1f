#pragma once
// Parsing of XML that comes from outside (the office software's documents)
// into the element tree, with the checks that make it safe to read:
// - a document with a document type definition is rejected, so no external
//   entity is ever resolved, no external DTD loaded, and no entity expands
//   (the entity expansion limit is 0 on top of that);
// - only well-formed documents with declared namespace prefixes pass;
// - elements nested more than kMaxKeptDepth levels below the root are
//   parsed but not kept, so the tree stays shallow whatever the input (the
//   ZIV reader looks five levels deep).
// The character encoding comes from the XML declaration (ISO-8859-1, UTF-8,
// ...). Names are kept as written, prefix included; character data of an
// element (text and CDATA sections) is joined in document order; comments and
// processing instructions are dropped. The root's namespace is kept as
// XmlDocument::rootNamespace().

#include "zivexport/document/XmlElement.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace fluxport::zivimport {

inline constexpr int kMaxKeptDepth = 16;

// The tree of `bytes`, or nullptr with `error` set to a parser-style message
// ("<reason> (line L, column C)").
std::unique_ptr<zivexport::XmlDocument> parseCheckedXml(const QByteArray& bytes, QString& error);

} // namespace fluxport::zivimport
