#include "zivimport/reader/CheckedXml.h"

#include <QXmlStreamReader>

#include <vector>

namespace fluxport::zivimport {

using zivexport::XmlDocument;
using zivexport::XmlElement;

std::unique_ptr<XmlDocument> parseCheckedXml(const QByteArray& bytes, QString& error)
{
    auto doc = std::make_unique<XmlDocument>();
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(true);
    reader.setEntityExpansionLimit(0);

    // Elements on the path from the root to the current one, as far as kept.
    std::vector<XmlElement*> open;
    int depth = 0; // elements currently open, kept or not

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            reader.raiseError(QStringLiteral("Document type definitions are not accepted"));
            break;
        case QXmlStreamReader::EntityReference:
            reader.raiseError(QStringLiteral("Entity references are not accepted"));
            break;
        case QXmlStreamReader::StartElement:
            if (depth <= kMaxKeptDepth) {
                const QString name = reader.qualifiedName().toString();
                XmlElement* e = nullptr;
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
            --depth;
            if (depth <= kMaxKeptDepth)
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty() && static_cast<int>(open.size()) == depth)
                open.back()->appendText(reader.text());
            break;
        default:
            break;
        }
    }

    if (reader.hasError()) {
        error = QStringLiteral("%1 (line %2, column %3)")
                    .arg(reader.errorString())
                    .arg(reader.lineNumber())
                    .arg(reader.columnNumber());
        return nullptr;
    }
    return doc;
}

} // namespace fluxport::zivimport
