#pragma once
// Places and texts of the main window's controls. Client area 466 x 518;
// positions are top-left corners in the client area unless a control sits
// in a group box or panel, where they are relative to it.

#include <QRect>
#include <QSize>
#include <QStringView>

namespace fluxport::app::layout {

inline constexpr QSize clientSize{466, 518};

inline constexpr QRect title{24, 40, 393, 17};           // Label1 (Arial 14)
inline constexpr QRect version{24, 66, 200, 17};         // labelVersion
inline constexpr QRect maker{24, 90, 200, 17};           // labelCorvana
inline constexpr QRect sendCaption{27, 128, 369, 17};    // Label3
inline constexpr QRect sendEdit{24, 148, 372, 25};       // edtDateizumMessgeraet
inline constexpr QRect sendPick{410, 150, 25, 22};       // btnfileSelectoToDevice
inline constexpr QRect fetchCaption{24, 178, 372, 17};   // Label2
inline constexpr QRect fetchEdit{24, 202, 372, 25};      // edtDateivonMessgeraet
inline constexpr QRect fetchPick{410, 204, 25, 22};      // btnfileSelectFromDevice
inline constexpr QRect fileTypeGroup{24, 232, 89, 89};   // Dateityp
inline constexpr QRect zivXml{8, 25, 75, 19};            //   radioZIVXML
inline constexpr QRect linkTypeGroup{116, 234, 321, 88}; // GroupVTyp
inline constexpr QRect usb{16, 25, 90, 19};              //   radioUSB
inline constexpr QRect btle{16, 49, 100, 19};            //   radioBTLE
inline constexpr QRect devicePopup{120, 47, 193, 22};    //   popDevice
inline constexpr QRect statusPanel{24, 344, 417, 33};    // Panel1
inline constexpr QRect statusCaption{8, 8, 50, 17};      //   Status
inline constexpr QRect statusText{64, 8, 200, 17};       //   LabelStatus
inline constexpr QRect statusProgress{270, 8, 139, 17};  //   progress of a fetch
inline constexpr QRect jobPanel{24, 384, 417, 73};       // Panel3
inline constexpr QRect fetchButton{8, 40, 401, 22};      //   BTHolen (32, 424 in the window)
inline constexpr QRect sendButton{32, 392, 401, 22};     // BTSenden, over Panel3's upper part
inline constexpr QRect bleButton{24, 480, 88, 22};       // BtnBLE (hidden)
inline constexpr QRect closeButton{352, 480, 88, 22};    // Schliessen
inline constexpr QRect viewButton{208, 480, 136, 22};    // BtnMessdatenAnzeigen, left of Schliessen

inline constexpr int titlePixelSize = 14;

inline constexpr QStringView windowTitle = u"FluxportXML";
inline constexpr QStringView titleText = u"Dateninterface für KA31 / NX41 / NX43 / NX46";
inline constexpr QStringView versionPrefix = u"Version ";
inline constexpr QStringView makerText = u"Corvana VKM";
inline constexpr QStringView sendCaptionText = u"Transferdatei Kundennummern zum Messgerät";
inline constexpr QStringView fetchCaptionText = u"Transferdatei Messdaten vom Messgerät";
inline constexpr QStringView pickText = u"...";
inline constexpr QStringView fileTypeText = u"Dateityp";
inline constexpr QStringView zivXmlText = u"ZIV XML";
inline constexpr QStringView linkTypeText = u"Verbindungstyp";
inline constexpr QStringView usbText = u"USB";
inline constexpr QStringView btleText = u"Bluetooth LE";
inline constexpr QStringView statusCaptionText = u"Status";
inline constexpr QStringView fetchButtonText = u"Messdaten vom Messgerät holen";
inline constexpr QStringView sendButtonText = u"Kundendaten zum Messgerät senden";
inline constexpr QStringView bleButtonText = u"BLE";
inline constexpr QStringView closeButtonText = u"Schliessen";
inline constexpr QStringView viewButtonText = u"Messdaten anzeigen";

// The Bluetooth LE link's log window, besides the hidden "BLE" button.
inline constexpr QKeyCombination bleLogShortcut = Qt::CTRL | Qt::SHIFT | Qt::Key_B;
inline constexpr QStringView bleLogMenuText = u"Bluetooth LE Protokoll...";

// The choice of serial port for when the USB search finds no adapter, in the
// same context menu.
inline constexpr QKeyCombination serialPortShortcut = Qt::CTRL | Qt::SHIFT | Qt::Key_P;
inline constexpr QStringView serialPortMenuText = u"Serielle Schnittstelle wählen...";
// The archive of earlier fetches (viewer history).
inline constexpr QKeyCombination archiveShortcut = Qt::CTRL | Qt::SHIFT | Qt::Key_A;
inline constexpr QStringView archiveMenuText = u"Archiv der Abrufe...";

// Time the Bluetooth LE discovery at start may take.
inline constexpr int bleDiscoveryMs = 3000;

} // namespace fluxport::app::layout
