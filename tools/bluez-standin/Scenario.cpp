/*
 * Maps the three confirmation words onto Confirmations with an exact, case-sensitive match; any
 * other text returns false and leaves `mode` as it was.
 */
#include "Scenario.h"

namespace fluxport::standin {

bool parseConfirmations(const QString& text, Confirmations* mode)
{
    if (text == QLatin1String("confirm"))
        *mode = Confirmations::Confirm;
    else if (text == QLatin1String("never"))
        *mode = Confirmations::Never;
    else if (text == QLatin1String("refuse"))
        *mode = Confirmations::Refuse;
    else
        return false;
    return true;
}

} // namespace fluxport::standin
