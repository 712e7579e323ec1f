#pragma once
// The texts of the send job: the status line while it runs and the reasons
// its result document gives when it fails. The office software and the
// users know these texts; keep them byte for byte.

#include <QString>

namespace fluxport::zivimport::texts {

inline constexpr char16_t kStatusReading[] = u"Lese aus Datei.";
inline constexpr char16_t kStatusSending[] = u"Sende Daten zum Geraet.";
inline constexpr char16_t kStatusCustomer[] = u"Sende Kundendaten.";
// Followed directly by the installation's 1-based number in the send.
inline constexpr char16_t kStatusInstallation[] = u"Sende Anlage:";
// Status while the written records are read back; the record number follows.
inline constexpr char16_t kStatusReadBack[] = u"Kontrolle Anlage:";
inline constexpr char16_t kStatusDone[] = u"Fertig.";
// The send ended before the dialogue: nothing of it may stay on the line.
inline constexpr char16_t kStatusFailed[] = u"Fehler";

// The link could not be opened.
inline constexpr char16_t kErrorOpen[] = u"Kommunikationsfehler 1 mit Geraet!";
// A transaction of the dialogue failed, or the program is closing.
inline constexpr char16_t kErrorDialogue[] = u"Kommunikationsfehler 3 mit Geraet!";

// The customer document is missing or cannot be read.
inline QString unreadableDocument(const QString& fileName)
{
    return QStringLiteral("Datei: ") + fileName + QStringLiteral(" kann nicht gelesen werden!");
}

// The document is no customer document: its root is not "PcToInstrument"
// in the ZIV namespace. `root` and `ns` are what the document has instead.
inline QString notACustomerDocument(const QString& fileName, const QString& root, const QString& ns)
{
    const QString found = ns.isEmpty() ? QString(root + QStringLiteral(" ohne Namensraum"))
                                       : QString(root + QStringLiteral(" im Namensraum ") + ns);
    return QStringLiteral("Datei: ") + fileName +
           QStringLiteral(" ist kein Kundendokument (erwartet: PcToInstrument im Namensraum "
                          "urn:ZIV-schema, gefunden: ") +
           found + QStringLiteral(")!");
}

// The scratch store failed while the send ran; the same words as the job's
// error box.
inline QString storeFailure(const QString& fileName)
{
    return QStringLiteral("Lesefehler ") + fileName;
}

} // namespace fluxport::zivimport::texts
