#include "acquisition/TypeYear.h"

#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {
constexpr int yearLen = 4;
constexpr qint32 earliestYear = 1900; // a number up to this is part of the type
} // namespace

bool xziv_xtract_year_str(QString& text, QString& year)
{
    const QString tail = text.right(yearLen);
    if (common::StrInt(tail) <= earliestYear)
        return false;
    year = tail;
    text.chop(tail.size());
    return true;
}

} // namespace fluxport::acquisition
