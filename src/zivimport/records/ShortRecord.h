#pragma once
// The short customer record of the older instruments without the
// tester-capable probe: customer number, a two-digit installation number
// and the customer's name in one untagged record.

#include <QString>

namespace fluxport::zivimport::records {

struct ShortRecordLayout
{
    int kundennrWidth;
    int anlagennrDigits;
    int nameWidth;
};

inline constexpr ShortRecordLayout shortRecordLayout{16, 2, 24};

inline constexpr int shortRecordLength = 42;
static_assert(shortRecordLayout.kundennrWidth + shortRecordLayout.anlagennrDigits +
                  shortRecordLayout.nameWidth ==
              shortRecordLength);

// The installation number as the short record holds it: `anlagennr` read
// leniently (common::StrInt), the last two decimal digits of its magnitude,
// zero-filled ("123" -> "23", "7" -> "07", "" -> "00"; "-5" -> "05", so the
// field never outgrows its two places).
QString shortInstallationNumber(const QString& anlagennr);

// Exactly shortRecordLength characters: `kundennr` in 16, the installation
// number in 2, `name1` in 24.
QString shortCustomerRecord(const QString& kundennr, const QString& anlagennr,
                            const QString& name1);

} // namespace fluxport::zivimport::records
