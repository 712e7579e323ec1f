/*
 * Joins the link form and the instrument list on one transport and registers the form as the
 * InstrumentLink's Bluetooth LE channel for as long as this object lives. Each BleLink call is
 * forwarded to one of the two.
 */
#include "app/core/RadioBleLink.h"

#include "link/InstrumentLink.h"

namespace fluxport::app {

RadioBleLink::RadioBleLink(link::ble::BleTransport& transport, link::InstrumentLink& link,
                           common::UserSettings& settings, common::MessageSink& messages,
                           common::DiagnosticLog& log, link::ble::BleTiming timing)
    : m_link(link)
    , m_form(transport, log, messages, timing)
    , m_devices(m_form, link, settings, messages, log)
{
    m_link.setBleChannel(&m_form);
}

RadioBleLink::~RadioBleLink()
{
    // Clears the registration so the link keeps no pointer to the form once it is destroyed.
    m_link.setBleChannel(nullptr);
}

bool RadioBleLink::BTOpen(int index, QString* error)
{
    const QList<link::ble::BleDeviceInfo>& devices = m_devices.devicelist();
    // `index` refers to the device list as it stands now; out of range fails with a reason.
    if (index < 0 || index >= devices.size()) {
        if (error)
            *error = QStringLiteral("no instrument at index ") + QString::number(index);
        return false;
    }
    return m_form.BTOpen(devices.at(index), {}, error);
}

BleLink::OpenResult RadioBleLink::serviceOpenRequest()
{
    // Maps the device list's result one-to-one onto BleLink's.
    switch (m_devices.serviceOpenRequest()) {
    case link::ble::BtleDeviceList::OpenResult::Opened:
        return OpenResult::Opened;
    case link::ble::BtleDeviceList::OpenResult::Failed:
        return OpenResult::Failed;
    case link::ble::BtleDeviceList::OpenResult::None:
        break;
    }
    return OpenResult::None;
}

} // namespace fluxport::app
