#pragma once
// How the items of a fetch document are named on screen and on paper.

#include "app/viewer/FetchDocument.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fluxport::app {

// "2024-03-01" -> "01.03.2024"; any other text comes back as it is.
QString germanDate(const QString& date);

// "Abgasmessung", "Feststoffmessung", "Heizungscheck", "Sichtprüfung",
// "4-Pa-Prüfung".
QString measurementKindText(MeasurementKind kind);

// Kind, German date and time: "Abgasmessung 01.03.2024 09:15:00".
QString measurementTitle(const FetchMeasurement& m);

// "Kunde 2001 – Huber"; "ohne Kunde" for the customer of the measurements
// stored without one.
QString customerTitle(const FetchCustomer& c);

// "Feuerstätte 01 – Keller".
QString fireplaceTitle(const FetchFireplace& f);

// The non-empty lines of an address: name, company, street, postcode and
// city, telephone, e-mail.
QStringList addressLines(const FetchAddress& a);

// A count or other value of the instrument block, "–" when it is missing.
QString orDash(const QString& text);

// Sum of the heating check's points (values named "...Points"), or nothing
// when the measurement has no points.
std::optional<double> totalPoints(const FetchMeasurement& m);

// A number as German text without needless decimals ("4,1", "12").
QString germanNumber(double value);

} // namespace fluxport::app
