#pragma once
// One stored measurement (a "messung" row with its "messwert" rows) becomes
// one measurement record of the fetch document, appended under the fireplace
// element the customer export hands in. The record kind follows the
// measurement kind ("Messart"):
//
//   1            OilGasMeasurement, with the annular-gap values of the same
//                day, installation and customer merged in
//   2, 6, 23     OilGasMeasurement
//   4            SolidMeasurement
//   5            OilGasMeasurement without InstrumentId (CO measurement)
//   9, 14        FourPaMeasurement
//   15           HeatingCheck
//   20           VisualInspection
//   any other    nothing
//
// Each stored value is mapped through the fixed table of its record kind
// (conv/), by its own name or the alias of a decoder's own spelling; other
// names are not exported. The records have no
// fixed capacity: a measurement with more values (or a pressure test with
// more readings) than the office software's usual 51 (201) gets all of them.
//
// Reads: the current row of TableMess (its "Zeit", unless the caller hands
// it in; the caller positions it and this class never moves it), the rows of
// TableMW of the measurement (Table::selectWhere; TableMW's filter and cursor
// stay), the annular-gap query (read once per export, see beginExport()),
// the instrument's ZIV identifier of the reading, and the cancel request:
// once it is requested every operation returns at once and writes nothing.
//
// Errors: StoreError from the store, passed on (the fetch job ends failed).
// Ownership: tables, reading and builder are held by reference and must
// outlive this object. Single-threaded.

#include "acquisition/InstrumentReading.h"
#include "acquisition/store/ScratchTables.h"
#include "common/CancelRequest.h"
#include "zivexport/AnnularGapValues.h"
#include "zivexport/StoredValue.h"
#include "zivexport/conv/DateText.h"
#include "zivexport/document/ZivBuilder.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace fluxport::zivexport {

struct ValueListKind;

class MeasurementExport
{
public:
    MeasurementExport(acquisition::store::ScratchTables& tables,
                      const acquisition::InstrumentReading& reading, ZivBuilder& builder,
                      const common::CancelRequest& cancel);

    // Forgets the annular-gap values read for an earlier export; the next
    // emission-ordinance measurement reads them again. Call at the start of
    // every walk over the tables.
    void beginExport();

    // Appends the record of measurement `mid` of kind `mess_nr` under `node`
    // (see the table above). `aid` and `kid` are the installation and
    // customer numbers the annular-gap values are matched with.
    void xziv_add_xml_messung(const QString& aid, const QString& kid, qint32 mess_nr,
                              XmlElement* node, qint32 mid);
    // The same for a measurement whose "Zeit" the caller read already:
    // TableMess is not looked at, its cursor may stand anywhere.
    void xziv_add_xml_messung(const QString& aid, const QString& kid, qint32 mess_nr,
                              XmlElement* node, qint32 mid, const QDateTime& zeit);

    // The record operations behind the dispatch, one per record kind.
    void xziv_ad_oil_gas_measure(const QString& aid, const QString& kid, XmlElement* node,
                                 qint32 mid, qint32 mess_art);
    void xziv_ad_solid_measure(XmlElement* node, qint32 mid);
    void xziv_ad_co_measure(XmlElement* node, qint32 mid);
    void xziv_ad_heating(XmlElement* node, qint32 mid);
    void xziv_ad_sicht(XmlElement* node, qint32 mid);
    void xziv_ad_4pa(XmlElement* node, qint32 mid);

private:
    // A solid-fuel, CO or heating-check record (ValueListExport.cpp).
    void addValueList(XmlElement* node, qint32 mid, const ValueListKind& kind);
    // The value rows of measurement `mid`, in table order.
    std::vector<StoredValue> readValues(qint32 mid);
    // Date and Time of the measurement being exported: the "Zeit" handed in,
    // else that of the row TableMess stands on.
    MeasureStamp currentStamp() const;
    // The same into the Date and Time of a record.
    template <class Record> void stampRecord(Record& record) const
    {
        const MeasureStamp stamp = currentStamp();
        record.Date = stamp.Date;
        record.Time = stamp.Time;
    }

    acquisition::store::ScratchTables& m_tables;
    const acquisition::InstrumentReading& m_reading;
    const common::CancelRequest& m_cancel;
    ZivBuilder& m_builder;
    AnnularGapValues m_ringSpalt;
    const QDateTime* m_zeit = nullptr; // while the overload with "Zeit" runs
};

} // namespace fluxport::zivexport
