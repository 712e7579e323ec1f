/*
 * Re-indents compact XML in one pass over its characters, tracking only whether it is inside a
 * tag, inside a quoted value, or reading a tag name. One template body serves QString and Latin-1
 * bytes through the overloaded code and appendIndent helpers. Unchanged runs are copied as whole
 * slices up to each indentation point, which copiedUpTo tracks.
 */
#include "zivexport/document/XmlIndenter.h"

#include <QByteArrayView>
#include <QStringView>

#include <algorithm>

namespace fluxport::zivexport {

namespace {

char16_t code(QChar c)
{
    return c.unicode();
}
char16_t code(char c)
{
    // The cast goes through unsigned char so that bytes above 0x7F map to U+0080..U+00FF instead
    // of negative values.
    return static_cast<unsigned char>(c);
}

void appendIndent(QString& out, qsizetype blanks)
{
    out += QLatin1StringView("\r\n");
    out.resize(out.size() + blanks, u' ');
}
void appendIndent(QByteArray& out, qsizetype blanks)
{
    out += QByteArrayView("\r\n");
    out.append(blanks, ' ');
}

// `length` characters from `pos`, cut at the end of `text`.
template <typename View> View piece(View text, qsizetype pos, qsizetype length = -1)
{
    // Clamping lets the closing-tag comparison read past the end without an out-of-range slice; it
    // just yields a shorter piece that cannot match.
    pos = std::min(pos, text.size());
    const qsizetype rest = text.size() - pos;
    return text.sliced(pos, length < 0 ? rest : std::min(length, rest));
}

template <typename Text> void OutputIndent(Text& result, int& nIndent)
{
    // This resets the shared counter itself, not just the output, so later levels count up from
    // zero again after surplus closing tags.
    if (nIndent < 0)
        nIndent = 0;
    appendIndent(result, nIndent + 1);
}

// The text between two indentations is copied in one piece; only the tag
// names are looked at character by character.
template <typename Text, typename View>
Text formatXml(View szOriginal, int nIndentDepth, bool bHighlightCloseTag)
{
    Text result;
    if (szOriginal.isEmpty())
        return result;
    result.reserve(szOriginal.size() + szOriginal.size() / 2);

    int nIndent = 0;
    bool bTagActive = false;
    bool bQuoteActive = false;
    bool bTagBuilding = false;
    bool bCheckIndent = false;
    Text szCurrentTag;
    qsizetype copiedUpTo = 0;

    const qsizetype n = szOriginal.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t cChar = code(szOriginal.at(i));
        // A blank past the end never equals '/' or '>', so the last character is treated as having
        // no follower.
        const char16_t cNextChar = i + 1 < n ? code(szOriginal.at(i + 1)) : u' ';

        if (cChar == u'"') {
            if (bTagActive)
                bQuoteActive = !bQuoteActive;
        } else if (cChar == u'/') {
            // An empty-element tag opens no level.
            if (bTagActive && !bQuoteActive && bCheckIndent && cNextChar == u'>')
                nIndent -= nIndentDepth;
        } else if (cChar == u'<') {
            bool bDoIndent = false;
            bTagActive = true;
            // For "<A><B></B></A>" with depth 2: "<A" gets 1 blank and level 2, and "<B" gets 3
            // blanks and level 4. "</B" drops to 2 and stays on the line since B matches. "</A"
            // drops to 0 and, because the last name is B, starts a line with 1 blank.
            if (cNextChar == u'/') {
                nIndent -= nIndentDepth;
                bTagBuilding = false;
                bCheckIndent = false;
                // A prefix comparison: the closing tag stays on the line when
                // its name begins with the last opened name.
                if (piece(szOriginal, i + 2, szCurrentTag.size()) != View(szCurrentTag))
                    bDoIndent = true;
            } else {
                bTagBuilding = true;
                szCurrentTag.clear();
                bCheckIndent = true;
                bDoIndent = !bHighlightCloseTag;
            }
            if (bHighlightCloseTag)
                bDoIndent = true;
            if (bDoIndent) {
                result += piece(szOriginal, copiedUpTo, i - copiedUpTo);
                copiedUpTo = i;
                OutputIndent(result, nIndent);
            }
        } else if (cChar == u'>') {
            bTagActive = false;
            bTagBuilding = false;
            if (bCheckIndent)
                nIndent += nIndentDepth;
        } else if (bTagBuilding) {
            if (cChar == u' ')
                bTagBuilding = false;
            else
                szCurrentTag += szOriginal.at(i);
        }
    }
    result += piece(szOriginal, copiedUpTo);
    return result;
}

} // namespace

QString FormatXML(const QString& szOriginal, int nIndentDepth, bool bHighlightCloseTag)
{
    return formatXml<QString>(QStringView(szOriginal), nIndentDepth, bHighlightCloseTag);
}

QByteArray FormatXMLLatin1(const QByteArray& szOriginal, int nIndentDepth, bool bHighlightCloseTag)
{
    return formatXml<QByteArray>(QByteArrayView(szOriginal), nIndentDepth, bHighlightCloseTag);
}

} // namespace fluxport::zivexport
