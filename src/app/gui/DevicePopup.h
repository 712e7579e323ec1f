#pragma once
// The device popup (popDevice): a combo box that mirrors the Bluetooth LE
// device list (entries, selection, enabled state) and reports the user's
// actions to it: opening the popup (popDeviceClick, which fills the entries
// again or starts a discovery) and choosing an entry.

#include <QComboBox>
#include <QPointer>

namespace fluxport::link::ble {
class BtleDeviceList;
}

namespace fluxport::app {

class DevicePopup : public QComboBox
{
    Q_OBJECT
public:
    explicit DevicePopup(QWidget* parent = nullptr);

    // Follows `list` from now on; it must outlive the popup or be unbound
    // with nullptr first.
    void bind(link::ble::BtleDeviceList* list);

    void showPopup() override;

private:
    void sync();

    link::ble::BtleDeviceList* m_list = nullptr;
    QMetaObject::Connection m_updates;
};

} // namespace fluxport::app
