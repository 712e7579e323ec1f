#pragma once
// The export of a full fetch: walks the scratch tables the fetch filled and
// writes into the open fetch document (root "InstrumentToPc") one Customer
// per "Kunden" row with its Address, one Fireplace per "Anlagen" row of that
// customer (Address, InstallPlace, Fuel, Boiler, then its measurement records
// in table order, the Tester in front of the record of the first measurement
// whose tester is known), and finally the measurements stored without
// customer under one extra Customer with an empty CustomerId and a Fireplace
// numbered "1". It counts what it writes (counts(); the design's
// used_customer, used_fireplaces and used_tester), from 0 for each exporter.
// The fuels and the instrument's ZIV identifier come from the reading of
// the fetch that filled the tables.
//
//   CustomerExport exporter(tables, reading, builder, cancel);
//   builder.ziv_new_document(TXML_Documenttype::Device_to_PC, transID);
//   exporter.xziv_write_customer();
//   exporter.xziv_add_measure_without_customers();
//
// Every walk goes through indexed look-ups (installations by KID,
// measurements by KndNr and ANr, values by MID, testers by Nr); the
// annular-gap values are read once per operation.
//
// Tables left behind: the filters of "Anlagen" and "Pruefer" are off after
// xziv_write_customer; "messung" and "messwert" keep their filters and
// cursors (their rows are read by statements of their own; a row pending in
// "messung" is stored first).
//
// Cancel: each operation returns at once when `cancel` is requested;
// the measurement records test it again for each measurement.
// Errors: StoreError from the store, passed on; nothing else is reported (a
// tester number without "Pruefer" row gives no Tester, a measurement whose
// customer and installation match no "Anlagen" row is not exported).
// Ownership: tables, reading and builder are held by reference and must
// outlive the exporter. Single-threaded.

#include "acquisition/InstrumentReading.h"
#include "acquisition/store/ScratchTables.h"
#include "common/CancelRequest.h"
#include "zivexport/MeasurementExport.h"
#include "zivexport/document/ZivBuilder.h"

namespace fluxport::zivexport {

// What an export wrote.
struct ExportCounts
{
    qint32 customers = 0;
    qint32 fireplaces = 0;
    qint32 testers = 0;
};

class CustomerExport
{
public:
    CustomerExport(acquisition::store::ScratchTables& tables,
                   const acquisition::InstrumentReading& reading, ZivBuilder& builder,
                   const common::CancelRequest& cancel);

    void xziv_write_customer();
    void xziv_add_measure_without_customers();

    // Customers, fireplaces and testers written so far by this exporter.
    const ExportCounts& counts() const { return m_counts; }

private:
    void writeFireplace(XmlElement* customer, const QString& kundennr);
    void writeTesters(XmlElement* fireplace, const QString& prNr, bool& testerWritten);
    void settleMeasurements();

    acquisition::store::ScratchTables& m_tables;
    const acquisition::InstrumentReading& m_reading;
    ZivBuilder& m_builder;
    const common::CancelRequest& m_cancel;
    MeasurementExport m_measurements;
    ExportCounts m_counts;
};

} // namespace fluxport::zivexport
