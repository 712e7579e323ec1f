/*
 * Test fixture for the customer transfer: TransferRig holds a CustomerTransfer and every
 * collaborator it needs as members, with the instrument link routed to an in-process simulator.
 * send runs xziv_read on files inside the rig's temporary folder. writeFile and readFile are used
 * to stage the input and inspect the result. The free helpers build the exact bytes of an expected
 * result document and compare outputs, printing the difference on failure.
 */
#pragma once
// The send job wired to a simulated instrument in-process: the link opens a
// SimulatorDevice on `instrument` whatever port it is told, the scratch
// store lives in a temporary folder, boxes and status texts are recorded,
// and result documents get a fixed generated identifier.

#include "acquisition/store/ScratchTables.h"
#include "common/DiagnosticLog.h"
#include "common/InstrumentCodes.h"
#include "common/MessageSink.h"
#include "common/StatusSink.h"
#include "link/InstrumentLink.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/SimulatorDevice.h"
#include "zivexport/document/XmlToolkit.h"
#include "zivexport/document/ZivBuilder.h"
#include "zivexport/document/ZivFileRecords.h"
#include "zivimport/CustomerTransfer.h"
#include "zivimport/reader/ZivReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace fluxport::zivimport::testing {

using namespace Qt::Literals::StringLiterals;

// Returned by the builder's identifier generator, so every produced document carries the same
// identifier and can be compared byte for byte.
inline const QString kGuid = u"01.02.2024_10:20:30:456"_s;
// Given to the toolkit as the application text. It matches the last comment line written by
// resultDocument.
inline const QString kApplication = u"Corvana VKM Fluxport: Version:2.1,001"_s;

// Keeps every status text in the order set, so a test can assert the full progress sequence.
class RecordingStatus : public common::StatusSink
{
public:
    void setStatus(const QString& text) override { texts.append(text); }
    QStringList texts;
};

// `text` brought to `width` characters: blanks on the right, or cut.
inline QString fit(const QString& text, int width)
{
    // Passing true cuts long text: "abc" at width 5 gives "abc  ", and "abcdef" at width 3 gives
    // "abc".
    return text.leftJustified(width, u' ', true);
}

inline QString blanks(int width)
{
    return QString(width, u' ');
}

// The legacy simulator profile with its tester probe switched off.
inline sim::Profile legacyWithoutProbe()
{
    sim::Profile p = sim::legacyProfile();
    p.testerProbe = false;
    return p;
}

