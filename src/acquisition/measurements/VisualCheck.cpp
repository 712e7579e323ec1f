// Visual check of the older instruments (kind 20): an assessment and two
// comment lines.
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"

namespace fluxport::acquisition {

namespace {

constexpr QStringView bezeichnung = u"SICHTPRUEFUNG";

// The comments are 40 characters long; "Wert" keeps the first 20.
constexpr FieldSpec layout[] = {
    {1, u"BEWERTUNG", 14, 1, 0, 0, u"", FieldRow::yesNo},
    {2, u"KOMMENTAR1", 15, 40, 0, 0, u"", FieldRow::text},
    {3, u"KOMMENTAR2", 55, 40, 0, 0, u"", FieldRow::text},
};

} // namespace

void add_sicht(DecodeState& d)
{
    d.setBezeichnung(bezeichnung);
    if (d.messversion != 1)
        return;
    writeFields(d.body, layout, d.w);
}

} // namespace fluxport::acquisition
