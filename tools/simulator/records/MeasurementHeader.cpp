/*
 * Builds the three header forms in a blank RecordText, so any position not written stays blank, as
 * position 14 of the NX41 form does. Values that do not fit are reported and written as stars by
 * putDigits.
 */
#include "simulator/records/MeasurementHeader.h"

#include <algorithm>

namespace fluxport::sim {

namespace {
constexpr int kNx41Length = 14;
// Tester 2 with customer 3 packs to 2 × 4096 + 3 = 8195, written as "08195". The largest value, 15
// × 4096 + 4095 = 65535, still fits five digits.
constexpr int kExtendedTesterShift = 12; // tester in bits 12 to 15, customer in bits 0 to 11
constexpr int kExtendedMaxCustomer = (1 << kExtendedTesterShift) - 1;
constexpr int kExtendedMaxTester = 15;
} // namespace

QString nx41Header(int customer, int tester, int firstExtensionNumber, int extensionCount,
                   EncodeErrors& errors)
{
    RecordText header(kNx41Length);
    putDigits(header, 1, 4, customer, errors, QStringLiteral("customer reference"));
    putDigits(header, 5, 2, tester, errors, QStringLiteral("tester reference"));
    header.put(7, QStringLiteral("0"), errors);
    // The caller passes the record number, which is its index + 1, or 0 for none.
    putDigits(header, 8, 4, firstExtensionNumber, errors, QStringLiteral("extension record"));
    putDigits(header, 12, 2, extensionCount, errors, QStringLiteral("extension count"));
    return header.text();
}

QString extendedHeader(int customer, int tester, EncodeErrors& errors)
{
    // Out-of-range references are reported and then capped with std::min. This keeps a large
    // customer from spilling into the tester bits.
    if (customer > kExtendedMaxCustomer || tester > kExtendedMaxTester)
        errors.add(QStringLiteral("references %1/%2 do not fit the extended header")
                       .arg(customer)
                       .arg(tester));
    RecordText header(6);
    putDigits(header, 1, 5,
              (std::min(tester, kExtendedMaxTester) << kExtendedTesterShift) |
                  std::min(customer, kExtendedMaxCustomer),
              errors, QStringLiteral("references"));
    header.put(6, QStringLiteral("\\"), errors);
    return header.text();
}

QString basicHeader(int customer, EncodeErrors& errors)
{
    RecordText header(5);
    putDigits(header, 1, 4, customer, errors, QStringLiteral("customer reference"));
    header.put(5, QStringLiteral("\\"), errors);
    return header.text();
}

} // namespace fluxport::sim
