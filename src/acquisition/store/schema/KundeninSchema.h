/*
 * Describes the raw customer-record table as a struct. The Column enum numbers its 25 columns 0 to
 * 24, and the fields array gives each column its name, type and text length. Both come from the
 * same enumerator, and no index list is given.
 */
#pragma once
// Table "Kundenin": the instrument's customer records as read, one row per
// record (a customer with several installations has several rows). Split
// into "Kunden" and "Anlagen" once the fetch has read them all.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

struct Kundenin
{
    enum Column : int {
        ID,
        KndNr,
        KName,
        KStrasse,
        KPLZ,
        KOrt,
        KTel,
        ANr,
        AName,
        AStrasse,
        APLZ,
        AOrt,
        Aufstellort,
        KsHersteller,
        KsTypJahr,
        KsLeistung,
        BrHersteller,
        BrTypJahr,
        BrBauart,
        Brennstoff,
        AArt,
        Status,
        Statustext,
        MID,
        Flags
    };
    // Some text lengths differ from their counterparts in Anlagen: KsLeistung is 10 here and 20
    // there, and Brennstoff is 40 here and 30 there.
    static constexpr FieldDef fields[] = {
        {ID, "ID", FieldType::Integer},
        {KndNr, "KndNr", FieldType::Text, 20},
        {KName, "KName", FieldType::Text, 40},
        {KStrasse, "KStrasse", FieldType::Text, 40},
        {KPLZ, "KPLZ", FieldType::Text, 10},
        {KOrt, "KOrt", FieldType::Text, 40},
        {KTel, "KTel", FieldType::Text, 20},
        {ANr, "ANr", FieldType::Text, 20},
        {AName, "AName", FieldType::Text, 40},
        {AStrasse, "AStrasse", FieldType::Text, 40},
        {APLZ, "APLZ", FieldType::Text, 10},
        {AOrt, "AOrt", FieldType::Text, 40},
        {Aufstellort, "Aufstellort", FieldType::Text, 40},
        {KsHersteller, "KsHersteller", FieldType::Text, 40},
        {KsTypJahr, "KsTypJahr", FieldType::Text, 40},
        {KsLeistung, "KsLeistung", FieldType::Text, 10},
        {BrHersteller, "BrHersteller", FieldType::Text, 40},
        {BrTypJahr, "BrTypJahr", FieldType::Text, 40},
        {BrBauart, "BrBauart", FieldType::Text, 40},
        {Brennstoff, "Brennstoff", FieldType::Text, 40},
        {AArt, "AArt", FieldType::Text, 40},
        {Status, "Status", FieldType::Integer},
        {Statustext, "Statustext", FieldType::Text, 20},
        {MID, "MID", FieldType::Integer},
        {Flags, "Flags", FieldType::Text, 20}, // record form marker
    };
    static constexpr TableDef table{"Kundenin", fields};
};

// Flags, column 24, is the enum's last value, and it is the column wellFormed is given.
static_assert(wellFormed(Kundenin::table, Kundenin::Flags));

} // namespace fluxport::acquisition::store::schema
