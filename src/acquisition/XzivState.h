#pragma once
// The working state of the data exchange that outlives a single record: what
// the fetch learned of the instrument (counts, record forms, the customer,
// fuel and tester indexes, the instrument block), the transmission
// identifier and the document read from disk and the export's counters. The
// data-exchange object owns one XzivState and hands it by reference to the
// fetch sequence, the export and the customer transfer; a request to stop
// reaches them as a common::CancelRequest of their own.
//
// The scratch tables and the key counters `mid` and `kunden_id` live beside
// it in store::ScratchTables.

#include "acquisition/measurements/InstrumentIndex.h"
#include "zivexport/document/ZivFileRecords.h"
#include "zivexport/document/ZivRecords.h"

#include <QString>

#include <array>
#include <vector>

namespace fluxport::acquisition {

struct XzivState
{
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

    // Customer index: entry i is the instrument's customer record i. Starts
    // with 1001 entries and grows when an instrument reports more records;
    // entries are overwritten by each fetch, never cleared.
    std::vector<tkunde> kundetab = std::vector<tkunde>(kundetabSize);
    // Fuel table by 0-based fuel index, and the number of fuels read.
    std::array<tfuel, brSize> br{};
    qint32 brncount = 0;
    // Tester index: entry a holds the number of the tester read with index a.
    std::vector<tpruefer> pruefertab = std::vector<tpruefer>(pruefertabSize);

    // Transmission identifier taken from a transmission-info file; echoed
    // into the fetch document's TransmissionId.
    QString transID;
    // Contents of the ZIV document read last (customer document of a send,
    // transmission-info file of a fetch).
    zivexport::TZIVFRomfile f;
    // The instrument block being filled by the fetch.
    zivexport::TZIVInstrument xziv_instr;

    // Customers, fireplaces and testers written by the export.
    qint32 used_customer = 0;
    qint32 used_fireplaces = 0;
    qint32 used_tester = 0;
};

} // namespace fluxport::acquisition
