#pragma once
// The small element tree the ZIV documents are built in (and that the reader
// fills from a checked file). An element has a name, attributes in the order
// they were first set, one text and child elements; the text always stands
// before the children, which is how the documents are written.
//
// Ownership: a parent owns its children; a document owns its root. Pointers
// to elements are observers that stay valid as long as the owning document
// lives (elements are never removed).

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

namespace fluxport::zivexport {

class XmlElement
{
public:
    using Attribute = QPair<QString, QString>;

    explicit XmlElement(QString name, XmlElement* parent = nullptr);
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;

    const QString& name() const { return m_name; }
    XmlElement* parent() const { return m_parent; }

    const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // Text delivered in pieces (parser), appended in document order.
    void appendText(QStringView text) { m_text.append(text); }

    // Sets or replaces the value; a new attribute goes after the others.
    void setAttribute(const QString& name, const QString& value);
    const QList<Attribute>& attributes() const { return m_attributes; }
    bool hasAttribute(const QString& name) const;
    // Empty text when there is no such attribute.
    QString attribute(const QString& name) const;

    // Appends a new last child and returns it (owned by this element).
    XmlElement* appendChild(const QString& name);
    int childCount() const { return static_cast<int>(m_children.size()); }
    XmlElement* child(int index) const { return m_children.at(static_cast<size_t>(index)).get(); }
    // First child element named exactly `name`, or nullptr.
    XmlElement* firstChild(const QString& name) const;

private:
    QString m_name;
    XmlElement* m_parent;
    QString m_text;
    QList<Attribute> m_attributes;
    std::vector<std::unique_ptr<XmlElement>> m_children;
};

// A document: at most one root element.
class XmlDocument
{
public:
    XmlElement* root() const { return m_root.get(); }
    // Creates the root; nullptr (and nothing changes) when there is one.
    XmlElement* createRoot(const QString& name);

    // The namespace the parser resolved for the root element of a document
    // read from a file; empty for a root in no namespace and for documents
    // built here (their xmlns is an attribute like any other).
    const QString& rootNamespace() const { return m_rootNamespace; }
    void setRootNamespace(const QString& uri) { m_rootNamespace = uri; }

private:
    std::unique_ptr<XmlElement> m_root;
    QString m_rootNamespace;
};

} // namespace fluxport::zivexport
