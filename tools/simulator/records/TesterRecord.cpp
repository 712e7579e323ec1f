/*
 * Encodes a tester as one fixed-width text by passing the tester and the six field specs below to
 * fixedFields.
 */
#include "simulator/records/TesterRecord.h"

#include "common/Funcs.h"

namespace fluxport::sim {

namespace {

// Each entry is member, error label, width; the widths add up to 108.
constexpr TextField<Tester> kTesterFields[] = {
    {&Tester::number, u"tester number", 3},  {&Tester::name, u"tester name", 30},
    {&Tester::street, u"tester street", 30}, {&Tester::postcode, u"tester postcode", 5},
    {&Tester::city, u"tester city", 25},     {&Tester::phone, u"tester phone", 15},
};

} // namespace

QString encodeTester(const Tester& tester, EncodeErrors& errors)
{
    return fixedFields(tester, kTesterFields, errors);
}

} // namespace fluxport::sim
