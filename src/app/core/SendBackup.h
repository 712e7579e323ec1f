#pragma once
// The send's check before it erases the instrument: when the settings ask
// for it ("SEND_BACKUP", app/archive/ArchivePolicy.h), the instrument's
// serial number ("R004") and counts ("R301") are read; when it holds
// measurements, the last one ("R302" + its index) is read too, and unless
// an archived fetch of this serial number holds them all (the same number,
// the same last record), the instrument is fetched into the archive first
// (status "Sicherung der Messdaten …", then the fetch's own progress).
// Only then does the send go on to erase and write.
//
// Without the setting nothing is read and the send is the send office
// software expects, command line for command line.
//
// The check's own failures (no answer, the backup fetch failed, the archive
// cannot be had or written) stop the send before anything is erased: the
// caller writes the result document with STATE_ERROR and the returned
// text. A link that cannot be opened at all is left to the send, which
// reports it as it always did.
//
// Single-threaded; every reference must outlive the check.

#include <QString>

#include <optional>

namespace fluxport::common {
class StatusSink;
}
namespace fluxport::link {
class InstrumentLink;
}

namespace fluxport::app {

class BleLink;
class FetchArchiving;
class TFormXZIV;

class SendBackup
{
public:
    SendBackup(link::InstrumentLink& link, BleLink& ble, TFormXZIV& xziv, FetchArchiving& archiving,
               common::StatusSink& status);
    SendBackup(const SendBackup&) = delete;
    SendBackup& operator=(const SendBackup&) = delete;

    // Runs the check (and the backup fetch when needed). nullopt: the send
    // may erase; otherwise why it must not (German, Latin-1 only, for the
    // result document).
    std::optional<QString> beforeErase();

private:
    std::optional<QString> backUp(const QString& serial, int measurements,
                                  const QString& lastRecord);

    link::InstrumentLink& m_link;
    BleLink& m_ble;
    TFormXZIV& m_xziv;
    FetchArchiving& m_archiving;
    common::StatusSink& m_status;
};

} // namespace fluxport::app
