/*
 * Holds the viewer's fixed German texts as inline constants, together with small functions that
 * fill file names, limits and reasons into message sentences.
 */
#pragma once
// The viewer's own German texts: window captions, headings, column titles
// and the messages about documents that cannot be shown.

#include <QString>

namespace fluxport::app::viewertexts {

inline const QString windowTitle = QStringLiteral("Messdaten");
// This is the hint shown in the filter box above the tree. It names the three things the filter
// matches: customer number or name, fireplace, and date.
inline const QString treeFilterHint =
    QStringLiteral("Filter: Kundennummer oder Name, Feuerstätte, Datum");
inline const QString withoutCustomer = QStringLiteral("ohne Kunde");
inline const QString customer = QStringLiteral("Kunde");
inline const QString fireplace = QStringLiteral("Feuerstätte");
inline const QString instrument = QStringLiteral("Messgerät");
inline const QString tester = QStringLiteral("Prüfer");
inline const QString address = QStringLiteral("Anschrift");
inline const QString installPlace = QStringLiteral("Aufstellort");
inline const QString fuel = QStringLiteral("Brennstoff");
inline const QString boiler = QStringLiteral("Kessel und Brenner");
inline const QString values = QStringLiteral("Messwerte");
inline const QString rating = QStringLiteral("Bewertung");
inline const QString remarks = QStringLiteral("Bemerkungen");
inline const QString duration = QStringLiteral("Dauer");
inline const QString readingCount = QStringLiteral("Anzahl Messpunkte");
inline const QString totalPoints = QStringLiteral("Punkte gesamt");
// This en dash is the placeholder the protocol shows when a field has no text, for example an
// empty duration or a list whose lines are all empty.
inline const QString noneGiven = QStringLiteral("–");
// The duration number is followed by a space and this unit, so "120" is shown as "120 s".
inline const QString seconds = QStringLiteral("s");

// The four column titles of the value table, in the same order as the fields of each value row.
inline const QString colQuantity = QStringLiteral("Messgröße");
inline const QString colValue = QStringLiteral("Wert");
inline const QString colUnit = QStringLiteral("Einheit");
inline const QString colAverage = QStringLiteral("Mittelung");

inline const QString chartTitle = QStringLiteral("Druckverlauf");
inline const QString chartTimeAxis = QStringLiteral("Zeit [s]");
inline const QString chartPressureAxis = QStringLiteral("Druck [Pa]");

inline const QString headManufacturer = QStringLiteral("Hersteller");
inline const QString headType = QStringLiteral("Typ");
inline const QString headSerial = QStringLiteral("Seriennummer");
// This is the caption of the instrument id in the protocol's instrument lines.
inline const QString headInstrumentId = QStringLiteral("ZIV-Kennung");
inline const QString headCertifications = QStringLiteral("Zertifizierung");
inline const QString headLastCheck = QStringLiteral("Letzte Prüfung");
inline const QString headTestCenter = QStringLiteral("Prüfstelle");
inline const QString headCustomers = QStringLiteral("Kunden");
inline const QString headFireplaces = QStringLiteral("Feuerstätten");
inline const QString headTesters = QStringLiteral("Prüfer");
inline const QString headTransmissionId = QStringLiteral("Übertragung");
inline const QString headDate = QStringLiteral("Datum");
inline const QString headTime = QStringLiteral("Uhrzeit");

inline const QString addrName = QStringLiteral("Name");
inline const QString addrCompany = QStringLiteral("Firma");
inline const QString addrStreet = QStringLiteral("Straße");
inline const QString addrCity = QStringLiteral("PLZ / Ort");
inline const QString addrTelephone = QStringLiteral("Telefon");
inline const QString addrEmail = QStringLiteral("E-Mail");
inline const QString dataChanged = QStringLiteral("Daten geändert");

inline const QString printButton = QStringLiteral("Drucken …");
inline const QString pdfButton = QStringLiteral("Als PDF speichern …");
inline const QString closeButton = QStringLiteral("Schliessen");
inline const QString pdfFilter = QStringLiteral("PDF-Dateien (*.pdf)");
// The same text is the protocol's heading and the document name given to the printer for a PDF.
inline const QString protocolTitle = QStringLiteral("Messprotokoll");
inline const QString selectHint =
    QStringLiteral("Links einen Kunden, eine Feuerstätte oder eine Messung auswählen.");
inline const QString noFileOpen = QStringLiteral("Es ist keine Datei geöffnet.");
// This message is given when a PDF is requested for a ref that resolves to no measurement.
inline const QString noMeasurementSelected = QStringLiteral("Es ist keine Messung ausgewählt.");
inline const QString printFailed = QStringLiteral("Das Protokoll kann nicht gedruckt werden.");
// This is the start of a suggested PDF file name.
inline const QString pdfNamePrefix = QStringLiteral("Messprotokoll");
inline const QString fileCaption = QStringLiteral("Datei");
inline const QString noCustomers =
    QStringLiteral("Das Dokument enthält keine Kunden und keine Messungen.");
inline const QString instrumentInfoOnly =
    QStringLiteral("Das Dokument enthält nur die Angaben zum Messgerät.");

// A document in the error state; the fetch's own error text follows.
inline QString fetchFailed(const QString& errorText)
{
    // A missing error text still gets a complete sentence, one that says there was none, instead
    // of ending after a colon.
    if (errorText.isEmpty())
        return QStringLiteral("Der Datenabruf ist fehlgeschlagen (ohne Fehlertext).");
    return QStringLiteral("Der Datenabruf ist fehlgeschlagen: ") + errorText;
}

inline QString fileMissing(const QString& file)
{
    // The file name is shown in double quotes so that names with spaces stay readable.
    return QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(file);
}

inline QString fileUnreadable(const QString& file, const QString& reason)
{
    // The two-argument arg replaces %1 and %2 in one pass, so a "%2" inside the file name is not
    // itself replaced by the reason.
    return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(file, reason);
}

inline QString tooLarge(qint64 limit)
{
    // The limit is filled in with QString::arg's default formatting, without digit grouping:
    // 1048576 stays "1048576".
    return QStringLiteral("Das Dokument ist größer als %1 Bytes.").arg(limit);
}

inline QString notXml(const QString& reason)
{
    return QStringLiteral("Das Dokument ist kein gültiges XML-Dokument: ") + reason;
}

inline QString notFetchDocument(const QString& rootName)
{
    // If no root element name is known, the sentence ends without naming one.
    if (rootName.isEmpty())
        return QStringLiteral("Das Dokument ist kein ZIV-Messdatendokument.");
    return QStringLiteral("Das Dokument ist kein ZIV-Messdatendokument (Wurzelelement \"%1\").")
        .arg(rootName);
}

inline QString inFile(const QString& file, const QString& reason)
{
    // The first sentence ends with ". ", so `reason` should be a whole sentence, such as those
    // produced by notXml or tooLarge.
    return QStringLiteral("Die Datei \"%1\" kann nicht angezeigt werden. ").arg(file) + reason;
}

inline QString pdfNotWritten(const QString& file)
{
    // This message is given when printing to the PDF printer fails.
    return QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.").arg(file);
}

} // namespace fluxport::app::viewertexts
