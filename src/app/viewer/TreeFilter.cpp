/*
 * Narrows the measurement tree to the items matching the typed filter. The filter is split once
 * into case-folded words. Each item's node ref is resolved to its customer and, where present, its
 * fireplace and measurement, and every word must match one of these levels. filterItem walks the
 * tree depth first and shows an item when it or anything below it matches, so the parents of a
 * match stay visible.
 */
#include "app/viewer/TreeFilter.h"

#include "app/viewer/MeasurementTree.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

namespace fluxport::app {

namespace {

QStringList wordsOf(const QString& filter)
{
    // Runs of white space split the words, and empty parts are dropped. An empty filter yields no
    // words, and all_of over no words is true.
    return filter.toCaseFolded().split(QRegularExpression(QStringLiteral("\\s+")),
                                       Qt::SkipEmptyParts);
}

bool allDigits(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

QString withoutLeadingZeros(const QString& s)
{
    qsizetype i = 0;
    // The loop stops before the last character, so "000" becomes "0" and "007" becomes "7".
    while (i + 1 < s.size() && s.at(i) == u'0')
        ++i;
    return s.mid(i);
}

bool customerMatches(const FetchCustomer& c, const QString& word)
{
    // A word matches the customer number only as a prefix, but the name anywhere. Both are
    // case-folded to match the folded words.
    return (!c.id.isEmpty() && c.id.toCaseFolded().startsWith(word)) ||
           c.address.name.toCaseFolded().contains(word);
}

bool fireplaceMatches(const FetchFireplace& f, const QString& word)
{
    // Only all-digit words are compared, and the fireplace number is trimmed first, so "01"
    // matches " 1 ".
    return allDigits(word) && withoutLeadingZeros(f.number.trimmed()) == withoutLeadingZeros(word);
}

bool dateMatches(const FetchMeasurement& m, const QString& word)
{
    const bool dateLike =
        word.contains(u'.') || word.contains(u'-') || (word.size() == 4 && allDigits(word));
    if (!dateLike)
        return false;
    if (m.date.contains(word))
        return true;
    // "YYYY-MM-DD" as the tree shows it: "DD.MM.YYYY".
    if (m.date.size() != 10)
        return false;
    // The day is taken from position 8, the month from 5 and the year from 0. The length-10 check
    // above keeps these positions valid.
    const QString german = m.date.mid(8, 2) + u'.' + m.date.mid(5, 2) + u'.' + m.date.left(4);
    return german.contains(word);
}

// Whether every word matches at `ref` or above, with the words already
// folded.
bool matchesWords(const FetchDocument& doc, const FetchNodeRef& ref, const QStringList& words)
{
    // A ref outside the document matches nothing, and so does a measurement index without a
    // fireplace.
    if (ref.customer < 0 || ref.customer >= doc.customers.size())
        return false;
    const FetchCustomer& customer = doc.customers.at(ref.customer);
    const FetchFireplace* fireplace = nullptr;
    if (ref.fireplace >= 0) {
        if (ref.fireplace >= customer.fireplaces.size())
            return false;
        fireplace = &customer.fireplaces.at(ref.fireplace);
    }
    const FetchMeasurement* measurement = nullptr;
    if (ref.measurement >= 0) {
        if (!fireplace || ref.measurement >= fireplace->measurements.size())
            return false;
        measurement = &fireplace->measurements.at(ref.measurement);
    }
    // Different words may match at different levels, for example one at the customer and another
    // at the fireplace.
    return std::all_of(words.begin(), words.end(), [&](const QString& word) {
        return customerMatches(customer, word) ||
               (fireplace && fireplaceMatches(*fireplace, word)) ||
               (measurement && dateMatches(*measurement, word));
    });
}

// Shows `item` when it or an item below it matches; returns whether shown.
bool filterItem(QTreeWidgetItem* item, const FetchDocument& doc, const QStringList& words)
{
    bool shown = matchesWords(doc, nodeRefOf(item), words);
    for (int i = 0; i < item->childCount(); ++i)
        shown = filterItem(item->child(i), doc, words) || shown;
    // setHidden is called only when the visibility actually changes.
    if (item->isHidden() == shown)
        item->setHidden(!shown);
    return shown;
}

} // namespace

bool treeFilterMatches(const FetchDocument& doc, const FetchNodeRef& ref, const QString& filter)
{
    return matchesWords(doc, ref, wordsOf(filter));
}

void filterMeasurementTree(QTreeWidget& tree, const FetchDocument& doc, const QString& filter)
{
    const QStringList words = wordsOf(filter);
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        filterItem(tree.topLevelItem(i), doc, words);
}

} // namespace fluxport::app
