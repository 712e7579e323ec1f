/*
 * Compares the customer records an instrument returns after a send with the record texts that were
 * written, field by field. The field tables give each field's name and width, and static_asserts
 * tie their summed widths to the record lengths and to the fetch's read layouts, so a changed
 * width fails the build. readBackRecords sends one read command per record in the short form and
 * four in the four-answer form, and passes each answer to compare. It stops at the first failed
 * transaction or the first differing field and reports it in a ReadBackFinding.
 * readBackDifferenceText words such a finding for the result document.
 */
#include "zivimport/ReadBack.h"

#include "acquisition/RecordLayouts.h"
#include "common/Funcs.h"
#include "zivimport/records/BoilerRecord.h"
#include "zivimport/records/BurnerRecord.h"
#include "zivimport/records/CustomerRecord.h"
#include "zivimport/records/InstallationRecord.h"
#include "zivimport/records/ShortRecord.h"

namespace fluxport::zivimport {

namespace {

// A field of a record: its name (the scratch-table column it came from) and
// width; fields follow one another without gaps.
struct Field
{
    const char* name;
    int width;
};

// The write layouts' fields, in order, with the names the user reads.
constexpr std::array<Field, 6> kCustomerFields{
    {{"Kundennr", 16}, {"Name1", 30}, {"Strasse", 30}, {"Plz", 5}, {"Ort", 25}, {"Tel", 15}}};
// Listed in record order, not in the table's column order: Aufstellort comes last here.
constexpr std::array<Field, 6> kInstallationFields{{{"Anlagennr", 8},
                                                    {"Name", 30},
                                                    {"Strasse", 30},
                                                    {"Plz", 5},
                                                    {"Ort", 25},
                                                    {"Aufstellort", 25}}};
constexpr std::array<Field, 4> kBoilerFields{
    {{"KsHersteller", 30}, {"KsTypJahr", 30}, {"KsLeistung", 10}, {"BrHersteller", 30}}};
constexpr std::array<Field, 4> kBurnerFields{
    {{"BrTypJahr", 30}, {"BrBauart", 30}, {"Brennstoff", 30}, {"AnlagenArt", 30}}};
// The widths come from the short record's own layout, so the two cannot drift apart. There is no
// tag here: the short record is compared from position 0, as the assert below without kTagLength
// requires.
constexpr std::array<Field, 3> kShortFields{
    {{"Kundennr", records::shortRecordLayout.kundennrWidth},
     {"Anlagennr", records::shortRecordLayout.anlagennrDigits},
     {"Name1", records::shortRecordLayout.nameWidth}}};

// Sums the widths at compile time for the static_asserts. Example: the customer fields give
// 16+30+30+5+25+15 = 121, and 121 plus the 5-character tag is 126.
template <std::size_t N> constexpr int widthOf(const std::array<Field, N>& fields)
{
    int width = 0;
    for (const Field& f : fields)
        width += f.width;
    return width;
}

// Each four-answer record text starts with a 5-character tag such as "1  0\" from the record
// layouts, so the sent fields start at 0-based position 5.
constexpr int kTagLength = 5;
static_assert(widthOf(kCustomerFields) + kTagLength == records::customerRecordLength);
static_assert(widthOf(kInstallationFields) + kTagLength == records::installationRecordLength);
static_assert(widthOf(kBoilerFields) + kTagLength == records::boilerRecordLength);
static_assert(widthOf(kBurnerFields) + kTagLength == records::burnerRecordLength);
static_assert(widthOf(kShortFields) == records::shortRecordLength);

// The read layouts of the fetch put the same fields at the same offsets.
static_assert(acquisition::kundePart1[5].offset + acquisition::kundePart1[5].len ==
              widthOf(kCustomerFields));
// These asserts only check where the read entry ends (offset + len), not the offset of every field
// before it.
static_assert(acquisition::kundePart2[4].offset + acquisition::kundePart2[4].len ==
              widthOf(kInstallationFields));
static_assert(acquisition::kundePart3[3].offset + acquisition::kundePart3[3].len ==
              widthOf(kBoilerFields));
static_assert(acquisition::kundePart4[3].offset + acquisition::kundePart4[3].len ==
              widthOf(kBurnerFields));

// Each character as the serial line carries it.
QString asOnTheLine(const QString& text)
{
    // Keeps the low 8 bits of each UTF-16 unit. For example, U+20AC becomes 0xAC, so a character
    // that came back only as its low byte still matches.
    QString out = text;
    for (QChar& c : out)
        c = QChar(c.unicode() & 0xFF);
    return out;
}

bool sameField(const QString& sent, const QString& read)
{
    // Trims both sides first, so "Anna  " sent against "Anna" read counts as the same. The exact
    // comparison runs first, and the low-byte forms are only the fallback.
    const QString a = common::LRTrim(sent);
    const QString b = common::LRTrim(read);
    return a == b || asOnTheLine(a) == asOnTheLine(b);
}

// Compares one answer with the record text sent; `sentStart` and
// `readStart` are the 0-based positions of the first field. Fills `finding`
// with the first difference.
template <std::size_t N>
bool compare(const std::array<Field, N>& fields, const QString& sent, int sentStart,
             const QString& read, int readStart, int record, ReadBackFinding& finding)
{
    // Both texts advance by the same offset, because the static_asserts make the write and read
    // layouts agree. When a text is too short, mid returns a shorter or empty piece, so a missing
    // field reads as empty. This is also how an empty sent customer part matches a blank read one.
    int offset = 0;
    for (const Field& f : fields) {
        const QString s = sent.mid(sentStart + offset, f.width);
        const QString r = read.mid(readStart + offset, f.width);
        if (!sameField(s, r)) {
            // The finding is written only at the first difference, which is then returned at once,
            // so it never mixes fields of two differences.
            finding.record = record;
            finding.field = QString::fromLatin1(f.name);
            finding.sent = common::LRTrim(s);
            finding.read = common::LRTrim(r);
            return false;
        }
        offset += f.width;
    }
    return true;
}

} // namespace

ReadBackFinding readBackRecords(const std::vector<WrittenRecord>& written, bool fourAnswerForm,
                                bool nx41,
                                const std::function<std::optional<QString>(const QString&)>& ask,
                                const std::function<void(int)>& progress)
{
    // Defaults are record 0 and linkFailed false, which means no difference and a finished check.
    ReadBackFinding finding;
    // The field start constants count from 1, and mid counts from 0, hence the minus one.
    const int readStart =
        (nx41 ? acquisition::kundeFieldStartNx41 : acquisition::kundeFieldStart) - 1;
    for (std::size_t i = 0; i < written.size(); ++i) {
        // The record number is 1-based for the user, while the command index i is 0-based. For
        // example, the third record sends index 2.
        const int record = static_cast<int>(i) + 1;
        if (progress)
            progress(record);
        const WrittenRecord& w = written[i];
        if (!fourAnswerForm) {
            const std::optional<QString> answer =
                ask(QStringLiteral("R303") + common::Int0str(static_cast<int>(i), 5));
            // A failure comes back with record still 0, so differs() is false and the caller must
            // look at linkFailed.
            if (!answer) {
                finding.linkFailed = true;
                return finding;
            }
            if (!compare(kShortFields, w.shortRecord, 0, *answer, 0, record, finding))
                return finding;
            continue;
        }
        // The part number goes right after "R303" and the index is given 4 digits. For example,
        // the boiler part of the third record sends "R3033" followed by Int0str(2, 4).
        for (int part = 0; part < 4; ++part) {
            const std::optional<QString> answer =
                ask(QStringLiteral("R303") + QString::number(part + 1) +
                    common::Int0str(static_cast<int>(i), 4));
            if (!answer) {
                finding.linkFailed = true;
                return finding;
            }
            // Every sent part starts with its tag, so the comparison skips kTagLength characters
            // of it. The answer is read from readStart instead.
            const QString& sent = w.parts[static_cast<std::size_t>(part)];
            bool same = true;
            switch (part) {
            case 0:
                same =
                    compare(kCustomerFields, sent, kTagLength, *answer, readStart, record, finding);
                break;
            case 1:
                same = compare(kInstallationFields, sent, kTagLength, *answer, readStart, record,
                               finding);
                break;
            case 2:
                same =
                    compare(kBoilerFields, sent, kTagLength, *answer, readStart, record, finding);
                break;
            // Part 3, the burner, is the last part of a record.
            default:
                same =
                    compare(kBurnerFields, sent, kTagLength, *answer, readStart, record, finding);
                break;
            }
            if (!same)
                return finding;
        }
    }
    // Reached only when every record and part matched and every transaction answered.
    return finding;
}

// The three texts go in through one multi-argument arg call, which fills %2 to %4 in a single
// pass. A '%' in a field value is therefore not taken as a placeholder.
QString readBackDifferenceText(const ReadBackFinding& finding)
{
    return QStringLiteral("Kontrolle nach dem Senden: Datensatz %1, Feld %2 weicht ab "
                          "(gesendet \"%3\", gelesen \"%4\")!")
        .arg(finding.record)
        .arg(finding.field, finding.sent, finding.read);
}

} // namespace fluxport::zivimport