struct TransferRig
{
    // The device factory captures `this` and reads refuseOpen on every open. Setting refuseOpen
    // after construction makes later opens return nullptr. Because of that capture, the rig must
    // stay at one address for its whole life.
    TransferRig(
        const sim::Profile& profile, link::Protocol protocol,
        const common::InstrumentCodes& instrumentCodes = common::InstrumentCodes::defaults())
        : instrument(std::make_unique<sim::Instrument>(profile))
        , codes(instrumentCodes)
    {
        // The simulator and the transfer share the same instrument codes, so both sides agree on
        // the codes in use.
        instrument->setCodes(codes);
        link.setDeviceFactory([this](const QString&) -> std::unique_ptr<QIODevice> {
            if (refuseOpen)
                return nullptr;
            return std::make_unique<sim::SimulatorDevice>(*instrument);
        });
        link.setPortOverride(link::PortOverride{u"/dev/simulated"_s, protocol});
        xml.set_xml_tool_application(kApplication);
        // The scratch store is created under the temporary folder, so it is removed with the
        // folder.
        tables.FormCreate(dir.filePath(u"store"_s));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // True only if the file opened and every byte was written.
    bool writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QByteArray readFile(const QString& name) const
    {
        QFile f(path(name));
        // Gives an empty array when the file cannot be opened, the same as for an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Both names are resolved inside the temporary folder; the result file defaults to
    // "result.xml".
    TransferResult send(const QString& document, const QString& result = u"result.xml"_s)
    {
        return transfer.xziv_read(path(document), path(result));
    }

    // Declared first, so it is destroyed last and the folder outlives the store and every other
    // member that uses it.
    QTemporaryDir dir;
    std::unique_ptr<sim::Instrument> instrument;
    bool refuseOpen = false;
    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    // Members are built in declaration order, so messages and log must stay above link, and all
    // collaborators above transfer at 468.
    link::InstrumentLink link{messages, log};
    acquisition::store::ScratchTables tables;
    zivexport::TZIVFRomfile document;
    ZivReader reader{messages};
    zivexport::XmlToolkit xml{messages};
    zivexport::ZivBuilder builder{xml, [] { return kGuid; }};
    RecordingStatus status;
    common::InstrumentCodes codes;
    common::CancelRequest cancel;
    CustomerTransfer transfer{link, tables, document, reader, builder, status, codes, cancel};
};

// A transmission result as the office software receives it: ISO-8859-1,
// CR LF, the toolkit's indentation and trailing comments. `instrument` is
// the Instrument element's children, one per line, without indentation.
inline QByteArray resultDocument(const QString& transmissionId, const QStringList& instrument,
                                 bool ok, const QString& errorText = {})
{
    // Indentation is 3 spaces for the root, 5 for its children and 7 for Instrument's children.
    // Every line ends in CR LF.
    QString doc = u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n\r\n"_s +
                  u"   <TransmissionResult xmlns=\"urn:ZIV-schema\" TransmissionId=\""_s +
                  transmissionId + u"\">\r\n"_s + u"     <Version>3.00</Version>\r\n"_s +
                  u"     <Instrument>\r\n"_s;
    for (const QString& line : instrument)
        doc += u"       "_s + line + u"\r\n"_s;
    doc += u"     </Instrument>\r\n"_s;
    doc += ok ? u"     <TransmissionState>STATE_OK</TransmissionState>\r\n"_s
              : u"     <TransmissionState>STATE_ERROR</TransmissionState>\r\n"_s;
    if (!errorText.isEmpty())
        doc += u"     <ErrorText>"_s + errorText + u"</ErrorText>\r\n"_s;
    doc += u"   </TransmissionResult>\r\n\r\n"_s +
           u"<!-- Corvana VKM XML Library V1.00, 22.01.2013 -->\r\n"_s +
           u"<!-- Corvana VKM Fluxport: Version:2.1,001 -->\r\n"_s;
    // Latin-1 bytes match the ISO-8859-1 declaration in the first line.
    return doc.toLatin1();
}

// The Instrument element of a result whose document said nothing (or could
// not be read).
inline QStringList emptyInstrument()
{
    // Six empty child elements, one per line, ready to pass as resultDocument's `instrument` list.
    return {u"<Manufacturer></Manufacturer>"_s, u"<Type></Type>"_s,
            u"<SerialNumber></SerialNumber>"_s, u"<Certifications></Certifications>"_s,
            u"<TestCenter></TestCenter>"_s,     u"<Properties></Properties>"_s};
}

// True when equal; otherwise prints both and returns false.
inline bool sameBytes(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return true;
    qWarning("actual:\n%s\nexpected:\n%s", actual.constData(), expected.constData());
    return false;
}

inline bool sameLines(const QStringList& actual, const QStringList& expected)
{
    if (actual == expected)
        return true;
    const qsizetype n = std::max(actual.size(), expected.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString a = i < actual.size() ? actual.at(i) : u"<none>"_s;
        const QString e = i < expected.size() ? expected.at(i) : u"<none>"_s;
        if (a != e) {
            qWarning("first difference at line %lld\n  actual:   [%s]\n  expected: [%s]",
                     static_cast<long long>(i), qPrintable(a), qPrintable(e));
            break;
        }
    }
    qWarning("actual %lld lines, expected %lld", static_cast<long long>(actual.size()),
             static_cast<long long>(expected.size()));
    return false;
}

} // namespace fluxport::zivimport::testing
