// Flue-gas, emission-ordinance and annular-gap measurements (kinds 1, 2, 6,
// 23) as OilGasMeasurement records.

#include "acquisition/measurements/MeasurementKind.h"
#include "zivexport/MeasureEntries.h"
#include "zivexport/MeasurementExport.h"

namespace fluxport::zivexport {
namespace {

const QString AveragingRowName = QStringLiteral("MITTELWERTMESSUNG");

// The averaging code the decoders store beside a mean-value measurement; the
// last such row counts. Empty when there is none.
QString averagingCodeOf(const std::vector<StoredValue>& values)
{
    QString code;
    for (const StoredValue& v : values)
        if (v.Bezeichnung == AveragingRowName)
            code = v.Wert;
    return code;
}

} // namespace

void MeasurementExport::xziv_ad_oil_gas_measure(const QString& aid, const QString& kid,
                                                XmlElement* node, qint32 mid, qint32 mess_art)
{
    if (m_cancel.requested())
        return;
    TZIVOil_Gas_Measurement m;
    stampRecord(m);
    m.deviceID = m_reading.identity.InstrumentID;

    const std::vector<StoredValue> values = readValues(mid);
    const QString code = averagingCodeOf(values);
    for (const StoredValue& v : values)
        appendMeasure(m, value_conv(v.Bezeichnung, v.Wert, v.Dez), code);

    // An annular-gap test made on the same day at the same installation
    // belongs to the emission-ordinance record; it stays a record of its own
    // as well.
    if (mess_art == acquisition::kindCode(acquisition::MeasurementKind::Emission))
        for (const StoredValue& v : m_ringSpalt.find(m_tables.RingSpaltQuery, m.Date, aid, kid))
            appendMeasure(m, value_conv(v.Bezeichnung, v.Wert, v.Dez), code);

    m_builder.ziv_insert_oil_gas_measure(node, QString(), m);
}

} // namespace fluxport::zivexport
