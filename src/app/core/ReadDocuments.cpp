/*
 * Resets the instrument parts of a read document; its other fields, including InstrumentID, stay
 * as they are.
 */
#include "app/core/ReadDocuments.h"

namespace fluxport::app {

void xziv_clear_device_info(zivexport::TZIVFRomfile& f)
{
    // Each count is zeroed together with its list so the two agree.
    f.kunden_card = 0;
    f.kunden.clear();
    f.anlagen_card = 0;
    f.anlagen.clear();
    f.transmissionID.clear();
    zivexport::TZIVGeraet& g = f.geraet;
    for (QString* text :
         {&g.Manufacturer, &g.Typ, &g.SerialNumber, &g.Certifications, &g.LastCheckDate,
          &g.TestCenter, &g.Properties, &g.MaxNumCustomers, &g.MaxNumTesters, &g.MaxNumFireplaces})
        text->clear();
}

} // namespace fluxport::app
