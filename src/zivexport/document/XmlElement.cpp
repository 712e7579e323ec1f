/*
 * Implements the element tree. Attributes are kept in a list that is searched linearly, and
 * children are owned through unique pointers, so their addresses stay fixed as more are appended.
 */
#include "zivexport/document/XmlElement.h"

#include <utility>

namespace fluxport::zivexport {

XmlElement::XmlElement(QString name, XmlElement* parent)
    : m_name(std::move(name))
    , m_parent(parent)
{}

void XmlElement::setAttribute(const QString& name, const QString& value)
{
    // On a name already present, that single entry is overwritten in place, so the attribute keeps
    // its original position and no duplicate is added.
    for (Attribute& a : m_attributes) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    m_attributes.append({name, value});
}

bool XmlElement::hasAttribute(const QString& name) const
{
    for (const Attribute& a : m_attributes) {
        if (a.first == name)
            return true;
    }
    return false;
}

QString XmlElement::attribute(const QString& name) const
{
    for (const Attribute& a : m_attributes) {
        if (a.first == name)
            return a.second;
    }
    return {};
}

XmlElement* XmlElement::appendChild(const QString& name)
{
    // The child receives this element as its parent, which xml_selectNode later climbs to find the
    // root.
    m_children.push_back(std::make_unique<XmlElement>(name, this));
    return m_children.back().get();
}

XmlElement* XmlElement::firstChild(const QString& name) const
{
    for (const auto& c : m_children) {
        if (c->name() == name)
            return c.get();
    }
    return nullptr;
}

XmlElement* XmlDocument::createRoot(const QString& name)
{
    if (m_root)
        return nullptr;
    m_root = std::make_unique<XmlElement>(name);
    return m_root.get();
}

} // namespace fluxport::zivexport
