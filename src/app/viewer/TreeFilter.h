#pragma once
// The filter over the viewer's tree: the words typed into the box above it
// narrow the tree to the customers, fireplaces and measurements they match.

#include "app/viewer/FetchDocument.h"

#include <QString>

QT_BEGIN_NAMESPACE
class QTreeWidget;
QT_END_NAMESPACE

namespace fluxport::app {

// Whether every word of `filter` (split at white space, any case) matches
// the item at `ref` in `doc` or one of the items above it. A word matches
// a customer whose number starts with it or whose name holds it; a fireplace
// whose number it is (leading zeros ignored, "1" is "01"); a measurement
// whose date holds it, written "YYYY-MM-DD" or "DD.MM.YYYY", when the word
// has a "." or "-" or is a year of four digits. An empty filter matches
// everything; a `ref` outside `doc` matches nothing.
bool treeFilterMatches(const FetchDocument& doc, const FetchNodeRef& ref, const QString& filter);

// Hides the items of `tree` (filled from `doc` by fillMeasurementTree) that
// neither match `filter` nor hold an item that does, and shows the others.
void filterMeasurementTree(QTreeWidget& tree, const FetchDocument& doc, const QString& filter);

} // namespace fluxport::app
