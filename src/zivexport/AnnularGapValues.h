#pragma once
// The annular-gap values an emission-ordinance record takes over: every value
// row of every annular-gap measurement (kind 6), found by the measurement's
// day, installation number and customer number. The annular-gap query is run
// once and its rows kept in a map, so an export with many emission-ordinance
// measurements does not read the query's whole result for each of them.

#include "acquisition/store/Query.h"
#include "acquisition/store/schema/RingSpaltQueryDef.h"
#include "zivexport/StoredValue.h"

#include <QString>

#include <map>
#include <tuple>
#include <vector>

namespace fluxport::zivexport {

using RingSpaltQuery = acquisition::store::QueryOf<acquisition::store::schema::RingSpaltQuery>;

class AnnularGapValues
{
public:
    // Drops what was read; the next find() runs the query again.
    void reset();

    // The value rows (in query order: by measurement, then by value) of the
    // annular-gap measurements made on `isoDate` (YYYY-MM-DD) at
    // installation `anr` of customer `kndnr`, all compared as texts. Reads
    // `query` on first use after reset(); throws StoreError when it fails.
    const std::vector<StoredValue>& find(RingSpaltQuery& query, const QString& isoDate,
                                         const QString& anr, const QString& kndnr);

private:
    using Key = std::tuple<QString, QString, QString>; // day, anr, kndnr
    void load(RingSpaltQuery& query);

    bool m_loaded = false;
    std::map<Key, std::vector<StoredValue>> m_byKey;
};

} // namespace fluxport::zivexport
