#pragma once
// Serial numbers of the analysers. An analyser advertises a six-character
// name: year letter, month letter, four-digit running number ("TA0042").
// Its numeric serial number is YYYYMMNNNN (2003010042) and its label
// "KR"/"KS" + year letter + month letter + "-" + the running number
// ("KRTA-0042"); instruments made from September 2020 on carry "KS".
//
// Pure functions: the last results come back in the result, nothing is kept
// between calls.

#include <QString>
#include <QStringView>

#include <string_view>

namespace fluxport::link::ble {

// Index i stands for the year 2000 + i (0 to 20). G, I, O, Q and V are no
// code letters.
inline constexpr std::u16string_view jahrchar = u"PRSTUWXYZABCDEFHJKLMN";
// Index m - 1 stands for the month m (1 to 12).
inline constexpr std::u16string_view monatchar = u"ABCDEFHJKLMN";

// The text every failed conversion gives.
inline constexpr QStringView kSerienNrFehler = u"FEHLER";

struct SerienNrInt
{
    // The serial number in decimal, or "FEHLER".
    QString result;
    // Year x 1,000,000 + month x 10,000 + running number, also computed when
    // a letter was not found (it counts 0 then).
    qint32 SernrInt = 0;
    // "FEHLER" when the conversion failed, else empty.
    QString sMsgString;
};

// Advertised name to numeric serial number. The name is first brought to six
// characters (padded with blanks or cut). A letter outside the tables or a
// running number below 1 gives "FEHLER".
SerienNrInt CalcSerienNrInt(const QString& ASerienNr);

// Numeric serial number to label. A year or month outside the tables gives
// "." in its place; 0 gives "KRP.-0000".
QString CalcSerienNrStr(qint32 ASerien_int);

// The label of an advertised name: CalcSerienNrStr(StrInt(CalcSerienNrInt)).
// Names that do not convert are labelled "KRP.-0000".
QString deviceLabel(const QString& advertisedName);

// True for the names analysers advertise: exactly two capital letters 'A' to
// 'Z' and four digits.
bool Checkname(const QString& name);

} // namespace fluxport::link::ble
