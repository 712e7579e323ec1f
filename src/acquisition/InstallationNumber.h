#pragma once
// The installation number as the fetch stores it: at least two digits, and
// never "00" (the instrument's first installation is "01").

#include <QString>

namespace fluxport::acquisition {

// The trimmed text read leniently as a number (StrInt) and written back with
// two digits at least (Int0str(value, 2)); "00" becomes "01". So " 3" gives
// "03", "" or "x" gives "01" and "123" stays "123".
QString normaliseAnr(const QString& text);

} // namespace fluxport::acquisition
