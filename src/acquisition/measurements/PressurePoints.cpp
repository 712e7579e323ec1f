#include "acquisition/measurements/Decoders.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {

// A pressure reading is a four-character field in tenths of a pascal.
constexpr int pointWidth = 4;
constexpr double pointFaktor = 10;
constexpr int pointDez = 1;
constexpr QStringView pointUnit = u"Pa";

// Points 21 to 50, 51 to 80 and 81 to 91 come from the three extension
// records in turn, each from its first position.
struct ExtensionSpan
{
    int first;
    int last;
};
constexpr ExtensionSpan extensionSpans[3] = {{21, 50}, {51, 80}, {81, 91}};

} // namespace

int writePressurePoints(DecodeState& d, const QString& record, int first, int last, int firstPos,
                        int z)
{
    int written = first - 1;
    for (int k = first; k <= last && k <= z; ++k) {
        const QString field = common::Copy(record, firstPos + pointWidth * (k - first), pointWidth);
        // A missing reading counts as 0, not as "---": the test's curve keeps its points.
        d.w.AddMesswert(static_cast<qint16>(k + 2),
                        QString(QStringLiteral("P") + common::Intstr(k + 1, 2)),
                        common::StrReal(field) / pointFaktor, pointDez, pointUnit, false);
        written = k;
    }
    return written;
}

int writeExtendedPressurePoints(DecodeState& d, const qint32 (&indexes)[3], int z)
{
    int written = 20;
    for (int i = 0; i < 3; ++i) {
        const ExtensionSpan span = extensionSpans[i];
        if (written != span.first - 1)
            break;
        const TransactionResult r =
            d.transact(QStringLiteral("R305") + common::Intstr(indexes[i], 5));
        if (!r.ok)
            break;
        written = writePressurePoints(d, r.answer, span.first, span.last, 1, z);
    }
    return written;
}

} // namespace fluxport::acquisition
