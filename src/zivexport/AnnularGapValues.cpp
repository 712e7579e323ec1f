/*
 * Keeps the annular-gap query's rows in a map keyed by day, installation number and customer
 * number. The map is filled on the first find() after construction or reset(), so the query runs
 * once for many look-ups.
 */
#include "zivexport/AnnularGapValues.h"

#include "common/Funcs.h"
#include "zivexport/conv/DateText.h"

namespace fluxport::zivexport {
namespace {

using RingSpaltColumn = acquisition::store::schema::RingSpaltQuery;

const std::vector<StoredValue> NoValues;

} // namespace

void AnnularGapValues::reset()
{
    m_loaded = false;
    m_byKey.clear();
}

const std::vector<StoredValue>& AnnularGapValues::find(RingSpaltQuery& query,
                                                       const QString& isoDate, const QString& anr,
                                                       const QString& kndnr)
{
    if (!m_loaded)
        load(query);
    const auto it = m_byKey.find(Key{isoDate, anr, kndnr});
    // A missing key yields the shared empty vector, so a reference is always returned; it stays
    // valid only until the next reset() or load().
    return it == m_byKey.end() ? NoValues : it->second;
}

void AnnularGapValues::load(RingSpaltQuery& query)
{
    m_byKey.clear();
    query.open();
    query.first();
    for (; !query.eof(); query.next()) {
        // The key's day is the first ten characters of zeitText's rendering of the time column,
        // passed through XmlIsoDateStr, so rows of one day share a key whatever their time.
        const QString day = XmlIsoDateStr(
            common::Copy(zeitText(query.value(RingSpaltColumn::Zeit).toDateTime()), 1, 10));
        m_byKey[Key{day, query.asText(RingSpaltColumn::ANr), query.asText(RingSpaltColumn::KndNr)}]
            .push_back(StoredValue{query.asText(RingSpaltColumn::Bezeichnung),
                                   query.asText(RingSpaltColumn::Wert),
                                   common::StrInt(query.asText(RingSpaltColumn::Dez))});
    }
    // m_loaded is set only after the whole walk; if the query throws, the next find() reads it
    // again from the start.
    query.close();
    m_loaded = true;
}

} // namespace fluxport::zivexport
