#pragma once
// The compact form of a document and its escaping rules.
//
// Compact form: "<?xml version=\"1.0\"?>" CR LF, the root with all its
// descendants and no whitespace between tags, CR LF. Attributes stand in the
// order they were set; an element with empty text and no children is written
// as start tag and end tag, never as "<x/>"; no namespace declaration is
// written but the root's own xmlns attribute.
//
// Texts and attribute values:
// - '&', '<', '>' are escaped in texts; '&', '<', '>', '"' and TAB, LF, CR
//   (as "&#9;", "&#10;", "&#13;", so they survive a reader's attribute
//   normalisation) in attribute values. Line breaks in texts are copied.
// - U+0000..U+00FF stay single characters (the file is written in
//   ISO-8859-1); every other character becomes a decimal character
//   reference ("&#8364;" for the euro sign, one reference for a surrogate
//   pair).
// - What XML 1.0 cannot carry at all becomes '?': C0 controls other than TAB,
//   LF and CR, U+FFFE, U+FFFF and unpaired surrogates.
// Element and attribute names are written as they are (they come from the
// tag table and the export's own tables).

#include "zivexport/document/XmlElement.h"

#include <QByteArray>
#include <QString>

namespace fluxport::zivexport {

QString escapeXmlText(QStringView text);
QString escapeXmlAttribute(QStringView value);

// The compact form of `doc`; just the declaration line when it has no root.
QString serializeCompact(const XmlDocument& doc);
// The same as ISO-8859-1 bytes: toLatin1Bytes(serializeCompact(doc)) without
// the text in between.
QByteArray serializeCompactLatin1(const XmlDocument& doc);

// One byte per character; characters above U+00FF (left only in names and
// comments, texts carry references) become '?'.
QByteArray toLatin1Bytes(QStringView text);

} // namespace fluxport::zivexport
