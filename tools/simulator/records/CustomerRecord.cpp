/*
 * Converts between a customer with one installation and the instrument's customer records.
 * encodeCustomerParts lays the fixed-width fields out as four parts, and the tag functions build
 * and recognise the prefix of each part in read answers. The short-record pair maps the
 * 42-character short form to and from those parts, keeping only the customer number, two
 * installation characters and the first 24 name characters.
 */
#include "simulator/records/CustomerRecord.h"

#include "common/Funcs.h"
#include "common/TbTools.h"

namespace fluxport::sim {

namespace {

constexpr TextField<Customer> kCustomerPart[] = {
    {&Customer::number, u"customer number", 16}, {&Customer::name, u"customer name", 30},
    {&Customer::street, u"customer street", 30}, {&Customer::postcode, u"customer postcode", 5},
    {&Customer::city, u"customer city", 25},     {&Customer::phone, u"customer phone", 15},
};

constexpr TextField<Installation> kInstallationPart[] = {
    {&Installation::number, u"installation number", 8},
    {&Installation::name, u"installation name", 30},
    {&Installation::street, u"installation street", 30},
    {&Installation::postcode, u"installation postcode", 5},
    {&Installation::city, u"installation city", 25},
    {&Installation::location, u"installation location", 25},
};

constexpr TextField<Installation> kBoilerPart[] = {
    {&Installation::boilerMaker, u"boiler maker", 30},
    {&Installation::boilerTypeYear, u"boiler type and year", 30},
    {&Installation::boilerPower, u"boiler power", 10},
    {&Installation::burnerMaker, u"burner maker", 30},
};

constexpr TextField<Installation> kBurnerPart[] = {
    {&Installation::burnerTypeYear, u"burner type and year", 30},
    {&Installation::burnerDesign, u"burner design", 30},
    {&Installation::fuel, u"fuel", 30},
    {&Installation::kind, u"installation kind", 30},
};

constexpr int kShortNumberWidth = 16;
constexpr int kShortInstallationWidth = 2;
constexpr int kShortNameWidth = 24;
constexpr int kInstallationNumberWidth = 8;
constexpr int kCustomerNumberWidth = 16;

bool allDigits(const QString& s)
{
    return !s.isEmpty() && common::ExtractNumbers(s) == s;
}

} // namespace

CustomerParts encodeCustomerParts(const Customer& customer, const Installation* installation,
                                  EncodeErrors& errors)
{
    // Without an installation, the last three parts are encoded from a default-constructed
    // Installation, so all four parts are still produced.
    const Installation none;
    const Installation& inst = installation ? *installation : none;
    return {fixedFields(customer, kCustomerPart, errors),
            fixedFields(inst, kInstallationPart, errors), fixedFields(inst, kBoilerPart, errors),
            fixedFields(inst, kBurnerPart, errors)};
}

// Part 1 gives "1  0\", five characters, matching kPartTagLength.
QString customerPartTag(int part)
{
    return QString::number(part) + QStringLiteral("  0\\");
}

// Tries the tags 1 to 4 in turn; a record that starts with none of them gives 0.
int customerPartOfRecord(const QString& record)
{
    for (int part = 1; part <= kCustomerParts; ++part)
        if (record.startsWith(customerPartTag(part)))
            return part;
    return 0;
}

// NX41 answers have the fields right after the tag; other generations put one blank in between, so
// their prefix is six characters.
QString customerPartPrefix(int part, Generation generation)
{
    return generation == Generation::nx41 ? customerPartTag(part) : customerPartTag(part) + u' ';
}

QString shortCustomerRecord(const CustomerParts& parts)
{
    // The short form keeps two digits of the installation number, as the PC
    // writes them.
    const QString number = common::LRTrim(parts[1].left(kInstallationNumberWidth));
    // A numeric installation number keeps its last two digits, zero-filled: "12345" gives "45" and
    // "7" gives "07". Any other text is fitted to two characters as it is.
    const QString installation =
        allDigits(number) ? common::Int0str(common::StrInt(number) % 100, kShortInstallationWidth)
                          : common::SFix(number, kShortInstallationWidth);
    // Customer number (16), the two installation characters, then the first 24 characters of the
    // name, which starts at position 16 of part 1: 42 characters in all.
    return parts[0].left(kShortNumberWidth) + installation +
           parts[0].mid(kCustomerNumberWidth, kShortNameWidth);
}

CustomerParts partsFromShortRecord(const QString& record)
{
    const QString r = common::SFix(record, kShortRecordLength);
    CustomerParts parts;
    // The 24 name characters are widened to the full name width of 30 behind the customer number,
    // and part 1 is padded out to 121.
    parts[0] = common::SFix(
        r.left(kShortNumberWidth) +
            common::SFix(r.mid(kShortNumberWidth + kShortInstallationWidth, kShortNameWidth), 30),
        kPartWidths[0]);
    // The two installation characters land at the start of the eight-place installation number.
    parts[1] = common::SFix(r.mid(kShortNumberWidth, kShortInstallationWidth), kPartWidths[1]);
    parts[2] = QString(kPartWidths[2], u' ');
    parts[3] = QString(kPartWidths[3], u' ');
    return parts;
}

} // namespace fluxport::sim
