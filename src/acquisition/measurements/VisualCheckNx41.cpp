// Visual check an NX41-mode instrument keeps in the extension record of a
// measurement (position 2 set); the frame makes it a measurement of its own
// (kind 20). Positions count from the first character of the extension record.
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"

namespace fluxport::acquisition {

namespace {

constexpr QStringView bezeichnung = u"SICHTPRUEFUNG";

// The comment is 40 characters long; "Wert" keeps the first 20.
constexpr FieldSpec layout[] = {
    {31, u"BEWERTUNG", 2, 1, 0, 0, u"", FieldRow::yesNo},
    {32, u"KOMMENTAR1", 4, 40, 0, 0, u"", FieldRow::text},
};

} // namespace

void add_sicht_nx41(DecodeState& d, const QString& e)
{
    d.setBezeichnung(bezeichnung);
    writeFields(e, layout, d.w);
}

} // namespace fluxport::acquisition
