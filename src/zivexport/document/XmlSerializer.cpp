/*
 * Writes a document tree as compact XML, into either a QString or ISO-8859-1 bytes, using one
 * template body over overloaded put functions. serializeElement recurses depth-first: attributes,
 * then the escaped text, then the children, then the end tag. Escaping first scans a text with
 * needsEscaping and walks it character by character only when something must change.
 */
#include "zivexport/document/XmlSerializer.h"

namespace fluxport::zivexport {

namespace {

enum class Context { Text, Attribute };

bool allowedControl(char32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D;
}

// Output into a text, or straight into the ISO-8859-1 bytes of the file
// (what toLatin1Bytes makes of the text, without the text in between).
void put(QString& out, QStringView s)
{
    out += s;
}
void put(QString& out, QLatin1StringView s)
{
    out += s;
}
void put(QString& out, QChar c)
{
    out += c;
}
void put(QByteArray& out, QLatin1StringView s)
{
    out += QByteArrayView(s.data(), s.size());
}
void put(QByteArray& out, QChar c)
{
    // A single QChar above U+00FF cannot be one byte, so '?' marks it, the same as the string
    // overload does.
    out += c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?';
}
// One byte per character, '?' for one above U+00FF (a surrogate pair is
// one character).
void put(QByteArray& out, QStringView s)
{
    const qsizetype at = out.size();
    // The array is grown to one byte per UTF-16 unit first. A surrogate pair writes only one byte,
    // so the array is truncated to what was actually written.
    out.resize(at + s.size());
    char* to = out.data() + at;
    qsizetype written = 0;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = s.at(i);
        if (ch.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate())
            ++i;
        to[written++] = ch.unicode() <= 0xFF ? static_cast<char>(ch.unicode()) : '?';
    }
    out.truncate(at + written);
}

template <typename Out> void appendReference(Out& out, char32_t c)
{
    put(out, QLatin1StringView("&#"));
    // Decimal digits come from QByteArray::number, e.g. 8364 gives "&#8364;".
    put(out, QLatin1StringView(QByteArray::number(static_cast<uint>(c))));
    put(out, QChar(u';'));
}

// Nearly every text of a document needs no escaping at all; it is copied in
// one piece.
bool needsEscaping(QStringView in, Context context)
{
    for (const QChar ch : in) {
        const char16_t c = ch.unicode();
        // The pre-check is conservative: it flags every control below 0x20, TAB, LF and CR in
        // texts included, and any unit above 0xFF, so a false positive only costs the slower path.
        if (c < 0x20 || c > 0xFF || c == u'&' || c == u'<' || c == u'>' ||
            (context == Context::Attribute && c == u'"'))
            return true;
    }
    return false;
}

template <typename Out> void appendEscaped(Out& out, QStringView in, Context context)
{
    if (!needsEscaping(in, context)) {
        put(out, in);
        return;
    }
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = in.at(i);
        // A valid pair is combined into one code point and one reference, e.g. U+1F600 becomes
        // "&#128512;".
        if (ch.isHighSurrogate() && i + 1 < n && in.at(i + 1).isLowSurrogate()) {
            appendReference(out, QChar::surrogateToUcs4(ch, in.at(i + 1)));
            ++i;
            continue;
        }
        const char32_t c = ch.unicode();
        // This runs after the pair test, so isSurrogate here catches only unpaired halves.
        if (ch.isSurrogate() || c == 0xFFFE || c == 0xFFFF || (c < 0x20 && !allowedControl(c))) {
            put(out, QChar(u'?'));
            continue;
        }
        switch (c) {
        case u'&':
            put(out, QLatin1StringView("&amp;"));
            continue;
        case u'<':
            put(out, QLatin1StringView("&lt;"));
            continue;
        case u'>':
            put(out, QLatin1StringView("&gt;"));
            continue;
        default:
            break;
        }
        if (context == Context::Attribute) {
            if (c == u'"') {
                put(out, QLatin1StringView("&quot;"));
                continue;
            }
            // Only in attribute values do TAB, LF and CR become references; in texts they fall
            // through and are copied.
            if (allowedControl(c)) {
                appendReference(out, c);
                continue;
            }
        }
        // Anything above U+00FF becomes a reference here, so both kinds of output stay pure
        // Latin-1.
        if (c > 0xFF)
            appendReference(out, c);
        else
            put(out, ch);
    }
}

QString escape(QStringView in, Context context)
{
    QString out;
    // An eighth extra is reserved for the entities that a few characters expand into.
    out.reserve(in.size() + in.size() / 8);
    appendEscaped(out, in, context);
    return out;
}

template <typename Out> void serializeElement(const XmlElement& e, Out& out)
{
    put(out, QChar(u'<'));
    put(out, QStringView(e.name()));
    for (const XmlElement::Attribute& a : e.attributes()) {
        put(out, QChar(u' '));
        put(out, QStringView(a.first));
        put(out, QLatin1StringView("=\""));
        appendEscaped(out, a.second, Context::Attribute);
        put(out, QChar(u'"'));
    }
    put(out, QChar(u'>'));
    appendEscaped(out, e.text(), Context::Text);
    for (int i = 0; i < e.childCount(); ++i)
        serializeElement(*e.child(i), out);
    put(out, QLatin1StringView("</"));
    put(out, QStringView(e.name()));
    put(out, QChar(u'>'));
}

template <typename Out> Out serialize(const XmlDocument& doc)
{
    Out out;
    put(out, QLatin1StringView("<?xml version=\"1.0\"?>\r\n"));
    if (const XmlElement* root = doc.root()) {
        serializeElement(*root, out);
        // This CR LF stands outside any tag, so FormatXML copies it through unchanged.
        put(out, QLatin1StringView("\r\n"));
    }
    return out;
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
    return serialize<QString>(doc);
}

QByteArray serializeCompactLatin1(const XmlDocument& doc)
{
    return serialize<QByteArray>(doc);
}

QByteArray toLatin1Bytes(QStringView text)
{
    QByteArray out;
    // It reuses the same byte put, so it and serializeCompactLatin1 replace characters
    // identically.
    put(out, text);
    return out;
}

} // namespace fluxport::zivexport
