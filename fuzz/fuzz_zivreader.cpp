// Fuzz target: reading a ZIV document from the office software — the
// checked parser on the bytes, and the whole reader over the same bytes as a
// file, as the send job and the fetch read them.
//
// What must hold for any file: no crash, no hang, no entity expansion (the
// kept tree never holds more text than the file could spell out); the tree
// is no deeper than the reader keeps; the reader accepts exactly what the
// parser accepts, says why it refuses in one information box, and its
// counts match its lists.

#include "FuzzSupport.h"
#include "common/MessageSink.h"
#include "zivimport/reader/CheckedXml.h"
#include "zivimport/reader/ZivReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

using namespace fluxport;
using zivexport::XmlElement;

namespace {

QString fileName;

// Characters of names, texts and attributes in the tree; `depth` gets the
// deepest level (root 0).
qsizetype treeSize(const XmlElement* e, int level, int& depth)
{
    depth = qMax(depth, level);
    qsizetype n = e->name().size() + e->text().size();
    for (const auto& a : e->attributes())
        n += a.first.size() + a.second.size();
    for (int i = 0; i < e->childCount(); ++i)
        n += treeSize(e->child(i), level + 1, depth);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One folder for the run; the file is rewritten for every input.
    static QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    fileName = dir.filePath(QStringLiteral("customers.xml"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    QString error;
    const std::unique_ptr<zivexport::XmlDocument> doc = zivimport::parseCheckedXml(bytes, error);
    FUZZ_CHECK(doc || !error.isEmpty());
    if (doc && doc->root()) {
        int depth = 0;
        // Any encoding spends at least one byte per UTF-16 unit, except
        // 4-byte sequences that become surrogate pairs: twice the bytes is
        // a safe ceiling.
        FUZZ_CHECK(treeSize(doc->root(), 0, depth) <= 2 * bytes.size());
        FUZZ_CHECK(depth <= zivimport::kMaxKeptDepth);
    }

    {
        QFile file(fileName);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    common::RecordingMessageSink messages;
    zivimport::ZivReader reader(messages);
    zivexport::TZIVFRomfile f;
    const bool read = reader.ziv_read_document(fileName, f);

    FUZZ_CHECK(f.kunden.size() == f.kunden_card);
    FUZZ_CHECK(f.anlagen.size() == f.anlagen_card);
    FUZZ_CHECK(read == (doc && doc->root()));
    if (read) {
        FUZZ_CHECK(messages.entries().isEmpty());
    } else {
        FUZZ_CHECK(f.kunden_card == 0 && f.anlagen_card == 0);
        FUZZ_CHECK(messages.entries().size() == 1);
        FUZZ_CHECK(messages.entries().first().kind == common::RecordingMessageSink::Kind::Info);
        FUZZ_CHECK(messages.entries().first().text.startsWith(QStringLiteral("Invalid XML: ")));
    }
    return 0;
}
