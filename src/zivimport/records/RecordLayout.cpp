/*
 * Helpers that turn scratch-table texts into record fields and wrap a record in its write command.
 */
#include "zivimport/records/RecordLayout.h"

#include "common/Funcs.h"

namespace fluxport::zivimport::records {

QString wireSafe(const QString& text)
{
    QString safe = text;
    // The mask checks only the low byte, so a character such as U+010D also becomes a blank.
    for (QChar& c : safe)
        if ((c.unicode() & 0xFF) < 0x20)
            c = u' ';
    return safe;
}

QString fixedField(const QString& text, int width)
{
    return common::SFix(wireSafe(text), width);
}

QString writeRecordCommand(const QString& record)
{
    return QStringView(kWriteRecordCommand) + record;
}

} // namespace fluxport::zivimport::records
