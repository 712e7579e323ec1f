/*
 * Keeps the analysers that discovery found in two parallel lists, m_devicelist and m_geraeteListe,
 * and copies their labels into the popup's entries. A selection becomes an open request that
 * serviceOpenRequest carries out on a later timer tick. Devices arrive through TFormbtle's
 * deviceDiscoveredLE signal. Switching the connection type empties the lists and the popup.
 * serviceLostConnection reports a link the device dropped by itself, using m_bdiscOnnectSent to
 * tell it from a disconnect the program sent.
 */
#include "link/ble/BtleDeviceList.h"

#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "common/Settings.h"
#include "link/InstrumentLink.h"
#include "link/ble/BleTexts.h"
#include "link/ble/KrKs.h"
#include "link/ble/TFormbtle.h"

namespace fluxport::link::ble {

namespace {
// Settings key under which the label of the opened instrument is stored.
const QString kSettingBtleDevice = QStringLiteral("BTLE_DEVICE");
}

BtleDeviceList::BtleDeviceList(TFormbtle& btle, InstrumentLink& link,
                               common::UserSettings& settings, common::MessageSink& messages,
                               common::DiagnosticLog& log, QObject* parent)
    : QObject(parent)
    , m_btle(btle)
    , m_link(link)
    , m_settings(settings)
    , m_messages(messages)
    , m_log(log)
{
    connect(&m_btle, &TFormbtle::deviceDiscoveredLE, this, &BtleDeviceList::AddDeviceLE);
}

void BtleDeviceList::setPopDeviceEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit popDeviceUpdated();
}

void BtleDeviceList::setPopDeviceItemIndex(int index)
{
    // An out-of-range index, e.g. 5 with three entries, becomes -1, meaning nothing selected.
    if (index < -1 || index >= m_items.size())
        index = -1;
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    emit popDeviceUpdated();
    // popDeviceChange runs only on a real change; with -1 it returns at once.
    popDeviceChange();
}

void BtleDeviceList::clearPopup()
{
    m_items.clear();
    m_itemIndex = -1;
    emit popDeviceUpdated();
}

void BtleDeviceList::AddDeviceLE(const BleDeviceInfo& device)
{
    // The popup is enabled for every reported device, even one Checkname rejects.
    setPopDeviceEnabled(true);
    if (!Checkname(device.name))
        return;
    for (const BleDeviceInfo& known : std::as_const(m_devicelist)) {
        // Duplicates are recognized by advertised name only, so repeated reports of one device
        // list it once.
        if (known.name == device.name)
            return;
    }
    const QString label = deviceLabel(device.name);
    m_devicelist.append(device);
    m_geraeteListe.append(label);
    m_items.append(label);
    emit popDeviceUpdated();
    // Only the first device found moves the selection from -1 to 0 and so requests its open; later
    // devices find 0 already selected and request nothing.
    setPopDeviceItemIndex(0);
}

void BtleDeviceList::popDeviceClick()
{
    m_items.clear();
    m_itemIndex = -1;
    for (qsizetype i = 0; i < m_devicelist.size(); ++i)
        m_items.append(m_geraeteListe.value(i));
    emit popDeviceUpdated();
    // Only an empty list starts a new discovery; otherwise the known devices are shown as they
    // are.
    if (m_devicelist.isEmpty()) {
        m_btle.BTinit(kDiscoveryMs);
        m_link.set_flag_nx41_modus(true);
    }
}

void BtleDeviceList::popDeviceChange()
{
    const int i = m_itemIndex;
    if (i < 0 || i >= m_devicelist.size())
        return;
    // Choosing the first entry while ready sends no disconnect; the request then waits in
    // serviceOpenRequest until the data path is no longer ready.
    if (m_btle.bMldpReady() && i > 0) {
        // The disconnect event comes later; the open request waits for it
        // (the data path must be not ready), so no pause is needed here.
        m_btle.Disconnect();
        m_log.append(QStringLiteral("disconnect"));
        m_bdiscOnnectSent = true;
    }
    m_btleOpenRequest = true;
    m_btleOpenIndex = i;
}

void BtleDeviceList::radioBTLEChange()
{
    if (m_link.verbindungsTypUSB()) {
        // Bluetooth LE has just been chosen.
        m_link.setVerbindungsTypUSB(false);
        if (!m_shown)
            return;
        if (m_enabled && !m_items.isEmpty())
            clearPopup();
        else
            setPopDeviceEnabled(true);
        // Either way both lists end empty; a list not created before is also marked created.
        if (m_devicelistcreated && !m_devicelist.isEmpty()) {
            m_devicelist.clear();
            m_geraeteListe.clear();
        } else {
            m_devicelist.clear();
            m_geraeteListe.clear();
            m_devicelistcreated = true;
        }
        return;
    }
    // USB has just been chosen.
    m_link.setVerbindungsTypUSB(true);
    setPopDeviceEnabled(false);
    if (!m_shown)
        return;
    clearPopup();
    m_devicelist.clear();
    m_geraeteListe.clear();
    // Disconnects only while the data path is ready.
    if (m_btle.bMldpReady())
        m_btle.Disconnect();
}

BtleDeviceList::OpenResult BtleDeviceList::serviceOpenRequest()
{
    // An open the platform refused after BTOpen had returned (BlueZ answers
    // a connect request later) is reported like one refused at once.
    if (m_btle.takeOpenFailure()) {
        m_messages.ShowError(texts::mustPair.toString());
        return OpenResult::Failed;
    }
    // While the data path is still ready the request stays pending and is retried on the next
    // tick.
    if (!m_btleOpenRequest || m_btle.bMldpReady() || m_btleOpenIndex < 0)
        return OpenResult::None;
    // The request is cleared before the open, so a refused open is not retried by later ticks.
    m_btleOpenRequest = false;
    const int i = m_btleOpenIndex;
    // The lists may have been emptied (connection type switched) since the
    // request was made.
    if (i >= m_devicelist.size()) {
        m_log.append(QStringLiteral("open request dropped: no instrument ") + QString::number(i));
        return OpenResult::None;
    }
    QString error;
    if (!m_btle.BTOpen(m_devicelist.at(i), {}, &error)) {
        m_messages.ShowError(texts::mustPair.toString());
        return OpenResult::Failed;
    }
    m_settings.write(kSettingBtleDevice, m_geraeteListe.value(i));
    return OpenResult::Opened;
}

bool BtleDeviceList::serviceLostConnection(bool jobRunning)
{
    // During a job the flag stays set and is reported on the first tick after the job.
    if (jobRunning || !m_btle.disconnectedError())
        return false;
    m_btle.setDisconnectedError(false);
    m_messages.ShowError(texts::connectionLost.toString());
    // A drop the program asked for keeps the popup entries; an unexpected one clears them.
    if (!m_bdiscOnnectSent)
        clearPopup();
    m_bdiscOnnectSent = false;
    return true;
}

} // namespace fluxport::link::ble
