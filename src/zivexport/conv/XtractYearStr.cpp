/*
 * Splits a trailing year of manufacture off a type text, taking its last four characters as the
 * candidate.
 */
#include "zivexport/conv/XtractYearStr.h"

#include "common/Funcs.h"

namespace fluxport::zivexport {

bool xziv_xtract_year_str(QString& text, QString& year)
{
    const QString last = text.right(4);
    if (common::StrInt(last) <= 1900)
        return false;
    year = last;
    text.chop(last.size());
    return true;
}

} // namespace fluxport::zivexport
