#pragma once
// The one place where XML documents are built and written: one document under
// construction at a time, its root, the element created last, element
// creation in one fixed way, look-up by slash paths, and the file writer.
//
// One XmlToolkit object stands for the toolkit's state; whoever builds
// documents (the builder, the fetch) holds it by reference. It is not
// thread-safe; use it from one thread.
//
// Element pointers handed out are observers into the current document. They
// stay valid until the next xml_new_document() (also after a successful
// xml_write(), which only ends the document as "under construction").

#include "zivexport/document/XmlElement.h"
#include "zivexport/document/XmlIndenter.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace fluxport::common {
class MessageSink;
}

namespace fluxport::zivexport {

class XmlToolkit
{
public:
    // `messages` shows the write failure; it must outlive the toolkit.
    explicit XmlToolkit(common::MessageSink& messages);
    XmlToolkit(const XmlToolkit&) = delete;
    XmlToolkit& operator=(const XmlToolkit&) = delete;
    ~XmlToolkit();

    // The document under construction; nullptr before the first
    // xml_new_document() and after a successful xml_write().
    XmlDocument* myxmlDoc() const { return m_doc.get(); }
    // Root of the current document (set by xml_create_root).
    XmlElement* xmlRootNode() const { return m_root; }
    // The element created last (xml_create_root, xml_create_element,
    // xml_insert).
    XmlElement* xmlCurrentNode() const { return m_current; }

    // Text of the second trailing comment of every written file; empty until
    // set ("Corvana VKM Fluxport: Version:" + version text, by the fetch).
    const QString& xml_tool_application() const { return m_application; }
    void set_xml_tool_application(const QString& text) { m_application = text; }

    // Starts a new, empty document; an unwritten one is abandoned. Clears the
    // root and the current element.
    void xml_new_document();

    // Gives the current document its root `name` with the text `wert` and the
    // attributes names[i] = values[i] for every index both lists have (all
    // unchanged, in list order); root and current element become the new
    // root. nullptr (nothing changes) without a document, when it already
    // has a root or when `name` is empty.
    XmlElement* xml_create_root(const QString& name, const QString& wert = {},
                                const QStringList& attributeNames = {},
                                const QStringList& attributeValues = {});

    // Appends the element `name` with the text `wert` (both trimmed of
    // leading and trailing characters up to code 32; the text is set also
    // when empty) as last child of `vater`, with the attributes
    // attribut_name[i] = trimmed attribut_wert[i] for every index both lists
    // have, in list order. The new element becomes the current element.
    // nullptr (nothing changes) when `vater` is nullptr or the trimmed name is
    // empty.
    XmlElement* xml_create_element(XmlElement* vater, const QString& name, const QString& wert,
                                   const QStringList& attribut_name = {},
                                   const QStringList& attribut_wert = {});

    // First element matching the path `key` from the root: relative paths
    // ("Instrument") start at the root's children, absolute ones
    // ("/InstrumentToPc/Instrument") at the document. nullptr when nothing
    // matches or there is no root.
    XmlElement* xml_get_node(const QString& key) const;

    // First element (document order) matching `path` from `start`: element
    // names joined by '/', relative to `start` or, with a leading '/',
    // absolute from its document. nullptr when `start` is nullptr, when the
    // path is empty or has an empty step, or when nothing matches.
    static XmlElement* xml_selectNode(XmlElement* start, const QString& path);

    // Appends the element named after the last '/' of `key` with the text
    // `value` under the deepest existing element of the path: `key` is
    // shortened at its last '/' until an element is found; once the last '/'
    // stands at position 1 or 2 (1-based) nothing is inserted. Intermediate
    // elements are never created; a path that exists completely gets the new
    // element nested inside its last element. Empty `key`: nothing.
    void xml_insert(const QString& key, const QString& value);

    // Writes the current document to `filename`: compact form (see
    // XmlSerializer.h), FormatXML with depth 2, leading characters up to code
    // 32 removed, declaration patched to encoding="ISO-8859-1", then CR LF
    // and the two comment lines "<!-- Corvana VKM XML Library V1.00,
    // 22.01.2013 -->" and "<!-- " + xml_tool_application() + " -->", each
    // ended by CR LF. ISO-8859-1 bytes throughout.
    //
    // The file is saved atomically: either the complete new file replaces
    // the old one, or the old one stays as it was and no partial file is
    // left. A symbolic link is written through: it stays and the file it
    // points to is replaced. A target that is neither a regular file nor
    // absent (device, FIFO, socket, folder; common/WriteTarget.h) is refused
    // untouched. On success the document stops being the one under
    // construction (myxmlDoc() becomes nullptr) and true is returned. On any
    // failure (no document, refused target, missing folder, no permission,
    // full disk) the information box
    // "Kann Datei nicht schreiben: " + filename is shown, the document stays
    // open, lastWriteError() tells why, and false is returned.
    bool xml_write(const QString& filename);

    // Why the last xml_write() failed; empty after a success.
    const QString& lastWriteError() const { return m_lastWriteError; }

private:
    bool failWrite(const QString& filename, const QString& reason);

    common::MessageSink& m_messages;
    std::unique_ptr<XmlDocument> m_doc;
    // A written document lives on until the next xml_new_document(), so the
    // root and current element never dangle.
    std::unique_ptr<XmlDocument> m_written;
    XmlElement* m_root = nullptr;
    XmlElement* m_current = nullptr;
    QString m_application;
    QString m_lastWriteError;
};

// The file text xml_write() writes for `doc` (before the conversion to
// ISO-8859-1 bytes); exposed for the writer's tests.
QString formatDocumentText(const XmlDocument& doc, const QString& application);
// What xml_write() writes: toLatin1Bytes(formatDocumentText(doc,
// application)), built as bytes throughout (a large document needs half the
// memory).
QByteArray formatDocumentBytes(const XmlDocument& doc, const QString& application);

} // namespace fluxport::zivexport
