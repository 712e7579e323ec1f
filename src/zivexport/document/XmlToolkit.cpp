#include "zivexport/document/XmlToolkit.h"

#include "common/MessageSink.h"
#include "common/TbTools.h"
#include "common/WriteTarget.h"
#include "zivexport/document/XmlSerializer.h"

#include <QSaveFile>

namespace fluxport::zivexport {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPlainDeclaration = QStringLiteral("<?xml version=\"1.0\"?>");
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
const QString kLibraryComment =
    QStringLiteral("<!-- Corvana VKM XML Library V1.00, 22.01.2013 -->");
const QString kWriteFailed = QStringLiteral("Kann Datei nicht schreiben: ");
constexpr int kIndentDepth = 2;

// Trimmed of characters up to code 32 at both ends (not only blanks).
QString trimControl(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 32)
        --end;
    return s.mid(begin, end - begin);
}

} // namespace

namespace {

// The steps of the file text around the indenter, for a text or its
// ISO-8859-1 bytes.
void finishDocument(QString& text, const QString& application)
{
    qsizetype lead = 0;
    while (lead < text.size() && text.at(lead).unicode() <= 32)
        ++lead;
    text.remove(0, lead);
    // Texts and attribute values are escaped, so the declaration at the start
    // is the only place this can match.
    if (text.startsWith(kPlainDeclaration))
        text.replace(0, kPlainDeclaration.size(), kDeclaration);
    text += kCrLf + kLibraryComment + kCrLf + QStringLiteral("<!-- ") + application +
            QStringLiteral(" -->") + kCrLf;
}

void finishDocument(QByteArray& bytes, const QString& application)
{
    qsizetype lead = 0;
    while (lead < bytes.size() && static_cast<unsigned char>(bytes.at(lead)) <= 32)
        ++lead;
    bytes.remove(0, lead);
    const QByteArray plain = toLatin1Bytes(kPlainDeclaration);
    if (bytes.startsWith(plain))
        bytes.replace(0, plain.size(), toLatin1Bytes(kDeclaration));
    const QString trailer = kCrLf + kLibraryComment + kCrLf + QStringLiteral("<!-- ") +
                            application + QStringLiteral(" -->") + kCrLf;
    bytes += toLatin1Bytes(trailer);
}

} // namespace

QString formatDocumentText(const XmlDocument& doc, const QString& application)
{
    QString text = FormatXML(serializeCompact(doc), kIndentDepth, false);
    finishDocument(text, application);
    return text;
}

QByteArray formatDocumentBytes(const XmlDocument& doc, const QString& application)
{
    QByteArray bytes = FormatXMLLatin1(serializeCompactLatin1(doc), kIndentDepth, false);
    finishDocument(bytes, application);
    return bytes;
}

XmlToolkit::XmlToolkit(common::MessageSink& messages)
    : m_messages(messages)
{}

XmlToolkit::~XmlToolkit() = default;

void XmlToolkit::xml_new_document()
{
    m_root = nullptr;
    m_current = nullptr;
    m_written.reset();
    m_doc = std::make_unique<XmlDocument>();
}

XmlElement* XmlToolkit::xml_create_root(const QString& name, const QString& wert,
                                        const QStringList& attributeNames,
                                        const QStringList& attributeValues)
{
    if (!m_doc || name.isEmpty())
        return nullptr;
    XmlElement* root = m_doc->createRoot(name);
    if (!root)
        return nullptr;
    root->setText(wert);
    const qsizetype n = qMin(attributeNames.size(), attributeValues.size());
    for (qsizetype i = 0; i < n; ++i)
        root->setAttribute(attributeNames.at(i), attributeValues.at(i));
    m_root = root;
    m_current = root;
    return root;
}

