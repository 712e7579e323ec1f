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
#include <QXmlStreamReader>

#include <memory>

namespace fluxport::zivimport {

inline constexpr int kMaxKeptDepth = 16;

// The tree of `bytes`, or nullptr with `error` set to a parser-style message
// ("<reason> (line L, column C)").
std::unique_ptr<zivexport::XmlDocument> parseCheckedXml(const QByteArray& bytes, QString& error);

// The same checks for a reader that takes the document token by token
// instead of keeping a tree (large documents): next() refuses a document
// type definition and an entity reference exactly where parseCheckedXml
// does, so both report the same error at the same line and column. Once an
// error is raised, next() returns Invalid and atEnd() is true.
class CheckedXmlStream
{
public:
    // The whole of `bytes` is decoded up front: an encoding error anywhere
    // is reported where the reading stands then.
    explicit CheckedXmlStream(const QByteArray& bytes);
    // Reads `device` (open, and outliving the stream) in pieces: the decoded
    // text is never held whole, and an encoding error is reported where the
    // wrongly encoded bytes stand.
    explicit CheckedXmlStream(QIODevice* device);
    CheckedXmlStream(const CheckedXmlStream&) = delete;
    CheckedXmlStream& operator=(const CheckedXmlStream&) = delete;

    QXmlStreamReader::TokenType next();
    bool atEnd() const { return m_reader.atEnd(); }
    bool hasError() const { return m_reader.hasError(); }
    // "<reason> (line L, column C)", as parseCheckedXml words it.
    QString error() const;

    // The current token's names, attributes and text; valid until next().
    const QXmlStreamReader& reader() const { return m_reader; }

private:
    QXmlStreamReader m_reader;
};

} // namespace fluxport::zivimport
