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

namespace fluxport::acquisition::store {
class Field;
class ScratchTables;
class Table;
} // namespace fluxport::acquisition::store

namespace fluxport::acquisition {

class MeasurementStoreSink : public MeasurementSink
{
public:
    MeasurementStoreSink(store::Table& TableMess, store::Table& TableMW, store::Table& TableHCheck);
    explicit MeasurementStoreSink(store::ScratchTables& tables);

    void addMeasurement(const DecodedMeasurement& m) override;

private:
    void addMessung(const MessungRow& row);
    void addMesswert(const MesswertRow& row);
    void addHcheck(const HcheckRow& row);

    store::Table& m_mess;
    store::Table& m_mw;
    store::Table& m_hcheck;

    // The fields written for every row, looked up once by name: a fetch
    // stores tens of thousands of "messwert" rows.
    struct MessungFields
    {
        store::Field* MID;
        store::Field* Messart;
        store::Field* Version;
        store::Field* Bezeichnung;
        store::Field* Zeit;
        store::Field* KndNr;
        store::Field* ANr;
        store::Field* PrNr;
    };
    struct MesswertFields
    {
        store::Field* MID;
        store::Field* Nr;
        store::Field* Bezeichnung;
        store::Field* Wert;
        store::Field* Einheit;
        store::Field* Dez;
        store::Field* Drucken;
    };
    MessungFields m_messFields;
    MesswertFields m_mwFields;
};

} // namespace fluxport::acquisition
