#pragma once
// Where the instrument puts each field of its customer and tester records.
// Positions are 1-based character positions of the answer; every field is
// cut out and stripped of leading and trailing blanks. The scratch-table
// column a field goes to is named beside it.

#include "acquisition/store/schema/KundeninSchema.h"
#include "acquisition/store/schema/PrueferSchema.h"

#include <QStringView>

#include <array>

namespace fluxport::acquisition {

// One field of a fixed-column answer, going to a field of the table of
// `Schema`.
template <class Schema> struct RecordField
{
    typename Schema::Column column; // scratch-table field the value goes to
    int offset;                     // 0-based distance from the record's field start
    int len;                        // width in characters
};

using Kundenin = store::schema::Kundenin;
using Pruefer = store::schema::Pruefer;
using KundeninField = RecordField<Kundenin>;
using PrueferField = RecordField<Pruefer>;

// --- four-answer customer record ("R3031" .. "R3034" + Int0str(i, 4)) ---
// All four answers carry the same prefix in front of their fields.
inline constexpr int kundeFieldStart = 7;
inline constexpr int kundeFieldStartNx41 = 6;

// "R3031": the customer.
inline constexpr std::array kundePart1{
    KundeninField{Kundenin::KndNr, 0, 16},     KundeninField{Kundenin::KName, 16, 30},
    KundeninField{Kundenin::KStrasse, 46, 30}, KundeninField{Kundenin::KPLZ, 76, 5},
    KundeninField{Kundenin::KOrt, 81, 25},     KundeninField{Kundenin::KTel, 106, 15},
};
// "R3032": the installation; its number (normalised after cutting) first.
inline constexpr KundeninField kundePart2AnrField{Kundenin::ANr, 0, 8};
inline constexpr std::array kundePart2{
    KundeninField{Kundenin::AName, 8, 30},        KundeninField{Kundenin::AStrasse, 38, 30},
    KundeninField{Kundenin::APLZ, 68, 5},         KundeninField{Kundenin::AOrt, 73, 25},
    KundeninField{Kundenin::Aufstellort, 98, 25},
};
// "R3033": the boiler and the burner's maker.
inline constexpr std::array kundePart3{
    KundeninField{Kundenin::KsHersteller, 0, 30},
    KundeninField{Kundenin::KsTypJahr, 30, 30},
    KundeninField{Kundenin::KsLeistung, 60, 10},
    KundeninField{Kundenin::BrHersteller, 70, 30},
};
// "R3034": the burner and the installation type.
inline constexpr std::array kundePart4{
    KundeninField{Kundenin::BrTypJahr, 0, 30},
    KundeninField{Kundenin::BrBauart, 30, 30},
    KundeninField{Kundenin::Brennstoff, 60, 30},
    KundeninField{Kundenin::AArt, 90, 30},
};

// --- short customer record of older instruments ("R303" + Int0str(i, 5)) ---
// Offsets from position 1.
inline constexpr KundeninField kundeShortKndNr{Kundenin::KndNr, 0, 16};
inline constexpr KundeninField kundeShortANr{Kundenin::ANr, 16, 2};
inline constexpr KundeninField kundeShortKName{Kundenin::KName, 18, 24};
// What the short form writes into "Flags".
inline constexpr QStringView kundeShortFlags = u"1";

// --- tester record ("R306" + Int0str(a, 5)) -> "Pruefer" ---
// Offsets from position 1.
inline constexpr std::array prueferRecord{
    PrueferField{Pruefer::Nr, 0, 3},        PrueferField{Pruefer::Name, 3, 30},
    PrueferField{Pruefer::Strasse, 33, 30}, PrueferField{Pruefer::PLZ, 63, 5},
    PrueferField{Pruefer::Ort, 68, 25},     PrueferField{Pruefer::Tel, 93, 15},
};

// --- counts ("R301"): four fields of five characters ---
inline constexpr int countWidth = 5;
inline constexpr int countMessungenPos = 1;
inline constexpr int countKundenPos = 6;
inline constexpr int countZusatzPos = 11;
inline constexpr int countPrueferPos = 16;

// --- fuel table ("R402", then "R401" + Int0str(k, 2)) ---
// ';'-separated; "R402" field 1 is the number of fuels, at most 16 are read.
// "R401": fields 1 and 2 skipped, then these, in this order.
inline constexpr int fuelFirstField = 3;

} // namespace fluxport::acquisition
