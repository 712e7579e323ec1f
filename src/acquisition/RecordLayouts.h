#pragma once
// Where the instrument puts each field of its customer and tester records.
// Positions are 1-based character positions of the answer; every field is
// cut out and stripped of leading and trailing blanks. The scratch-table
// column a field goes to is named beside it.

#include <QStringView>

#include <array>

namespace fluxport::acquisition {

// One field of a fixed-column answer.
struct RecordField
{
    QStringView column; // scratch-table field the value goes to
    int offset;         // 0-based distance from the record's field start
    int len;            // width in characters
};

// --- four-answer customer record ("R3031" .. "R3034" + Int0str(i, 4)) ---
// All four answers carry the same prefix in front of their fields.
inline constexpr int kundeFieldStart = 7;
inline constexpr int kundeFieldStartNx41 = 6;

// "R3031": the customer.
inline constexpr std::array kundePart1{
    RecordField{u"KndNr", 0, 16}, RecordField{u"KName", 16, 30}, RecordField{u"KStrasse", 46, 30},
    RecordField{u"KPLZ", 76, 5},  RecordField{u"KOrt", 81, 25},  RecordField{u"KTel", 106, 15},
};
// "R3032": the installation; its number (normalised after cutting) first.
inline constexpr RecordField kundePart2AnrField{u"ANr", 0, 8};
inline constexpr std::array kundePart2{
    RecordField{u"AName", 8, 30}, RecordField{u"AStrasse", 38, 30},    RecordField{u"APLZ", 68, 5},
    RecordField{u"AOrt", 73, 25}, RecordField{u"Aufstellort", 98, 25},
};
// "R3033": the boiler and the burner's maker.
inline constexpr std::array kundePart3{
    RecordField{u"KsHersteller", 0, 30},
    RecordField{u"KsTypJahr", 30, 30},
    RecordField{u"KsLeistung", 60, 10},
    RecordField{u"BrHersteller", 70, 30},
};
// "R3034": the burner and the installation type.
inline constexpr std::array kundePart4{
    RecordField{u"BrTypJahr", 0, 30},
    RecordField{u"BrBauart", 30, 30},
    RecordField{u"Brennstoff", 60, 30},
    RecordField{u"AArt", 90, 30},
};

// --- short customer record of older instruments ("R303" + Int0str(i, 5)) ---
// Offsets from position 1.
inline constexpr RecordField kundeShortKndNr{u"KndNr", 0, 16};
inline constexpr RecordField kundeShortANr{u"ANr", 16, 2};
inline constexpr RecordField kundeShortKName{u"KName", 18, 24};
// What the short form writes into "Flags".
inline constexpr QStringView kundeShortFlags = u"1";

// --- tester record ("R306" + Int0str(a, 5)) -> "Pruefer" ---
// Offsets from position 1.
inline constexpr std::array prueferRecord{
    RecordField{u"Nr", 0, 3},   RecordField{u"Name", 3, 30}, RecordField{u"Strasse", 33, 30},
    RecordField{u"PLZ", 63, 5}, RecordField{u"Ort", 68, 25}, RecordField{u"Tel", 93, 15},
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
