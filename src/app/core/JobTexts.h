#pragma once
// The texts the job frames, the unattended driver and the window show.

#include <QString>
#include <QStringView>

namespace fluxport::app::texts {

// Status line.
inline constexpr QStringView statusIdle = u"-";
inline constexpr QStringView statusStarting = u"Starten";
inline constexpr QStringView statusDone = u"Fertig";
inline constexpr QStringView statusFailed = u"Fehler";

// Error boxes of the buttons (note the lower-case b of the fetch button).
inline constexpr QStringView bleNotReadyFetch =
    u"bluetooth LE Schnittstelle ist noch nicht initialisiert!";
inline constexpr QStringView bleNotReadySend =
    u"Bluetooth LE Schnittstelle ist noch nicht initialisiert!";

// The confirmation of the send button; lines end with a carriage return.
inline constexpr QStringView sendQuestion = u"Kundendaten zum Corvana Messgerät senden?\r"
                                            u"ACHTUNG : KUNDENDATEN UND MESSDATEN im Gerät \r"
                                            u"werden vorher gelöscht!";

// Fetch job.
inline constexpr QStringView cannotCreatePrefix = u"Kann Datei: ";
inline constexpr QStringView cannotCreateSuffix = u" nicht erzeugen!";
inline constexpr QStringView reasonFetchFailed = u"1. ";
inline constexpr QStringView reasonLinkError = u"2. ";
inline constexpr QStringView reasonBleDisconnected = u"3. ";
inline constexpr QStringView reasonBleError = u"4. ";
inline constexpr QStringView reasonBleShutdown = u"5. ";
inline constexpr QStringView communicationError2 = u" Kommunikationsfehler 2 mit dem Messgerät!";
inline constexpr QStringView cancelledByUser = u"Abbruch durch Benutzer!";
inline constexpr QStringView writeErrorPrefix = u"Schreibfehler ";

// Details of "Kann Datei: ... nicht erzeugen!" when no file name is given
// (an empty name, or the "-1" of a setting never made).
inline constexpr QStringView noFileNamed = u"Es ist kein Dateiname angegeben.";

// Send job.
inline constexpr QStringView transmissionResultName = u"TransmissionResult.xml";
// What the send is about to write: a line below the confirmation question,
// and what the console tool prints before a send that writes nothing.
inline QString sendCountLine(int customers, int installations)
{
    QString line = QStringLiteral("Zu senden: ") + QString::number(customers);
    line += customers == 1 ? QStringLiteral(" Kunde mit ") : QStringLiteral(" Kunden mit ");
    line += QString::number(installations);
    line += installations == 1 ? QStringLiteral(" Anlage") : QStringLiteral(" Anlagen");
    if (installations == 0)
        line += QStringLiteral(" (der Kundenspeicher des Messgeräts wird nur geleert)");
    return line + u'.';
}
inline constexpr QStringView readErrorPrefix = u"Lesefehler ";
// A send that first fetches the instrument's measurements into the archive.
inline constexpr QStringView statusBackup = u"Sicherung der Messdaten …";
inline constexpr QStringView fileMissingPrefix = u"Datei: ";
inline constexpr QStringView fileMissingBoxSuffix = u" nicht gefunden !";
inline constexpr QStringView fileMissingDocumentSuffix = u" nicht gefunden!";

// Unattended jobs and Bluetooth LE.
inline constexpr QStringView bleWriteError = u"Bluetooth LE Schreibfehler!";
inline constexpr QStringView bleMustPair = u"Das Gerät muss erstmal gekoppelt werden!";
inline constexpr QStringView blePairingHint =
    u"Vorm Datenaustausch über BTLE muss Ihr Gerät mit dem PC gekoppelt werden!";

} // namespace fluxport::app::texts
