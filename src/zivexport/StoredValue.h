#pragma once
// One value row of a measurement as the record decoders stored it in
// "messwert".

#include <QString>

namespace fluxport::zivexport {

struct StoredValue
{
    QString Bezeichnung; // the instrument's name of the value ("T-G", "P 2", ...)
    QString Wert;        // value text, decimal comma; "---" when missing
    qint32 Dez = 0;      // decimals of Wert
};

} // namespace fluxport::zivexport
