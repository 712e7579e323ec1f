/*
 * Splits an instrument answer into customer and tester references, extension-record data and the
 * measurement body, by one of three fixed-column layouts. The caller's two flags pick the layout,
 * and NX41 wins when both are set. The function never checks references against any table. Only
 * the extended layout can reject an answer, and it reports that through `accepted`.
 */
#include "acquisition/measurements/MessungHeader.h"

#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {

// Each layout hands at most this many characters to the body, counted from its body position.
constexpr int bodyLength = 200;

constexpr int nx41RefPos = 1;
constexpr int nx41RefLen = 4;
constexpr int nx41PrefPos = 5;
constexpr int nx41PrefLen = 2;
// Positions 7 and 14 in NX41 mode lie between fields and are never read.
constexpr int nx41ExtRecPos = 8;
constexpr int nx41ExtRecLen = 4;
constexpr int nx41ExtRecCountPos = 12;
constexpr int nx41ExtRecCountLen = 2;
constexpr int nx41BodyPos = 15;

constexpr int extendedNumberLen = 5;
constexpr int extendedMarkPos = 6;
constexpr int extendedBodyPos = 7;
// Worked example: b = 8197 gives pref = 8197 >> 12 = 2 and ref = 8197 & 0xFFF = 5.
constexpr int extendedPrefShift = 12;
constexpr qint32 extendedPrefMask = 0xF;
constexpr qint32 extendedRefMask = 0xFFF;

constexpr int basicRefLen = 4;
constexpr int basicMarkPos = 5;
constexpr int basicBodyPos = 6;

constexpr QChar headerMark = u'\\';

} // namespace

MessungHeader decodeMessungHeader(const QString& s, bool nx41, bool bs_plus)
{
    using common::CharAt;
    using common::Copy;
    using common::StrInt;

    MessungHeader h;
    if (nx41) {
        h.ref = StrInt(Copy(s, nx41RefPos, nx41RefLen));
        h.pref = StrInt(Copy(s, nx41PrefPos, nx41PrefLen));
        h.ExtRec = StrInt(Copy(s, nx41ExtRecPos, nx41ExtRecLen));
        h.ExtRecCount = StrInt(Copy(s, nx41ExtRecCountPos, nx41ExtRecCountLen));
        h.body = Copy(s, nx41BodyPos, bodyLength);
    } else if (bs_plus) {
        // Without the mark the header returns with an empty body and references 0.
        if (CharAt(s, extendedMarkPos) != headerMark) {
            h.accepted = false;
            return h;
        }
        const qint32 b = StrInt(Copy(s, 1, extendedNumberLen));
        h.pref = (b >> extendedPrefShift) & extendedPrefMask;
        h.ref = b & extendedRefMask;
        h.body = Copy(s, extendedBodyPos, bodyLength);
    } else if (CharAt(s, basicMarkPos) == headerMark) {
        h.ref = StrInt(Copy(s, 1, basicRefLen));
        h.body = Copy(s, basicBodyPos, bodyLength);
    } else {
        // No mark means no header, so the whole answer is decoded as the body.
        h.body = s;
    }
    return h;
}

} // namespace fluxport::acquisition
