#pragma once
// Helpers of the document tests: expected files under tests/data/ziv and a
// byte comparison that names the first differing line.

#include "zivexport/document/ZivBuilder.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QTest>

namespace fluxport::zivexport::testing {

inline QString expectedPath(const QString& name)
{
    return QStringLiteral(FLUXPORT_ZIV_TEST_DATA) + u'/' + name;
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The written file with the whitespace between tags removed, for checks on
// content rather than layout (ISO-8859-1 bytes as characters).
inline QString flatFile(const QString& path)
{
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    return QString::fromLatin1(readBytes(path)).replace(between, QStringLiteral("><"));
}

// True when equal; otherwise reports the first differing line (with CR and
// LF made visible) through QTest and returns false.
inline bool sameBytes(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return true;
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual.at(i) == expected.at(i))
        ++i;
    const auto lineAround = [i](const QByteArray& b) {
        qsizetype begin = b.lastIndexOf('\n', qMax<qsizetype>(i - 1, 0));
        begin = begin < 0 ? 0 : begin + 1;
        QByteArray line = b.mid(begin, i - begin + 40);
        line.replace("\r", "\\r").replace("\n", "\\n");
        return line;
    };
    qWarning("first difference at byte %lld\n  actual:   %s\n  expected: %s",
             static_cast<long long>(i), lineAround(actual).constData(),
             lineAround(expected).constData());
    return false;
}

// Names of the child elements of `e`, in order.
inline QStringList childNames(const XmlElement* e)
{
    QStringList names;
    if (!e)
        return names;
    for (int i = 0; i < e->childCount(); ++i)
        names.append(e->child(i)->name());
    return names;
}

inline QStringList attributeNames(const XmlElement* e)
{
    QStringList names;
    for (const auto& a : e->attributes())
        names.append(a.first);
    return names;
}

inline const QString& applicationText()
{
    static const QString text = QStringLiteral("Corvana VKM Fluxport: Version:2.1,001");
    return text;
}

} // namespace fluxport::zivexport::testing
