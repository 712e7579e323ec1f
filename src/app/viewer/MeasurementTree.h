#pragma once
// The tree on the left of the viewer: customers, their fireplaces and the
// fireplaces' measurements, in document order.

#include "app/viewer/FetchDocument.h"

QT_BEGIN_NAMESPACE
class QTreeWidget;
class QTreeWidgetItem;
QT_END_NAMESPACE

namespace fluxport::app {

// Replaces the items of `tree` with one top-level item per customer (the
// customer without number shown as "ohne Kunde"), one child per fireplace
// and one grandchild per measurement (kind, date, time). Each item keeps
// where it stands in `doc` (nodeRefOf).
void fillMeasurementTree(QTreeWidget& tree, const FetchDocument& doc);

// Where `item` stands in the document; all -1 for nullptr.
FetchNodeRef nodeRefOf(const QTreeWidgetItem* item);

// The item standing for `ref`, or nullptr.
QTreeWidgetItem* treeItemFor(const QTreeWidget& tree, const FetchNodeRef& ref);

} // namespace fluxport::app
