/*
 * CaselessList keeps its entries in insertion order plus a map from case-folded text to the first
 * position; a later duplicate leaves that position unchanged. Each clear empties every list.
 */
#include "acquisition/CustomerLists.h"

namespace fluxport::acquisition {

void CaselessList::append(const QString& text)
{
    const QString key = text.toCaseFolded();
    if (!m_first.contains(key))
        m_first.insert(key, m_items.size());
    m_items.append(text);
}

qsizetype CaselessList::indexOf(const QString& text) const
{
    return m_first.value(text.toCaseFolded(), -1);
}

void CaselessList::clear()
{
    m_items.clear();
    m_first.clear();
}

void CustomerLists::clear()
{
    kundennr.clear();
    anlagenKnr.clear();
    anlangenanr.clear();
    pruefername.clear();
}

} // namespace fluxport::acquisition
