#pragma once
// The three header forms in front of a measurement body ("R302" answers).
//   NX41 (14 characters): 1-4 customer reference, 5-6 tester reference,
//        7 "0", 8-11 number of the first extension record (its "R305" index
//        + 1; 0 = none), 12-13 number of extension records, 14 blank.
//        Example: "0003020001201 " = customer 3, tester 2, record 12, one.
//   extended (6 characters, older instruments with the tester probe):
//        1-5 tester reference x 4096 + customer reference, 6 "\".
//        Example: "08195\" = tester 2, customer 3.
//   basic (5 characters, older instruments without it): 1-4 customer
//        reference, 5 "\". Example: "0007\".
// References count from 1; 0 means none. The NX41 header can name
// extension records up to number 9999 (index 9998) only; a profile needing
// more is reported as not encodable.

#include "simulator/records/RecordText.h"

namespace fluxport::sim {

QString nx41Header(int customer, int tester, int firstExtensionNumber, int extensionCount,
                   EncodeErrors& errors);
QString extendedHeader(int customer, int tester, EncodeErrors& errors);
QString basicHeader(int customer, EncodeErrors& errors);

} // namespace fluxport::sim