XmlElement* XmlToolkit::xml_create_element(XmlElement* vater, const QString& name,
                                           const QString& wert, const QStringList& attribut_name,
                                           const QStringList& attribut_wert)
{
    const QString trimmedName = trimControl(name);
    if (!vater || trimmedName.isEmpty())
        return nullptr;
    XmlElement* e = vater->appendChild(trimmedName);
    e->setText(trimControl(wert));
    const qsizetype n = qMin(attribut_name.size(), attribut_wert.size());
    for (qsizetype i = 0; i < n; ++i)
        e->setAttribute(attribut_name.at(i), trimControl(attribut_wert.at(i)));
    m_current = e;
    return e;
}

XmlElement* XmlToolkit::xml_get_node(const QString& key) const
{
    return xml_selectNode(m_root, key);
}

XmlElement* XmlToolkit::xml_selectNode(XmlElement* start, const QString& path)
{
    if (!start || path.isEmpty())
        return nullptr;
    const bool absolute = path.startsWith(u'/');
    QStringList steps = (absolute ? path.mid(1) : path).split(u'/');
    for (const QString& step : steps) {
        if (step.isEmpty())
            return nullptr;
    }

    QList<XmlElement*> current;
    if (absolute) {
        XmlElement* top = start;
        while (top->parent())
            top = top->parent();
        if (top->name() != steps.constFirst())
            return nullptr;
        current.append(top);
        steps.removeFirst();
    } else {
        current.append(start);
    }

    // Children of elements taken in document order stay in document order,
    // so the first match is the first entry at the end.
    for (const QString& step : std::as_const(steps)) {
        QList<XmlElement*> next;
        for (XmlElement* e : std::as_const(current)) {
            for (int i = 0; i < e->childCount(); ++i) {
                if (e->child(i)->name() == step)
                    next.append(e->child(i));
            }
        }
        if (next.isEmpty())
            return nullptr;
        current = std::move(next);
    }
    return current.constFirst();
}

void XmlToolkit::xml_insert(const QString& key, const QString& value)
{
    if (key.isEmpty())
        return;
    const int last = common::PosR(QStringLiteral("/"), key);
    const QString element = last == 0 ? key : key.mid(last);

    QString path = key;
    XmlElement* parent = nullptr;
    for (;;) {
        parent = xml_get_node(path);
        if (parent)
            break;
        const int p = common::PosR(QStringLiteral("/"), path);
        if (p < 3)
            return;
        path = path.left(p - 1);
    }
    xml_create_element(parent, element, value);
}

bool XmlToolkit::failWrite(const QString& filename, const QString& reason)
{
    m_lastWriteError = reason;
    m_messages.ShowInfo(kWriteFailed + filename);
    return false;
}

bool XmlToolkit::xml_write(const QString& filename)
{
    m_lastWriteError.clear();
    if (!m_doc)
        return failWrite(filename, QStringLiteral("no document is open"));

    // The rename at the end would put a plain file in the place of a device
    // or FIFO standing there.
    if (const QString problem = common::writeTargetProblem(filename); !problem.isEmpty())
        return failWrite(filename, problem);

    const QByteArray bytes = formatDocumentBytes(*m_doc, m_application);

    // Saved through a temporary file that replaces the target only when it
    // is complete: the office software must never find a half-written
    // document, and an old one stays intact when writing fails. Unbuffered,
    // because a buffered QSaveFile loses a failed flush inside commit() and
    // then renames a truncated file into place (seen with a full file-size
    // limit); a direct write reports the short count instead.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failWrite(filename, file.errorString());
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        // commit() would only say "Unknown error"; keep the first reason.
        const QString reason = file.error() != QFileDevice::NoError
                                   ? file.errorString()
                                   : QStringLiteral("only %1 of %2 bytes written")
                                         .arg(qMax<qint64>(written, 0))
                                         .arg(bytes.size());
        file.cancelWriting();
        return failWrite(filename, reason);
    }
    if (!file.commit())
        return failWrite(filename, file.errorString());

    m_written = std::move(m_doc);
    return true;
}

} // namespace fluxport::zivexport
