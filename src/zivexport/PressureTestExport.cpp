// Pressure tests (kinds 9 and 14) as FourPaMeasurement records.

#include "common/Funcs.h"
#include "common/TbTools.h"
#include "zivexport/MeasurementExport.h"

namespace fluxport::zivexport {
namespace {

const QString PressureDuration = QStringLiteral("MESSDAUER");
const QString PressureRating = QStringLiteral("BEWERTUNG");
const QString PressureRatingOk = QStringLiteral("OK");
const QString PressureResultOk = QStringLiteral("RES_OK");
const QString PressureResultNotOk = QStringLiteral("RES_NOT_OK");

// Position of a reading in the Values list. The decoders name the readings
// "P" and the number right-aligned in two places from "P 2" on; "P 2" is the
// first reading.
qsizetype readingPosition(const QString& name)
{
    const qint32 n = common::StrInt(name.right(2));
    return n > 1 ? n - 2 : n;
}

} // namespace

void MeasurementExport::xziv_ad_4pa(XmlElement* node, qint32 mid)
{
    if (m_cancel.requested())
        return;
    TZIV4Pa v;
    stampRecord(v);
    v.deviceID = m_reading.identity.InstrumentID;
    v.card = 0;
    for (const StoredValue& row : readValues(mid)) {
        if (row.Bezeichnung.startsWith(u'P')) {
            ++v.card;
            // Every reading is counted; the list grows with the readings
            // (the office software's usual 201 is no limit here), and a
            // position before the first one is not a place in the list.
            const qsizetype pos = readingPosition(row.Bezeichnung);
            const qsizetype needed = std::max<qsizetype>(v.card, pos + 1);
            if (v.values.size() < needed)
                v.values.resize(needed);
            if (pos >= 0)
                v.values[pos] =
                    common::xml_conv_float(common::RealStr(common::StrReal(row.Wert), 0, 2));
        } else if (row.Bezeichnung == PressureDuration) {
            v.messdauer = row.Wert;
        } else if (row.Bezeichnung == PressureRating) {
            v.result = row.Wert == PressureRatingOk ? PressureResultOk : PressureResultNotOk;
        }
    }
    m_builder.ziv_insert_4pa(node, QString(), v);
}

} // namespace fluxport::zivexport
