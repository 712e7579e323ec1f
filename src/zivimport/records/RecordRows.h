#pragma once
// The values the customer-memory records carry, one record per scratch-table
// row: a "Kunden" row for the customer part, an "Anlagen" row for the
// installation, boiler and burner parts. Member names are the tables' column
// names. Plain data.

#include "acquisition/store/schema/AnlagenSchema.h"
#include "acquisition/store/schema/KundenSchema.h"

#include <QString>

namespace fluxport::zivimport::records {

struct KundenRow
{
    using Schema = acquisition::store::schema::Kunden;
    QString Kundennr;
    QString Name1;
    QString Strasse;
    QString Plz;
    QString Ort;
    QString Tel;
};

struct AnlagenRow
{
    using Schema = acquisition::store::schema::Anlagen;
    QString Kundennr;
    QString Anlagennr;
    QString Name;
    QString Strasse;
    QString Plz;
    QString Ort;
    QString Aufstellort;
    QString KsHersteller;
    QString KsTypJahr;
    QString KsLeistung;
    QString BrHersteller;
    QString BrTypJahr;
    QString BrBauart;
    QString Brennstoff;
    QString AnlagenArt;
};

} // namespace fluxport::zivimport::records
