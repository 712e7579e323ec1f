#pragma once
// Table "messung": one row per measurement. The fetch writes MID, Messart,
// Version, Bezeichnung, Zeit, KndNr, ANr and PrNr; the export walks the
// measurements of one installation (KndNr and ANr) and looks them up by MID.
// The other fields belong to the schema and stay null.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

struct Messung
{
    enum Column : int {
        AID,
        MID,
        Messart,
        Version,
        Bezeichnung,
        Zeit,
        SerNr,
        Aufgabe,
        Kommentar,
        Messnr,
        TID,
        Typname,
        Gen,
        TAN,
        tStrings,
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
        PrNr,
        PrName,
        PrStrasse,
        PrPlz,
        PrOrt,
        PrTel,
        Importzeit,
        Importquelle,
        Extern,
        Diag
    };
    static constexpr FieldDef fields[] = {
        {AID, "AID", FieldType::Integer},
        {MID, "MID", FieldType::Integer}, // measurement key, unique within one program run
        {Messart, "Messart", FieldType::Integer},
        {Version, "Version", FieldType::SmallInt},
        {Bezeichnung, "Bezeichnung", FieldType::Text, 30},
        {Zeit, "Zeit", FieldType::DateTime},
        {SerNr, "SerNr", FieldType::Text, 20},
        {Aufgabe, "Aufgabe", FieldType::Memo},
        {Kommentar, "Kommentar", FieldType::Memo},
        {Messnr, "Messnr", FieldType::Text, 20},
        {TID, "TID", FieldType::Text, 20},
        {Typname, "Typname", FieldType::Text, 20},
        {Gen, "Gen", FieldType::Text, 10},
        {TAN, "TAN", FieldType::Integer},
        {tStrings, "tStrings", FieldType::Memo},
        {KndNr, "KndNr", FieldType::Text, 20}, // "___" when the measurement has no customer
        {KName, "KName", FieldType::Text, 40},
        {KStrasse, "KStrasse", FieldType::Text, 40},
        {KPLZ, "KPLZ", FieldType::Text, 10},
        {KOrt, "KOrt", FieldType::Text, 40},
        {KTel, "KTel", FieldType::Text, 20},
        {ANr, "ANr", FieldType::Text, 20}, // "___" when the measurement has no installation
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
        {PrNr, "PrNr", FieldType::Text, 3}, // tester number, empty when none
        {PrName, "PrName", FieldType::Text, 60},
        {PrStrasse, "PrStrasse", FieldType::Text, 40},
        {PrPlz, "PrPlz", FieldType::Text, 10},
        {PrOrt, "PrOrt", FieldType::Text, 40},
        {PrTel, "PrTel", FieldType::Text, 20},
        {Importzeit, "Importzeit", FieldType::DateTime},
        {Importquelle, "Importquelle", FieldType::SmallInt},
        {Extern, "Extern", FieldType::Text, 20},
        {Diag, "Diag", FieldType::Memo},
    };
    // Messart serves the annular-gap query.
    static constexpr IndexDef indexes[] = {{KndNr, ANr}, {MID}, {Messart}};
    static constexpr TableDef table{"messung", fields, indexes};
};

static_assert(wellFormed(Messung::table, Messung::Diag));

} // namespace fluxport::acquisition::store::schema
