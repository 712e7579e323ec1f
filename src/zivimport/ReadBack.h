#pragma once
// The check after a send: the customer records just written are read back
// the way the fetch reads them ("R3031".."R3034" + Int0str(i, 4) in the
// four-answer form, "R303" + Int0str(i, 5) in the short form; the memory was
// erased first, so installation n is record n - 1) and compared with what
// was sent, field by field within the field widths of the record layouts.
// A field matches when both sides agree after stripping leading and
// trailing blanks (the fetch strips them too), taking a character as the
// line carries it (its low 8 bits) where the texts differ only there.
//
// WrittenRecords collects what the send wrote; readBackRecords asks the
// instrument through `ask` (one command transaction: the answer, or
// std::nullopt when it failed, which ends the check at once).
//
// Pure apart from `ask`: no link, no store.

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace fluxport::zivimport {

// One customer record of the instrument as the send wrote it: the record
// texts without "W303" (tag and fields). In the four-answer form part 0 is
// the customer (empty when none was sent: the instrument's record then has
// a blank customer part), parts 1 to 3 installation, boiler, burner. In the
// short form only `shortRecord` is set.
struct WrittenRecord
{
    std::array<QString, 4> parts;
    QString shortRecord;
};

struct ReadBackFinding
{
    // A transaction failed: the check could not be finished.
    bool linkFailed = false;
    // The first difference; record counted from 1. Empty: none.
    int record = 0;
    QString field;
    QString sent;
    QString read;

    bool differs() const { return record > 0; }
};

// `fourAnswerForm`: the records' form; `nx41`: the instrument's field start
// (as for the fetch). `progress(n)` is called before record n (from 1).
ReadBackFinding readBackRecords(const std::vector<WrittenRecord>& written, bool fourAnswerForm,
                                bool nx41,
                                const std::function<std::optional<QString>(const QString&)>& ask,
                                const std::function<void(int)>& progress = {});

// The result document's text for a difference, e.g. "Kontrolle nach dem
// Senden: Datensatz 2, Feld Name1 weicht ab (gesendet \"Anna\", gelesen
// \"Anne\")!".
QString readBackDifferenceText(const ReadBackFinding& finding);

} // namespace fluxport::zivimport
