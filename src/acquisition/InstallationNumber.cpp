#include "acquisition/InstallationNumber.h"

#include "common/Funcs.h"

namespace fluxport::acquisition {

QString normaliseAnr(const QString& text)
{
    const QString n = common::Int0str(common::StrInt(common::LRTrim(text)), 2);
    // An installation without number is the customer's first one.
    if (n == u"00")
        return QStringLiteral("01");
    return n;
}

} // namespace fluxport::acquisition
