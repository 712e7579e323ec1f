#pragma once
// A table that gives a German text for a name or code word of the ZIV
// documents, and its one look-up rule.

#include <QString>
#include <QStringView>

#include <span>

namespace fluxport::app {

struct CodeText
{
    QStringView code; // as the document writes it (letter case counts)
    QStringView text; // German text shown to the user
};

// The text of `code` in `table`; `code` itself when the table does not hold
// it, so names and codes of other writers are shown as they are.
inline QString codeText(std::span<const CodeText> table, QStringView code)
{
    for (const CodeText& row : table) {
        if (row.code == code)
            return row.text.toString();
    }
    return code.toString();
}

} // namespace fluxport::app
