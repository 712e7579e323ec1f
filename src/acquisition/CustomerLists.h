#pragma once
// The text lists a fetch keeps while it splits the raw customer records into
// customers and installations: the customer numbers seen, and for every
// installation added its customer number and installation number at the same
// position. Created empty at the start of every fetch.

#include <QHash>
#include <QString>
#include <QStringList>

namespace fluxport::acquisition {

// A list of texts whose look-up ignores letter case and finds the first
// entry that matches; appending and looking up take constant time.
class CaselessList
{
public:
    void append(const QString& text);
    // Position of the first entry equal to `text` without regard to letter
    // case; -1 when there is none.
    qsizetype indexOf(const QString& text) const;
    const QString& at(qsizetype i) const { return m_items.at(i); }
    qsizetype size() const { return m_items.size(); }
    const QStringList& items() const { return m_items; }
    void clear();

private:
    QStringList m_items;
    QHash<QString, qsizetype> m_first; // case-folded text -> first position
};

struct CustomerLists
{
    CaselessList kundennr;   // customer numbers that got a "Kunden" row
    CaselessList anlagenKnr; // customer number of each installation added
    QStringList anlangenanr; // installation number of each installation added
    QStringList pruefername; // kept for the record layout, not used

    void clear();
};

} // namespace fluxport::acquisition
