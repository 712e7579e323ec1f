#pragma once
// The Bluetooth LE link of the application: the link form's logic
// (link::ble::TFormbtle) and the instrument list (link::ble::BtleDeviceList)
// on a platform transport, behind the BleLink the window, the jobs and the
// unattended driver use. The command transaction reaches the link form as
// the InstrumentLink's BleChannel.

#include "app/core/BleLink.h"
#include "link/ble/BtleDeviceList.h"
#include "link/ble/TFormbtle.h"

namespace fluxport::app {

class RadioBleLink : public BleLink
{
public:
    // Everything must outlive the link. Makes the link form the BleChannel of
    // `link` (reset again on destruction).
    RadioBleLink(link::ble::BleTransport& transport, link::InstrumentLink& link,
                 common::UserSettings& settings, common::MessageSink& messages,
                 common::DiagnosticLog& log, link::ble::BleTiming timing = {});
    ~RadioBleLink() override;
    RadioBleLink(const RadioBleLink&) = delete;
    RadioBleLink& operator=(const RadioBleLink&) = delete;

    link::ble::TFormbtle& form() { return m_form; }

    bool bMldpReady() const override { return m_form.bMldpReady(); }
    bool IsConnected() const override { return m_form.IsConnected(); }
    bool bError() const override { return m_form.bError(); }
    bool bShutdown() const override { return m_form.bShutdown(); }
    void setShutdown(bool on) override { m_form.setShutdown(on); }
    void BTinit(int timeoutMs) override { m_form.BTinit(timeoutMs); }
    QStringList labels() const override { return m_devices.geraeteListe(); }
    bool BTOpen(int index, QString* error) override;
    void disconnectAndRelease() override { m_form.Disconnect(); }

    link::ble::BtleDeviceList* deviceList() override { return &m_devices; }
    OpenResult serviceOpenRequest() override;
    bool disconnectedError() const override { return m_form.disconnectedError(); }
    void serviceLostConnection(bool jobRunning) override
    {
        m_devices.serviceLostConnection(jobRunning);
    }

private:
    link::InstrumentLink& m_link;
    link::ble::TFormbtle m_form;
    link::ble::BtleDeviceList m_devices;
};

} // namespace fluxport::app
