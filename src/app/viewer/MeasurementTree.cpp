/*
 * Builds the customer/fireplace/measurement tree from a FetchDocument and translates between tree
 * items and positions in the document. Each item stores its customer, fireplace and measurement
 * index in three user roles on column 0, with -1 for the levels below it. nodeRefOf reads a
 * position back, and treeItemFor walks down by index. Both depend on the tree matching the order
 * of doc, which holds only while the document is unchanged since the last fill.
 */
#include "app/viewer/MeasurementTree.h"

#include "app/viewer/DisplayFormat.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace fluxport::app {

namespace {

// The three roles are consecutive user roles and must stay distinct from each other and from the
// display role.
constexpr int kCustomerRole = Qt::UserRole;
constexpr int kFireplaceRole = Qt::UserRole + 1;
constexpr int kMeasurementRole = Qt::UserRole + 2;

void setRef(QTreeWidgetItem* item, const FetchNodeRef& ref)
{
    item->setData(0, kCustomerRole, ref.customer);
    item->setData(0, kFireplaceRole, ref.fireplace);
    item->setData(0, kMeasurementRole, ref.measurement);
}

QTreeWidgetItem* childAt(QTreeWidgetItem* item, int index)
{
    // A null item or an out-of-range index gives nullptr, so treeItemFor can chain two lookups
    // without checking in between.
    return item && index >= 0 && index < item->childCount() ? item->child(index) : nullptr;
}

} // namespace

void fillMeasurementTree(QTreeWidget& tree, const FetchDocument& doc)
{
    // clear deletes the old items, so any item pointer kept from an earlier fill is no longer
    // valid after this.
    tree.clear();
    // The items are put together away from the tree and handed to it at
    // once: one insertion for the view to take in, not one per item.
    QList<QTreeWidgetItem*> customers;
    customers.reserve(doc.customers.size());
    for (int c = 0; c < doc.customers.size(); ++c) {
        const FetchCustomer& customer = doc.customers.at(c);
        auto* customerItem = new QTreeWidgetItem(QStringList{customerTitle(customer)});
        // A customer item gets -1 for the lower levels; for example, the second customer is {1,
        // -1, -1}.
        setRef(customerItem, {c, -1, -1});
        for (int f = 0; f < customer.fireplaces.size(); ++f) {
            const FetchFireplace& fireplace = customer.fireplaces.at(f);
            auto* fireplaceItem = new QTreeWidgetItem(customerItem, {fireplaceTitle(fireplace)});
            setRef(fireplaceItem, {c, f, -1});
            for (int m = 0; m < fireplace.measurements.size(); ++m) {
                auto* item = new QTreeWidgetItem(fireplaceItem,
                                                 {measurementTitle(fireplace.measurements.at(m))});
                setRef(item, {c, f, m});
            }
        }
        customers.append(customerItem);
    }
    // The tree takes ownership of every item here.
    tree.addTopLevelItems(customers);
    tree.expandAll();
}

FetchNodeRef nodeRefOf(const QTreeWidgetItem* item)
{
    if (!item)
        return {};
    // An item not made by fillMeasurementTree has no role data; toInt then gives 0 for each role,
    // so it reads as {0, 0, 0}, not as -1.
    return {item->data(0, kCustomerRole).toInt(), item->data(0, kFireplaceRole).toInt(),
            item->data(0, kMeasurementRole).toInt()};
}

QTreeWidgetItem* treeItemFor(const QTreeWidget& tree, const FetchNodeRef& ref)
{
    if (ref.customer < 0 || ref.customer >= tree.topLevelItemCount())
        return nullptr;
    QTreeWidgetItem* item = tree.topLevelItem(ref.customer);
    if (ref.fireplace < 0)
        return item;
    // Example: ref {1, 2, -1} takes top-level item 1, then its child 2, and returns that fireplace
    // item.
    item = childAt(item, ref.fireplace);
    if (ref.measurement < 0)
        return item;
    return childAt(item, ref.measurement);
}

} // namespace fluxport::app
