#pragma once
// What the system uses of a ZIV document read from disk (a customer document
// or a transmission-info document): filled by the reader
// (zivimport/reader/ZivReader.h), used by the customer transfer and, for the
// instrument block and the transmission identifier, by the transmission
// result document. Plain data; every value is the text as the parser
// delivered it.

#include <QList>
#include <QString>

namespace fluxport::zivexport {

struct TZIVGeraet
{
    QString Manufacturer;
    QString Typ;
    QString SerialNumber;
    QString Certifications;
    QString LastCheckDate;
    QString TestCenter;
    QString Properties;
    QString MaxNumCustomers;
    QString MaxNumTesters;
    QString MaxNumFireplaces;
    QString InstrumentID; // never filled by the reader
};

struct TZIVKunde
{
    QString Name;
    QString comp;
    QString street;
    QString postcode;
    QString city;
    QString telefone;
    QString email;
    QString kundenid;
};

struct TZIVAnlage
{
    QString KundenId;
    QString Anlagennummer;
    QString Name;
    QString comp;
    QString street;
    QString postcode;
    QString city;
    QString telefone;
    QString email;
    QString InstallationOrt;
    QString BoilerManufacturer;
    QString BoilerType;
    QString BoilerYear;
    QString BoilerPower;
    QString BurnerMaufacturer;
    QString BurnerType;
    QString BurnerYear;
    QString BurnerDesign;
    QString InstallationType;
    QString fuel_name;
    QString fuel_id;
};

// Customers and installations in document order. After a read, kunden holds
// exactly kunden_card entries and anlagen exactly anlagen_card entries; the
// lists grow with the document (no fixed capacity, nothing is dropped).
// Reset with `f = TZIVFRomfile{}`.
struct TZIVFRomfile
{
    TZIVGeraet geraet;
    qint32 kunden_card = 0;
    QList<TZIVKunde> kunden;
    qint32 anlagen_card = 0;
    QList<TZIVAnlage> anlagen;
    QString transmissionID;
    // The root element as written (prefix included) and the namespace it is
    // in; a send takes only customer documents (CustomerTransfer.h).
    QString rootName;
    QString rootNamespace;
};

} // namespace fluxport::zivexport
