#pragma once
// Table "messung": one row per measurement. The fetch writes MID, Messart,
// Version, Bezeichnung, Zeit, KndNr, ANr and PrNr; the export walks the
// measurements of one installation (KndNr and ANr) and looks them up by MID.
// The other fields belong to the schema and stay null.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

inline constexpr FieldDef messungFields[] = {
    {"AID", FieldType::Integer},
    {"MID", FieldType::Integer}, // measurement key, unique within one program run
    {"Messart", FieldType::Integer},
    {"Version", FieldType::SmallInt},
    {"Bezeichnung", FieldType::Text, 30},
    {"Zeit", FieldType::DateTime},
    {"SerNr", FieldType::Text, 20},
    {"Aufgabe", FieldType::Memo},
    {"Kommentar", FieldType::Memo},
    {"Messnr", FieldType::Text, 20},
    {"TID", FieldType::Text, 20},
    {"Typname", FieldType::Text, 20},
    {"Gen", FieldType::Text, 10},
    {"TAN", FieldType::Integer},
    {"tStrings", FieldType::Memo},
    {"KndNr", FieldType::Text, 20}, // "___" when the measurement has no customer
    {"KName", FieldType::Text, 40},
    {"KStrasse", FieldType::Text, 40},
    {"KPLZ", FieldType::Text, 10},
    {"KOrt", FieldType::Text, 40},
    {"KTel", FieldType::Text, 20},
    {"ANr", FieldType::Text, 20}, // "___" when the measurement has no installation
    {"AName", FieldType::Text, 40},
    {"AStrasse", FieldType::Text, 40},
    {"APLZ", FieldType::Text, 10},
    {"AOrt", FieldType::Text, 40},
    {"Aufstellort", FieldType::Text, 40},
    {"KsHersteller", FieldType::Text, 40},
    {"KsTypJahr", FieldType::Text, 40},
    {"KsLeistung", FieldType::Text, 10},
    {"BrHersteller", FieldType::Text, 40},
    {"BrTypJahr", FieldType::Text, 40},
    {"BrBauart", FieldType::Text, 40},
    {"Brennstoff", FieldType::Text, 40},
    {"AArt", FieldType::Text, 40},
    {"PrNr", FieldType::Text, 3}, // tester number, empty when none
    {"PrName", FieldType::Text, 60},
    {"PrStrasse", FieldType::Text, 40},
    {"PrPlz", FieldType::Text, 10},
    {"PrOrt", FieldType::Text, 40},
    {"PrTel", FieldType::Text, 20},
    {"Importzeit", FieldType::DateTime},
    {"Importquelle", FieldType::SmallInt},
    {"Extern", FieldType::Text, 20},
    {"Diag", FieldType::Memo},
};

// Messart serves the annular-gap query.
inline constexpr IndexDef messungIndexes[] = {{"KndNr", "ANr"}, {"MID"}, {"Messart"}};

inline constexpr TableDef messung{"messung", messungFields, messungIndexes};

static_assert(indexesExist(messung));

} // namespace fluxport::acquisition::store::schema
