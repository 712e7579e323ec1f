#pragma once
// Copies what a customer document holds into the scratch tables the send
// walks: one "Kunden" row per customer with a customer number, one "Anlagen"
// row per installation whose customer has one, both in document order.
//
// "Kunden": KID (the customer's 1-based position in the document, skipped
// customers counted), Kundennr, Name1, Strasse, Plz, Ort, Tel, Email.
// "Anlagen": Kundennr, Anlagennr, AnlagenArt, Aufstellort, Name, Strasse,
// Plz, Ort, KsHersteller, KsTypJahr (boiler type + ", " + year),
// KsLeistung, BrHersteller, BrBauart, BrTypJahr (burner type + ", " +
// year), Brennstoff (the fuel's name). Not copied: companies, the
// installations' telephone and e-mail, the fuel id, the instrument block.
//
// Texts go into the tables' Windows-1252 form, cut to the field sizes (a
// character the code page cannot hold becomes '?'). Customers are matched
// to installations later by the stored Kundennr, exactly (letter case
// counts).
//
// The tables must be open (ScratchTables::xziv_cleardb). All rows are
// stored in one transaction. Errors: StoreError, and then no row of this
// call is stored.

#include "acquisition/store/ScratchTables.h"
#include "zivexport/document/ZivFileRecords.h"

namespace fluxport::zivimport {

void copyDocumentToTables(const zivexport::TZIVFRomfile& f,
                          acquisition::store::ScratchTables& tables);

// What a send of `f` writes into the instrument: the installations copied
// (those with a customer number) and the customers written with them (the
// distinct customer numbers of those installations that a customer of the
// document carries). Customers without installations are not written.
struct SendCounts
{
    int customers = 0;
    int installations = 0;
};
SendCounts countSend(const zivexport::TZIVFRomfile& f);

} // namespace fluxport::zivimport
