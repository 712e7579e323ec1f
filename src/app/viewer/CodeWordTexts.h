#pragma once
// German texts for the code words that stand in the documents as values:
// ratings, averaging periods and the heating check's answers.

#include <QString>
#include <QStringView>

namespace fluxport::app {

// Rating of a visual inspection or a pressure test: "RES_OK" -> "in Ordnung";
// empty -> "–". Unknown codes come back as they are.
QString ratingDisplayText(QStringView code);

// Averaging code of a value: "AVG_30" -> "30-s-Mittelwert". Unknown codes
// come back as they are, empty stays empty.
QString averageDisplayText(QStringView code);

// The text of a value as the user reads it: "true"/"false" -> "ja"/"nein",
// heating-check code words ("THERM_OUT_TIME") in German, a plain decimal
// number with a decimal comma ("123.4" -> "123,4"). Anything else unchanged.
QString valueDisplayText(QStringView value);

} // namespace fluxport::app
