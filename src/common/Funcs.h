#pragma once
// Fixed-width fields, zero-filled numbers, lenient number reading, clamping
// and trimming. These rules are the instrument's wire format and the ZIV
// documents' number format, character for character: a change here changes
// what goes over the line and into the office software.
//
// Text positions are 1-based everywhere in this project, as in the record
// layouts of the instrument. No function here reports an error; bad input has
// a defined result (0 or an empty text).

#include <QChar>
#include <QDateTime>
#include <QString>

namespace fluxport::common {

// The decimal separator RealStr writes. Instrument texts and the scratch
// tables carry a decimal comma; documents get a point through xml_conv_float.
inline constexpr QChar DezKomma = u',';

// Pads `s` on the right with blanks or cuts it to exactly `width` characters.
// Width 0 returns `s` unchanged.
QString SFix(const QString& s, int width);

// Decimal text of `value`, right-aligned with leading blanks in `width`
// characters; never cut. Width 0: no filling.
QString Intstr(qint32 value, int width);

// Intstr with every blank replaced by '0' (so Int0str(-5, 4) is "00-5").
QString Int0str(qint32 value, int width);

// Fixed-point text with `decimals` decimals, halves rounded away from zero
// on the value's 18-significant-digit decimal expansion, right-aligned in
// `width` characters, cut to 30 characters, first '.' replaced by DezKomma.
QString RealStr(double value, int width, int decimals);

// Lenient integer reading ("  123 kg" -> 123, "x$1a;" -> 26); 0 when nothing
// valid is found or the number does not fit 32 signed bits.
qint32 StrInt(const QString& s);

// Lenient real reading with ',' or '.' as separator ("12,5" -> 12.5); 0 when
// nothing valid is found.
double StrReal(const QString& s);

// Upper case of ASCII letters and the German umlauts; everything else kept.
QString UpStrTl(const QString& s);

// True when `s` holds at least one character other than a blank (code 32).
bool TestString(const QString& s);

// Lowers to `high` first, then raises to `low` (so low wins when low > high).
qint32 Clip(qint32 value, qint32 low, qint32 high);
// As Clip; a value that is not a number gives `low`.
double ClipDouble(double value, double low, double high);

// Removes blanks (code 32 only) from both ends.
QString LRTrim(const QString& s);

// 'YYYY-MM-DD hh:mm:ss:zzzz' (milliseconds zero-padded to four digits), the
// time stamp of the diagnostic log.
QString IsoDatetime(const QDateTime& dt);

// Field access by 1-based position as the record layouts give it: `len`
// characters from `pos`; whatever lies beyond the end of `s` is simply not
// there (a field wholly beyond the end is empty). Never reads outside `s`.
QString Copy(const QString& s, int pos, int len);
// Character at 1-based `pos`, or QChar() (code 0) when `pos` is outside `s`.
QChar CharAt(const QString& s, int pos);

} // namespace fluxport::common
