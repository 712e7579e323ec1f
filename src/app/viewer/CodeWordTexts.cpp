/*
 * Turns the code words that fetch documents write as values into German display text. Each kind
 * has its own constant table, and all of them go through the shared codeText look-up, which hands
 * back any code the table lacks unchanged. Ratings also turn empty text into the "none given"
 * text. Values are first tested for a plain decimal number, which gets a decimal comma instead of
 * a table look-up.
 */
#include "app/viewer/CodeWordTexts.h"

#include "app/viewer/CodeTextTable.h"
#include "app/viewer/ViewerTexts.h"

#include <QRegularExpression>

#include <array>

namespace fluxport::app {

namespace {

// Codes match exactly, letter case included, so "res_ok" is not found and is shown as written.
constexpr std::array kRatings{
    CodeText{u"RES_OK", u"in Ordnung"},
    CodeText{u"RES_NOT_OK", u"nicht in Ordnung"},
    CodeText{u"RES_NOT_CHECKED", u"nicht geprüft"},
};

constexpr std::array kAverages{
    CodeText{u"AVG_NONE", u"ohne Mittelung"},    CodeText{u"AVG_30", u"30-s-Mittelwert"},
    CodeText{u"AVG_180", u"3-min-Mittelwert"},   CodeText{u"AVG_900", u"15-min-Mittelwert"},
    CodeText{u"AVG_1800", u"30-min-Mittelwert"},
};

// The answers of the heating check, back in the instrument's own words.
constexpr std::array kValueCodeWords{
    CodeText{u"true", u"ja"},
    CodeText{u"false", u"nein"},
    CodeText{u"DIM_OK", u"gut"},
    CodeText{u"DIM_TOO_HIGH", u"zu hoch"},
    CodeText{u"THERM_NONE", u"ohne"},
    CodeText{u"THERM_ROOM", u"raumgeführt"},
    CodeText{u"THERM_ROOM_TIME", u"raumgeführt mit Zeitprogramm"},
    CodeText{u"THERM_OUT", u"außentemperaturgeführt"},
    CodeText{u"THERM_OUT_TIME", u"außentemperaturgeführt mit Zeitprogramm"},
    CodeText{u"HYD_NONE", u"nein"},
    CodeText{u"HYD_ALMOST", u"annähernd"},
    CodeText{u"HYD_GOOD", u"ja"},
    CodeText{u"PUMP_OVERDIM", u"überdimensioniert"},
    CodeText{u"PUMP_OK", u"korrekt"},
    CodeText{u"PUMP_REG_HIGH", u"geregelt, zu hoch"},
    CodeText{u"PUMP_REG_OK", u"geregelt, korrekt"},
    CodeText{u"TUBE_NONE", u"ohne"},
    CodeText{u"TUBE_MODEST", u"mäßig"},
    CodeText{u"TUBE_ENEV", u"nach EnEV"},
    CodeText{u"RAD_HAND", u"Handrad"},
    CodeText{u"RAD_NO_CENCER", u"ohne CENCER"},
    CodeText{u"RAD_OLD", u"alt"},
    CodeText{u"RAD_NEW", u"neu"},
    CodeText{u"RAD_TIME", u"Zeitprogramm"},
    CodeText{u"FLOOR_HAND", u"Hand"},
    CodeText{u"FLOOR_ROOM", u"Einzelraumregelung"},
    CodeText{u"FLOOR_TIME", u"Zeitprogramm"},
};

} // namespace

QString ratingDisplayText(QStringView code)
{
    // Only ratings turn empty text into the dash; averageDisplayText gives empty back for empty,
    // because codeText returns the code itself.
    if (code.isEmpty())
        return viewertexts::noneGiven;
    return codeText(kRatings, code);
}

QString averageDisplayText(QStringView code)
{
    return codeText(kAverages, code);
}

QString valueDisplayText(QStringView value)
{
    // Compiled once for all calls. Digits must stand on both sides of the point: "123.4" and
    // "-0.5" become "123,4" and "-0,5", while "12", ".5" or "1e3" go on to the code-word table
    // and, not found there, come back unchanged.
    static const QRegularExpression decimal(QStringLiteral("^[-+]?[0-9]+\\.[0-9]+$"));
    if (decimal.match(value).hasMatch()) {
        QString s = value.toString();
        s.replace(u'.', u',');
        return s;
    }
    // Numbers never reach the table, because the decimal test comes first; "true" gives "ja",
    // "HYD_GOOD" gives "ja" as well.
    return codeText(kValueCodeWords, value);
}

} // namespace fluxport::app
