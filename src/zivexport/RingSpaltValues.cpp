/*
 * Keeps the rows of the annular-gap query, grouped by day, installation and customer number. The
 * query is read in full on the first find after construction or reset and then closed. Later finds
 * only look in the map.
 */
#include "zivexport/RingSpaltValues.h"

#include "common/Funcs.h"
#include "zivexport/conv/DateText.h"

namespace fluxport::zivexport {
namespace {

// Columns of the annular-gap query.
enum RingSpaltColumn {
    ColMid = 0,
    ColBezeichnung = 1,
    ColWert = 2,
    ColDez = 3,
    ColZeit = 4,
    ColAnr = 5,
    ColKndnr = 6,
};

// Returned by reference for keys without rows; because it lives for the whole program, that
// reference stays valid.
const std::vector<StoredValue> NoValues;

} // namespace

void RingSpaltValues::reset()
{
    m_loaded = false;
    m_byKey.clear();
}

const std::vector<StoredValue>& RingSpaltValues::find(acquisition::store::Query& query,
                                                      const QString& isoDate, const QString& anr,
                                                      const QString& kndnr)
{
    if (!m_loaded)
        load(query);
    const auto it = m_byKey.find(Key{isoDate, anr, kndnr});
    // The reference points into the map and stays valid until the next reset or load.
    return it == m_byKey.end() ? NoValues : it->second;
}

void RingSpaltValues::load(acquisition::store::Query& query)
{
    m_byKey.clear();
    query.open();
    query.first();
    for (; !query.eof(); query.next()) {
        // Only the first ten characters of the time text go into the day key.
        const QString day =
            XmlIsoDateStr(common::Copy(zeitText(query.value(ColZeit).toDateTime()), 1, 10));
        // Rows that share a key are kept in query order.
        m_byKey[Key{day, query.asText(ColAnr), query.asText(ColKndnr)}].push_back(
            StoredValue{query.asText(ColBezeichnung), query.asText(ColWert),
                        common::StrInt(query.asText(ColDez))});
    }
    query.close();
    // Set only after the whole read. If the store throws part-way through, the next find loads
    // again, and load clears the partial map first.
    m_loaded = true;
}

} // namespace fluxport::zivexport
