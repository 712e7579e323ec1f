#pragma once
// Writes decoded measurements into the scratch tables "messung", "messwert"
// and "Hcheck": one appended and stored row per row, every field the rows
// carry, nothing else (the other fields stay null). Null stays null: a
// "messwert" row without decimals leaves "Dez" null, an "Hcheck" row without
// values has only "MID" and "datum".
//
// The tables are opened when they are closed. For speed, run the fetch's
// measurement loop inside one store::TableStore::Transaction.
//
// Errors: a store failure throws store::StoreError out of addMeasurement;
// the rows of that measurement stored before it stay (or go with the
// transaction's rollback).
//
// Ownership: refers to the tables, which must outlive the sink.

#include "acquisition/measurements/MeasurementRows.h"
#include "acquisition/store/ScratchTables.h"

namespace fluxport::acquisition {

class MeasurementStoreSink : public MeasurementSink
{
public:
    MeasurementStoreSink(store::TableOf<store::schema::Messung>& TableMess,
                         store::TableOf<store::schema::Messwert>& TableMW,
                         store::TableOf<store::schema::Hcheck>& TableHCheck);
    explicit MeasurementStoreSink(store::ScratchTables& tables);

    void addMeasurement(const DecodedMeasurement& m) override;

private:
    void addMessung(const MessungRow& row);
    void addMesswert(const MesswertRow& row);
    void addHcheck(const HcheckRow& row);

    store::TableOf<store::schema::Messung>& m_mess;
    store::TableOf<store::schema::Messwert>& m_mw;
    store::TableOf<store::schema::Hcheck>& m_hcheck;
};

} // namespace fluxport::acquisition
