/*
 * Parses one XML file into lookup tables for assertions. read walks the file once with
 * QXmlStreamReader, keeping a stack of local element names that gives each element its
 * slash-joined path. It counts every start, keeps the root's name and attributes, and stores the
 * trimmed text of the first element closed on each path. ok is false when the file cannot be
 * opened or the XML is malformed, with error saying why; text and count then read the tables.
 */
#pragma once
// Reads a written ZIV document for spot checks: the root's name and
// attributes, the text of every element by its path without namespace
// ("/InstrumentToPc/Instrument/Type"; the first one counts) and how often
// each path occurs.

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace fluxport::app::testing {

struct ZivDocumentProbe
{
    bool ok = false;
    QString error;
    QString root;
    QHash<QString, QString> rootAttributes;
    QHash<QString, QString> texts;
    QHash<QString, int> counts;

    QString text(const QString& path) const
    {
        // The marker "<absent>" tells a missing element from one whose text is empty.
        return texts.value(path, QStringLiteral("<absent>"));
    }
    int count(const QString& path) const { return counts.value(path); }

    static ZivDocumentProbe read(const QString& fileName)
    {
        ZivDocumentProbe p;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            p.error = file.errorString();
            return p;
        }
        QXmlStreamReader xml(&file);
        QStringList stack;
        QString pending;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                stack << xml.name().toString();
                const QString path = QLatin1Char('/') + stack.join(QLatin1Char('/'));
                p.counts[path] += 1;
                if (stack.size() == 1) {
                    p.root = stack.first();
                    for (const QXmlStreamAttribute& a : xml.attributes())
                        p.rootAttributes.insert(a.name().toString(), a.value().toString());
                    // The root's namespace is stored under the key "xmlns" among its attributes.
                    if (!xml.namespaceUri().isEmpty())
                        p.rootAttributes.insert(QStringLiteral("xmlns"),
                                                xml.namespaceUri().toString());
                }
                // Clearing at each start and end means a parent's text is only what follows its
                // last child.
                pending.clear();
            } else if (xml.isCharacters()) {
                pending += xml.text();
            } else if (xml.isEndElement()) {
                const QString path = QLatin1Char('/') + stack.join(QLatin1Char('/'));
                // Only the first element on a path keeps its text; later ones only raise its
                // count.
                if (!p.texts.contains(path))
                    p.texts.insert(path, pending.trimmed());
                pending.clear();
                stack.removeLast();
            }
        }
        p.ok = !xml.hasError();
        if (xml.hasError())
            p.error = xml.errorString();
        return p;
    }
};

} // namespace fluxport::app::testing
