#include "simulator/records/TesterRecord.h"

#include "common/Funcs.h"

namespace fluxport::sim {

namespace {

struct TesterField
{
    QString Tester::*member;
    const char16_t* what;
    int width;
};

constexpr TesterField kFields[] = {
    {&Tester::number, u"number", 3},  {&Tester::name, u"name", 30},
    {&Tester::street, u"street", 30}, {&Tester::postcode, u"postcode", 5},
    {&Tester::city, u"city", 25},     {&Tester::phone, u"phone", 15},
};

} // namespace

QString encodeTester(const Tester& tester, EncodeErrors& errors)
{
    QString out;
    for (const TesterField& field : kFields) {
        const QString& value = tester.*(field.member);
        if (value.size() > field.width)
            errors.add(QStringLiteral("tester %1 is longer than %2 characters")
                           .arg(QStringView(field.what))
                           .arg(field.width));
        out += common::SFix(value, field.width);
    }
    return out;
}

} // namespace fluxport::sim
