#include "zivexport/document/XmlSerializer.h"

namespace fluxport::zivexport {

namespace {

enum class Context { Text, Attribute };

bool allowedControl(char32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D;
}

void appendReference(QString& out, char32_t c)
{
    out += QStringLiteral("&#");
    out += QString::number(static_cast<uint>(c));
    out += u';';
}

// Nearly every text of a document needs no escaping at all; it is copied in
// one piece.
bool needsEscaping(QStringView in, Context context)
{
    for (const QChar ch : in) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c > 0xFF || c == u'&' || c == u'<' || c == u'>' ||
            (context == Context::Attribute && c == u'"'))
            return true;
    }
    return false;
}

void appendEscaped(QString& out, QStringView in, Context context)
{
    if (!needsEscaping(in, context)) {
        out += in;
        return;
    }
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = in.at(i);
        if (ch.isHighSurrogate() && i + 1 < n && in.at(i + 1).isLowSurrogate()) {
            appendReference(out, QChar::surrogateToUcs4(ch, in.at(i + 1)));
            ++i;
            continue;
        }
        const char32_t c = ch.unicode();
        if (ch.isSurrogate() || c == 0xFFFE || c == 0xFFFF || (c < 0x20 && !allowedControl(c))) {
            out += u'?';
            continue;
        }
        switch (c) {
        case u'&':
            out += QStringLiteral("&amp;");
            continue;
        case u'<':
            out += QStringLiteral("&lt;");
            continue;
        case u'>':
            out += QStringLiteral("&gt;");
            continue;
        default:
            break;
        }
        if (context == Context::Attribute) {
            if (c == u'"') {
                out += QStringLiteral("&quot;");
                continue;
            }
            if (allowedControl(c)) {
                appendReference(out, c);
                continue;
            }
        }
        if (c > 0xFF)
            appendReference(out, c);
        else
            out += ch;
    }
}

QString escape(QStringView in, Context context)
{
    QString out;
    out.reserve(in.size() + in.size() / 8);
    appendEscaped(out, in, context);
    return out;
}

void serializeElement(const XmlElement& e, QString& out)
{
    out += u'<';
    out += e.name();
    for (const XmlElement::Attribute& a : e.attributes()) {
        out += u' ';
        out += a.first;
        out += QLatin1StringView("=\"");
        appendEscaped(out, a.second, Context::Attribute);
        out += u'"';
    }
    out += u'>';
    appendEscaped(out, e.text(), Context::Text);
    for (int i = 0; i < e.childCount(); ++i)
        serializeElement(*e.child(i), out);
    out += QLatin1StringView("</");
    out += e.name();
    out += u'>';
}

} // namespace

QString escapeXmlText(QStringView text)
{
    return escape(text, Context::Text);
}

QString escapeXmlAttribute(QStringView value)
{
    return escape(value, Context::Attribute);
}

QString serializeCompact(const XmlDocument& doc)
{
    QString out = QStringLiteral("<?xml version=\"1.0\"?>\r\n");
    if (const XmlElement* root = doc.root()) {
        serializeElement(*root, out);
        out += QStringLiteral("\r\n");
    }
    return out;
}

QByteArray toLatin1Bytes(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    qsizetype written = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        to[written++] = ch.unicode() <= 0xFF ? static_cast<char>(ch.unicode()) : '?';
    }
    out.truncate(written);
    return out;
}

} // namespace fluxport::zivexport
