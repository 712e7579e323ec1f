#pragma once
// The indenter every written document goes through. It works on the compact
// serialized text character by character and knows nothing of XML beyond
// '<', '>', '/' and '"'; its output is part of the file format, odd corners
// included:
// - every opening tag (the declaration "<?xml" too, which counts as opened
//   and never closed) starts a new line after 1 + depth x (open tags) blanks;
// - a closing tag stays on the current line when the name after "</" begins
//   with the name of the most recent opening tag ("</AB>" right after
//   "<A></A>" stays on that line), otherwise it starts a new line;
// - line breaks outside tags are copied as they are.
// The documents escape '<', '>' and '"' in texts and attribute values, so the
// indenter never meets them outside markup.

#include <QByteArray>
#include <QString>

namespace fluxport::zivexport {

// Indented text of `szOriginal` with `nIndentDepth` blanks per level. With
// `bHighlightCloseTag` every closing tag starts a new line as well. An empty
// input gives an empty text. The documents use depth 2 without highlighting.
QString FormatXML(const QString& szOriginal, int nIndentDepth, bool bHighlightCloseTag);
// The same over ISO-8859-1 bytes (the written file's own form): half the
// memory of a large document.
QByteArray FormatXMLLatin1(const QByteArray& szOriginal, int nIndentDepth, bool bHighlightCloseTag);

} // namespace fluxport::zivexport
