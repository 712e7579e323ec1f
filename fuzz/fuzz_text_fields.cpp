// Fuzz target: the text rules every instrument record is read with — fields
// cut by 1-based position and width, lenient integer and real reading,
// trimming — and the Windows-1252 code page of Bluetooth LE payloads and
// table texts.
//
// Input: one answer line (Latin-1 bytes). The first two bytes, when present,
// also give a field position and width to cut beside the record layouts'
// own ones.
//
// What must hold: no crash and no undefined behaviour (overflowing numbers
// included); a field never reaches outside the answer and is never longer
// than its width; trimming leaves no blank at either end; any byte string
// survives the code page both ways.

#include "FuzzSupport.h"
#include "common/Cp1252.h"
#include "common/Funcs.h"

#include <cmath>
#include <cstdint>

using namespace fluxport::common;

namespace {

// Positions and widths the record layouts use, and the corners around them.
constexpr int fieldCuts[][2] = {
    {1, 5},          {6, 5},          {11, 5},
    {16, 5},         {1, 3},          {4, 30},
    {34, 30},        {64, 5},         {69, 25},
    {94, 15},        {1, 200},        {15, 200},
    {7, 200},        {0, 4},          {-3, 5},
    {2, -1},         {1, 0},          {1000, 3},
    {2147483647, 1}, {1, 2147483647}, {-2147483647, 2147483647},
};

void checkField(const QString& s, int pos, int len)
{
    const QString field = Copy(s, pos, len);
    FUZZ_CHECK(field.size() <= qMax(len, 0));
    FUZZ_CHECK(field.isEmpty() || s.contains(field));
    const QString trimmed = LRTrim(field);
    FUZZ_CHECK(!trimmed.startsWith(u' ') && !trimmed.endsWith(u' '));
    FUZZ_CHECK(field.contains(trimmed));
    (void)StrInt(field);
    const double real = StrReal(field);
    FUZZ_CHECK(!std::isnan(real));
    const QChar c = CharAt(s, pos);
    FUZZ_CHECK(c.isNull() || s.contains(c));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fluxport::fuzz::inputBytes(data, size);
    const QString answer = QString::fromLatin1(bytes);

    for (const auto& cut : fieldCuts)
        checkField(answer, cut[0], cut[1]);
    if (size >= 2)
        checkField(answer, static_cast<std::int8_t>(data[0]), static_cast<std::int8_t>(data[1]));

    (void)StrInt(answer);
    (void)StrReal(answer);
    (void)UpStrTl(answer);

    const QString decoded = fromCp1252(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    FUZZ_CHECK(toCp1252(decoded) == bytes);
    FUZZ_CHECK(cp1252RoundTrip(answer) == fromCp1252(toCp1252(answer)));
    return 0;
}
