#pragma once
// The archive of fetch documents: every fetch document the program wrote
// (success and failure), kept byte for byte in one folder, one file per
// fetch named by the instrument's serial number and the time
// ("<serial>_<yyyyMMdd-HHmmss-zzz>.xml", the serial number reduced to
// letters, digits, '-' and '_'), written atomically, with an index
// (ArchiveIndex.h, the file "index.sqlite" in the same folder).
//
// open() brings the index in line with the folder: an index that cannot be
// read is rebuilt, documents the index does not know are added, rows whose
// document is gone are dropped. A file that is no fetch document (broken,
// foreign) is skipped with a line in the log and otherwise left alone.
//
// The clean-up (cleanUp) removes fetches older than the policy's days and,
// oldest first, fetches beyond its size; the newest fetch of each
// instrument is never removed.
//
// Errors: operations report failure by their result and a reason text
// (German, for the user); nothing throws. Single-threaded.

#include "app/archive/ArchiveIndex.h"
#include "app/archive/ArchivePolicy.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace fluxport::app::archive {

// What the fetch knew of the instrument besides the document.
struct FetchFacts
{
    // Serial number when the document has none (a failure document).
    QString serialNumber;
    // The instrument's number of measurements and its last measurement
    // record, as the fetch read them; unset when it did not read them all.
    std::optional<int> instrumentMeasurements;
    QString lastMeasurementRecord;
};

class FetchArchive
{
public:
    using Log = std::function<void(const QString&)>;

    // `log` receives one line per file skipped and per failure; may be empty.
    explicit FetchArchive(Log log = {});
    FetchArchive(const FetchArchive&) = delete;
    FetchArchive& operator=(const FetchArchive&) = delete;

    // Opens the archive in `folder` (created when missing) and brings the
    // index in line with it. False with error() set when the folder or the
    // index cannot be had.
    bool open(const QString& folder);
    bool isOpen() const { return m_index.isOpen(); }
    const QString& folder() const { return m_folder; }
    const QString& error() const { return m_error; }

    // Archives `document` (a fetch document's bytes) as fetched at `at`;
    // the id of the new entry, or nullopt with error() set.
    std::optional<qint64> keep(const QByteArray& document, const FetchFacts& facts,
                               const QDateTime& at = QDateTime::currentDateTimeUtc());
    // The same for the document written into `fileName`.
    std::optional<qint64> keepFile(const QString& fileName, const FetchFacts& facts,
                                   const QDateTime& at = QDateTime::currentDateTimeUtc());

    QList<ArchivedFetch> list();
    QList<ArchivedFetch> search(const ArchiveQuery& query);
    std::optional<ArchivedFetch> fetch(qint64 id);
    // The archived fetch of instrument `serialNumber` that holds all its
    // `measurements` measurements, the last one with the record
    // `lastRecord`.
    std::optional<ArchivedFetch> covering(const QString& serialNumber, int measurements,
                                          const QString& lastRecord);

    // The document of entry `id` as archived; nullopt with error() set.
    std::optional<QByteArray> document(qint64 id);
    // Writes the document of entry `id` into `target`, atomically and byte
    // for byte as archived. False with error() set.
    bool exportTo(qint64 id, const QString& target);
    // The full path of entry `fetch`'s document.
    QString pathOf(const ArchivedFetch& fetch) const;

    // Removes what `policy` no longer keeps as of `now`; the number of
    // fetches removed.
    int cleanUp(const ArchivePolicy& policy,
                const QDateTime& now = QDateTime::currentDateTimeUtc());

private:
    void scanFolder();
    void fail(const QString& text);

    Log m_log;
    QString m_folder;
    QString m_error;
    ArchiveIndex m_index;
};

// The file name an entry of instrument `serialNumber` fetched at `at` gets.
QString archiveFileName(const QString& serialNumber, const QDateTime& at);

} // namespace fluxport::app::archive
