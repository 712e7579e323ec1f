#include "zivimport/records/ShortRecord.h"

#include "common/Funcs.h"
#include "zivimport/records/RecordLayout.h"

namespace fluxport::zivimport::records {

QString shortInstallationNumber(const QString& anlagennr)
{
    // A sign would make the number three characters wide and shift the name.
    qint32 number = common::StrInt(anlagennr) % 100;
    if (number < 0)
        number = -number;
    return common::Int0str(number, shortRecordLayout.anlagennrDigits);
}

QString shortCustomerRecord(const QString& kundennr, const QString& anlagennr, const QString& name1)
{
    return fixedField(kundennr, shortRecordLayout.kundennrWidth) +
           shortInstallationNumber(anlagennr) + fixedField(name1, shortRecordLayout.nameWidth);
}

} // namespace fluxport::zivimport::records
