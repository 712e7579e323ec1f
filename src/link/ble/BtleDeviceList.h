#pragma once
// The Bluetooth LE instruments the discovery found, as the window's device
// popup (popDevice) shows them, and the user's choice turned into an open
// request that the main periodic timer carries out. Non-visual: the window
// mirrors popDeviceItems / popDeviceItemIndex / popDeviceEnabled into its
// popup whenever popDeviceUpdated is emitted, and reports the user's actions
// with popDeviceClick (the popup is opened) and setPopDeviceItemIndex (an
// entry was chosen).
//
// Only analysers are listed (Checkname), each advertised name once, labelled
// by its serial number (KrKs.h). devicelist and geraeteListe always have the
// same length and order; they grow during discoveries and are emptied only by
// switching the connection type (radioBTLEChange).
//
// Everything runs on the GUI thread. All references must outlive the list.

#include "link/ble/BleTypes.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace fluxport::common {
class DiagnosticLog;
class MessageSink;
class UserSettings;
} // namespace fluxport::common

namespace fluxport::link {
class InstrumentLink;
}

namespace fluxport::link::ble {

class TFormbtle;

// Milliseconds of the discovery started when the popup opens on an empty list
// (and when the window is first shown in Bluetooth LE mode).
inline constexpr int kDiscoveryMs = 3000;

class BtleDeviceList : public QObject
{
    Q_OBJECT
public:
    // Listens to `btle`'s discovered devices (AddDeviceLE). `link` holds the
    // connection type (verbindungsTypUSB) and flag_nx41_modus.
    BtleDeviceList(TFormbtle& btle, InstrumentLink& link, common::UserSettings& settings,
                   common::MessageSink& messages, common::DiagnosticLog& log,
                   QObject* parent = nullptr);

    // --- the popup ------------------------------------------------------------
    const QStringList& popDeviceItems() const { return m_items; }
    // -1: nothing selected.
    int popDeviceItemIndex() const { return m_itemIndex; }
    bool popDeviceEnabled() const { return m_enabled; }
    void setPopDeviceEnabled(bool enabled);
    // The user chose entry `index`; raises popDeviceChange when the selection
    // changed.
    void setPopDeviceItemIndex(int index);
    // The user opens the popup: the entries are filled again from
    // geraeteListe (nothing selected); on an empty list a new discovery starts
    // (BTinit, 3000 ms) and flag_nx41_modus is set.
    void popDeviceClick();
    // The selection changed: with the data path ready and an entry other than
    // the first chosen, the open instrument is disconnected first ("disconnect"
    // in the log, bdiscOnnectSent); then the chosen entry is requested to be
    // opened (btle_open_request, btle_open_index).
    void popDeviceChange();

    // --- the lists ------------------------------------------------------------
    const QList<BleDeviceInfo>& devicelist() const { return m_devicelist; }
    const QStringList& geraeteListe() const { return m_geraeteListe; }
    bool devicelistcreated() const { return m_devicelistcreated; }
    void setDevicelistcreated(bool created) { m_devicelistcreated = created; }
    // A device the discovery found: enables the popup; an analyser not listed
    // yet is appended with its label and the selection set to the first entry
    // (which opens it the first time).
    void AddDeviceLE(const BleDeviceInfo& device);

    // --- the connection type ------------------------------------------------
    // The window has been shown (radioBTLEChange touches the lists only then).
    void setShown(bool shown) { m_shown = shown; }
    // The Bluetooth LE radio button changed state, either way; the link's
    // verbindungsTypUSB tells which way (true: Bluetooth LE was just chosen).
    void radioBTLEChange();

    // --- the open request (carried out by the main periodic timer) -------------
    bool btle_open_request() const { return m_btleOpenRequest; }
    int btle_open_index() const { return m_btleOpenIndex; }
    bool bdiscOnnectSent() const { return m_bdiscOnnectSent; }

    enum class OpenResult {
        None,   // nothing requested, the data path still ready, or no such entry
        Opened, // service discovery started; the label stored as "BTLE_DEVICE"
        Failed  // refused: the box "Das Gerät muss erstmal gekoppelt werden!"
    };
    // One tick of the main periodic timer: opens the requested instrument once
    // the data path is not ready. The caller schedules the command line again
    // on Opened (when Bluetooth LE is the connection type). An open that the
    // platform refused only later (TFormbtle::takeOpenFailure) is reported
    // on the next tick as Failed, with the same box.
    OpenResult serviceOpenRequest();

    // One tick of the main periodic timer, outside a job: when the open
    // instrument dropped its link by itself, clears that flag, shows the box
    // "Bluetooth LE Verbindung getrennt!", clears the popup unless the program
    // had asked for a disconnect (bdiscOnnectSent), and clears
    // bdiscOnnectSent. True when the box was shown. During a job nothing
    // happens: the job fails on the flag and the notice follows afterwards.
    bool serviceLostConnection(bool jobRunning);

signals:
    // Entries, selection or enabled state of the popup changed.
    void popDeviceUpdated();

private:
    void clearPopup();

    TFormbtle& m_btle;
    InstrumentLink& m_link;
    common::UserSettings& m_settings;
    common::MessageSink& m_messages;
    common::DiagnosticLog& m_log;

    QList<BleDeviceInfo> m_devicelist;
    QStringList m_geraeteListe;
    bool m_devicelistcreated = false;
    QStringList m_items;
    int m_itemIndex = -1;
    bool m_enabled = false;
    bool m_shown = false;
    bool m_btleOpenRequest = false;
    int m_btleOpenIndex = -1;
    bool m_bdiscOnnectSent = false;
};

} // namespace fluxport::link::ble
