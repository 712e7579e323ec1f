/*
 * Defines the installations table for the scratch store as constexpr data: a field list giving
 * each column's name, type and, for text, a length, then an index list, then the TableDef that
 * joins them under the name "Anlagen". The tables defined with a Column enum pair each field with
 * an enumerator; here the field and index entries are plain name strings, so nothing ties a
 * position to a name.
 */
#pragma once
// Table "Anlagen": one row per installation (fireplace) of a customer, linked
// to "Kunden" by KID and Kundennr. The export walks the installations of one
// customer by KID; the send walks them all in table order.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

// KID and AID come first. Memo, Date, DateTime, Boolean, Integer and Float entries carry no
// length; only Text entries give one.
inline constexpr FieldDef anlagenFields[] = {
    {"KID", FieldType::Integer},
    {"AID", FieldType::Integer},
    {"Kundennr", FieldType::Text, 20},
    {"Anlagennr", FieldType::Text, 20},
    {"AdrWieKunde", FieldType::Boolean},
    {"Mark", FieldType::Boolean},
    {"Name", FieldType::Text, 40},
    {"Name2", FieldType::Text, 40},
    {"Strasse", FieldType::Text, 40},
    {"Plz", FieldType::Text, 10},
    {"Ort", FieldType::Text, 40},
    {"Tel", FieldType::Text, 20},
    {"Mobil", FieldType::Text, 20},
    {"Fax", FieldType::Text, 20},
    {"Email", FieldType::Text, 80},
    {"Bemerkung", FieldType::Memo},
    {"AnlagenArt", FieldType::Text, 40},
    {"LetzteMessung", FieldType::DateTime},
    {"NaechsteMessung", FieldType::Date},
    {"Brennstoff", FieldType::Text, 30},
    {"BrennstoffID", FieldType::Text, 10}, // 0-based fuel index as decimal text
    {"Brennstoffleitung", FieldType::Text, 40},
    {"Tankvolumen", FieldType::Float},
    {"Zaehlernr", FieldType::Text, 20},
    {"KsBauart", FieldType::Text, 40},
    {"KsHersteller", FieldType::Text, 40},
    {"KsTypJahr", FieldType::Text, 40},
    {"KsSernr", FieldType::Text, 20},
    {"KsLeistung", FieldType::Text, 20},
    {"Aufstellort", FieldType::Text, 40},
    {"KsFsArt", FieldType::Text, 50},
    {"KSBetriebsweise", FieldType::Text, 50},
    {"Anlageart", FieldType::Text, 50},
    {"BrBauart", FieldType::Text, 40},
    {"BrHersteller", FieldType::Text, 40},
    {"BrTypJahr", FieldType::Text, 40},
    {"BrSernr", FieldType::Text, 20},
    {"BrDuese", FieldType::Text, 40},
    {"AbgasBauart", FieldType::Text, 40},
    {"AbgasZugbegrenzer", FieldType::Text, 40},
    {"Brsteuergeraet", FieldType::Text, 40},
    {"Messart1", FieldType::Integer},
    {"Messart1bez", FieldType::Text, 40},
    {"Messart1Letzte", FieldType::Date},
    {"Messart1Intervall", FieldType::Integer},
    {"Messart2", FieldType::Integer},
    {"Messart2Bez", FieldType::Text, 40},
    {"Messart2Letzte", FieldType::Date},
    {"Messart2Intervall", FieldType::Integer},
    {"Gen", FieldType::Text, 10},
    {"GebBaujahr", FieldType::Integer},
    {"GebWSchutz", FieldType::Text, 50},
    {"GebGeschosshoehe", FieldType::Float},
    {"GebGeschosszahl", FieldType::Integer},
    {"GebArt", FieldType::Text, 50},
    {"GebHeizflaeche", FieldType::Float},
    {"GebWohneinheiten", FieldType::Integer},
};

// The one index names its column by text rather than by an enum value, so renaming the KID field
// means changing it here too.
inline constexpr IndexDef anlagenIndexes[] = {{"KID"}};

inline constexpr TableDef anlagen{"Anlagen", anlagenFields, anlagenIndexes};

// Fails the build whenever indexesExist rejects this table; as a constant expression it is
// evaluated at compile time only.
static_assert(indexesExist(anlagen));

} // namespace fluxport::acquisition::store::schema
