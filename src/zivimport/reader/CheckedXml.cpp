/*
 * Wraps QXmlStreamReader with namespace processing on, an entity expansion limit of 0, and a
 * next() that raises an error on a DTD or an entity reference token. parseCheckedXml drives such a
 * stream to build an XmlDocument tree. It keeps elements only down to kMaxKeptDepth and fails with
 * the stream's own message on any error.
 */
#include "zivimport/reader/CheckedXml.h"

#include <QXmlStreamReader>

#include <vector>

namespace fluxport::zivimport {

using zivexport::XmlDocument;
using zivexport::XmlElement;

namespace {

// Both constructors call this, so byte input and device input get the same checks.
void applyChecks(QXmlStreamReader& reader)
{
    reader.setNamespaceProcessing(true);
    reader.setEntityExpansionLimit(0);
}

} // namespace

CheckedXmlStream::CheckedXmlStream(const QByteArray& bytes)
    : m_reader(bytes)
{
    applyChecks(m_reader);
}

CheckedXmlStream::CheckedXmlStream(QIODevice* device)
    : m_reader(device)
{
    applyChecks(m_reader);
}

QXmlStreamReader::TokenType CheckedXmlStream::next()
{
    switch (m_reader.readNext()) {
    case QXmlStreamReader::DTD:
        m_reader.raiseError(QStringLiteral("Document type definitions are not accepted"));
        break;
    case QXmlStreamReader::EntityReference:
        m_reader.raiseError(QStringLiteral("Entity references are not accepted"));
        break;
    default:
        break;
    }
    // After raiseError the reader reports an error and atEnd() becomes true, so the caller's loop
    // stops after this Invalid.
    return m_reader.hasError() ? QXmlStreamReader::Invalid : m_reader.tokenType();
}

QString CheckedXmlStream::error() const
{
    return QStringLiteral("%1 (line %2, column %3)")
        .arg(m_reader.errorString())
        .arg(m_reader.lineNumber())
        .arg(m_reader.columnNumber());
}

std::unique_ptr<XmlDocument> parseCheckedXml(const QByteArray& bytes, QString& error)
{
    auto doc = std::make_unique<XmlDocument>();
    CheckedXmlStream stream(bytes);
    const QXmlStreamReader& reader = stream.reader();

    // Elements on the path from the root to the current one, as far as kept.
    std::vector<XmlElement*> open;
    // Counts every open element, including those not kept, so an unkept element's end tag pops
    // nothing.
    int depth = 0; // elements currently open, kept or not

    while (!stream.atEnd()) {
        switch (stream.next()) {
        case QXmlStreamReader::StartElement:
            // The root is at depth 0, so levels 0 to 16 are kept and an element at depth 17 is
            // parsed but dropped with everything inside it.
            if (depth <= kMaxKeptDepth) {
                const QString name = reader.qualifiedName().toString();
                XmlElement* e = nullptr;
                // The first kept element is the root, and only its namespace is recorded.
                if (open.empty()) {
                    e = doc->createRoot(name);
                    doc->setRootNamespace(reader.namespaceUri().toString());
                } else {
                    e = open.back()->appendChild(name);
                }
                for (const QXmlStreamAttribute& a : reader.attributes())
                    e->setAttribute(a.qualifiedName().toString(), a.value().toString());
                open.push_back(e);
            }
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            // Decrementing first brings depth back to the ending element's own level, so the pop
            // pairs with the push made at that level.
            --depth;
            if (depth <= kMaxKeptDepth)
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text is kept only when the innermost open element is a kept one. For example, at
            // depth 18 only 17 elements are open, so the text is dropped.
            if (!open.empty() && static_cast<int>(open.size()) == depth)
                open.back()->appendText(reader.text());
            break;
        default:
            break;
        }
    }

    // On any error the partly built tree is freed with doc and only the message is returned.
    if (stream.hasError()) {
        error = stream.error();
        return nullptr;
    }
    return doc;
}

} // namespace fluxport::zivimport
