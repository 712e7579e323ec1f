/*
 * Keeps the combo box in step with a BtleDeviceList. bind subscribes to popDeviceUpdated and syncs
 * at once. sync copies the entries, the selection and the enabled state. User choices and popup
 * opens are forwarded back to the list.
 */
#include "app/gui/DevicePopup.h"

#include "link/ble/BtleDeviceList.h"

#include <QSignalBlocker>

namespace fluxport::app {

DevicePopup::DevicePopup(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_list)
            m_list->setPopDeviceItemIndex(index);
    });
}

void DevicePopup::bind(link::ble::BtleDeviceList* list)
{
    // The previous list's connection is dropped first, so a rebind never syncs from two lists.
    disconnect(m_updates);
    m_list = list;
    if (!m_list)
        return;
    m_updates =
        connect(m_list, &link::ble::BtleDeviceList::popDeviceUpdated, this, &DevicePopup::sync);
    sync();
}

void DevicePopup::showPopup()
{
    // The list fills the entries again (or starts a discovery) first.
    if (m_list)
        m_list->popDeviceClick();
    QComboBox::showPopup();
}

void DevicePopup::sync()
{
    // Signals are blocked so that mirroring the list's state emits no index-change signals of its
    // own.
    const QSignalBlocker quiet(this);
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown.append(itemText(i));
    // Entries are rebuilt only when their texts differ; an unchanged update keeps the existing
    // items.
    if (shown != m_list->popDeviceItems()) {
        clear();
        addItems(m_list->popDeviceItems());
    }
    setCurrentIndex(m_list->popDeviceItemIndex());
    setEnabled(m_list->popDeviceEnabled());
}

} // namespace fluxport::app
