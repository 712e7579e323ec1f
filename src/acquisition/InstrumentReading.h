#pragma once
// What a fetch learned of the instrument: its identity, the record forms it
// uses, the counts it reported and the customer, fuel and tester indexes the
// measurement records refer to. The fetch sequence (FetchSequence.h) fills
// one while it reads and hands a copy back; the export turns it, with the
// scratch tables, into the fetch document.
//
// Plain data, copied freely. The rows themselves stay in the scratch tables
// (store::ScratchTables), with the key counters `mid` and `kunden_id`.

#include "acquisition/CustomerLists.h"
#include "acquisition/measurements/InstrumentIndex.h"

#include <QString>

#include <array>
#include <vector>

namespace fluxport::acquisition {

// The instrument's answers to "R001", "R007", "R004" and "R212", whole.
struct InstrumentIdentity
{
    QString Typ;
    QString Manufacturer;
    QString SerialNumber;
    // Empty until an instrument named one; an instrument that names none (or
    // a fetch that could not write ZIVID.txt, and so did not ask) leaves the
    // one of the fetch before.
    QString InstrumentID;
};

struct InstrumentReading
{
    InstrumentIdentity identity;

    // The link spoke the newer command family (NX41 mode).
    bool flag_nx41_modus = false;
    // The instrument uses the extended record forms (testers, four-answer
    // customer records, measurement headers with tester references).
    bool bs_plus = false;

    // Counts of "R301".
    qint32 anzMessungen = 0;
    qint32 kundenGesamt = 0;
    qint32 ZusatzGesamt = 0;
    qint32 pruefercount = 0;
    // Testers read so far.
    qint32 prueferzahl = 0;
    // The last measurement record as the instrument answered it, when the
    // fetch read every measurement; empty otherwise. With anzMessungen it
    // tells whether a later state of the instrument holds anything more.
    QString lastMeasurementRecord;
    // Customer records passed over (read, or skipped once a stop was
    // requested): the instrument block's MaxNumCustomers. 0 for instrument
    // information only.
    qint32 customerPasses = 0;

    // Customer index: entry i is the instrument's customer record i. Starts
    // with 1001 entries and grows when an instrument reports more records;
    // entries are overwritten by each fetch, never cleared.
    std::vector<tkunde> kundetab = std::vector<tkunde>(kundetabSize);
    // Fuel table by 0-based fuel index, and the number of fuels read.
    std::array<tfuel, brSize> br{};
    qint32 brncount = 0;
    // Tester index: entry a holds the number of the tester read with index a.
    std::vector<tpruefer> pruefertab = std::vector<tpruefer>(pruefertabSize);

    // The customer numbers and installations seen while "Kunden" and
    // "Anlagen" were built.
    CustomerLists lists;
};

} // namespace fluxport::acquisition
