#pragma once
// The archive's index: one SQLite file beside the archived documents
// (through the store's own SQLite wrapper, every value a bound parameter),
// with one row per archived fetch and the customers, fireplaces and
// measurement dates each one holds.
//
// Errors: every operation throws acquisition::store::StoreError naming the
// index file. Single-threaded; one FetchArchive owns the index.

#include "acquisition/store/SqliteDatabase.h"
#include "app/archive/FetchSummary.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace fluxport::app::archive {

// One archived fetch as the index knows it.
struct ArchivedFetch
{
    qint64 id = 0;
    QString fileName; // name inside the archive folder
    QString serialNumber;
    QString instrumentType;
    QDateTime fetchedAt; // UTC
    QString state;
    QString errorText;
    int customers = 0; // with a customer number
    int fireplaces = 0;
    int measurements = 0;
    qint64 bytes = 0;
    // What the instrument reported when this fetch read it: its number of
    // measurements and the last measurement record as it answered it.
    // Unknown (nullopt / empty) for documents the archive found in its folder.
    std::optional<int> instrumentMeasurements;
    QString lastMeasurementRecord;
};

// A search over the index; empty fields do not restrict.
struct ArchiveQuery
{
    // A customer number (exactly) or a part of a customer's name (any case).
    QString customer;
    // A fireplace number, exactly.
    QString fireplace;
    // Measurement dates, "YYYY-MM-DD", both ends included.
    QString dateFrom;
    QString dateTo;
    QString serialNumber;
};

class ArchiveIndex
{
public:
    ArchiveIndex() = default;
    ArchiveIndex(const ArchiveIndex&) = delete;
    ArchiveIndex& operator=(const ArchiveIndex&) = delete;

    // Opens (creating when missing) the index file `path`. A file that is
    // not an index of ours throws.
    void open(const QString& path);
    void close() noexcept { m_db.close(); }
    bool isOpen() const { return m_db.isOpen(); }

    // Adds a fetch with what it holds; returns its id. `fetch.id` is ignored.
    qint64 add(const ArchivedFetch& fetch, const FetchSummary& summary);
    void remove(qint64 id);

    // Every fetch, newest first.
    QList<ArchivedFetch> all();
    std::optional<ArchivedFetch> byId(qint64 id);
    std::optional<ArchivedFetch> byFileName(const QString& fileName);
    // The fetches a query finds, newest first: with a customer, fireplace or
    // date given, those holding a measurement of a matching customer, at a
    // matching fireplace, in the date range.
    QList<ArchivedFetch> search(const ArchiveQuery& query);
    // The fetch of instrument `serialNumber` that read `measurements`
    // measurements whose last record was `lastRecord`, if any.
    std::optional<ArchivedFetch> covering(const QString& serialNumber, int measurements,
                                          const QString& lastRecord);

private:
    QList<ArchivedFetch> fetchRows(const QString& where, const QList<QString>& values);

    acquisition::store::SqliteDatabase m_db;
    QString m_path;
};

} // namespace fluxport::app::archive
