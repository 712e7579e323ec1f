#include "zivexport/document/XmlIndenter.h"

namespace fluxport::zivexport {

namespace {

void OutputIndent(QString& result, int& nIndent)
{
    result += QLatin1StringView("\r\n");
    if (nIndent < 0)
        nIndent = 0;
    result.resize(result.size() + nIndent + 1, u' ');
}

} // namespace

QString FormatXML(const QString& szOriginal, int nIndentDepth, bool bHighlightCloseTag)
{
    QString result;
    if (szOriginal.isEmpty())
        return result;
    result.reserve(szOriginal.size() * 2);

    int nIndent = 0;
    bool bTagActive = false;
    bool bQuoteActive = false;
    bool bTagBuilding = false;
    bool bCheckIndent = false;
    QString szCurrentTag;

    const qsizetype n = szOriginal.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar cChar = szOriginal.at(i);
        const QChar cNextChar = i + 1 < n ? szOriginal.at(i + 1) : QChar(u' ');

        if (cChar == u'"') {
            result += cChar;
            if (bTagActive)
                bQuoteActive = !bQuoteActive;
        } else if (cChar == u'/') {
            // An empty-element tag opens no level.
            if (bTagActive && !bQuoteActive && bCheckIndent && cNextChar == u'>')
                nIndent -= nIndentDepth;
            result += cChar;
        } else if (cChar == u'<') {
            bool bDoIndent = false;
            bTagActive = true;
            if (cNextChar == u'/') {
                nIndent -= nIndentDepth;
                bTagBuilding = false;
                bCheckIndent = false;
                // A prefix comparison: the closing tag stays on the line when
                // its name begins with the last opened name.
                if (QStringView(szOriginal).mid(i + 2, szCurrentTag.size()) != szCurrentTag)
                    bDoIndent = true;
            } else {
                bTagBuilding = true;
                szCurrentTag.clear();
                bCheckIndent = true;
                bDoIndent = !bHighlightCloseTag;
            }
            if (bHighlightCloseTag)
                bDoIndent = true;
            if (bDoIndent)
                OutputIndent(result, nIndent);
            result += cChar;
        } else if (cChar == u'>') {
            bTagActive = false;
            bTagBuilding = false;
            result += cChar;
            if (bCheckIndent)
                nIndent += nIndentDepth;
        } else {
            if (bTagBuilding) {
                if (cChar == u' ')
                    bTagBuilding = false;
                else
                    szCurrentTag += cChar;
            }
            result += cChar;
        }
    }
    return result;
}

} // namespace fluxport::zivexport
