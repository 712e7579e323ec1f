// fluxport-fuzz-seeds: writes seed inputs for the fuzz targets into
// <corpus>/<target>/, one file per input, named by the SHA-1 of its bytes
// (so writing again adds nothing twice). The instrument answers come from
// the simulated analyser's built-in profiles, exactly as it serves them;
// the measurement seeds carry the extension records the frame asks for.
//
//   fluxport-fuzz-seeds fuzz/corpus
//
// The ZIV reader's seeds (the test documents) are copied by scripts/fuzz.

#include "acquisition/measurements/XzivAddMessung.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <vector>

using namespace fluxport;

namespace {

// Each seed goes to corpus/target under the hex SHA-1 of its bytes. An existing file with that
// name counts as success and is not written again, and only new files raise the count printed at
// the end, so identical answers from different profiles end up as one file.
class SeedWriter
{
public:
    explicit SeedWriter(QString corpus)
        : m_corpus(std::move(corpus))
    {}

    bool write(const QString& target, const QByteArray& bytes)
    {
        const QString dir = m_corpus + u'/' + target;
        // mkpath also returns true when the folder already exists, so calling it on every write is
        // harmless.
        if (!QDir().mkpath(dir))
            return false;
        const QString name =
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        QFile file(dir + u'/' + name);
        if (file.exists())
            return true;
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        ++m_written;
        return true;
    }
    int written() const { return m_written; }

private:
    QString m_corpus;
    int m_written = 0;
};

QByteArray answerOf(sim::Instrument& instrument, const QString& command)
{
    // A command the instrument does not answer yields an empty byte array, which still becomes an
    // (empty) seed file.
    return instrument.respond(command).value_or(QByteArray());
}

// Every command whose answer a fetch reads field by field.
QStringList recordCommands(sim::Instrument& instrument, bool extendedForms)
{
    QStringList commands{QStringLiteral("R001"), QStringLiteral("R007"), QStringLiteral("R004"),
                         QStringLiteral("R212"), QStringLiteral("R301"), QStringLiteral("R402")};
    const sim::InstrumentMemory& m = instrument.memory();
    for (int k = 1; k <= m.fuelCount(); ++k)
        commands << QStringLiteral("R401%1").arg(k, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < m.testerCount(); ++i)
        commands << QStringLiteral("R306%1").arg(i, 5, 10, QLatin1Char('0'));
    for (int i = 0; i < m.customerCount(); ++i) {
        if (extendedForms) {
            for (int part = 1; part <= 4; ++part)
                commands << QStringLiteral("R303%1%2").arg(part).arg(i, 4, 10, QLatin1Char('0'));
        } else {
            commands << QStringLiteral("R303%1").arg(i, 5, 10, QLatin1Char('0'));
        }
    }
    return commands;
}

// The measurement target's settings byte for a profile (see
// fuzz_measurement.cpp): generation and header form, all customers and
// many testers reported.
std::uint8_t measurementSettings(const sim::Profile& p)
{
    // Bits 0x04 and 0x10 are always set, then 0x01 for the nx41 generation or otherwise 0x02 when
    // the profile has a tester probe. This gives 0x15 for nx41, 0x16 for a profile with the probe,
    // and 0x14 for the basic profile built in main.
    std::uint8_t settings = 0x04 | 0x10;
    if (p.generation == sim::Generation::nx41)
        settings |= 0x01;
    else if (p.testerProbe)
        settings |= 0x02;
    return settings;
}

// The answers target's input (see fuzz_answers.cpp): tester 1, customer
// records 2 and 3, the fuel count and every fuel, in the order they are asked
// for.
QByteArray answersSeed(sim::Instrument& instrument, const sim::Profile& profile)
{
    const bool nx41 = profile.generation == sim::Generation::nx41;
    // Unlike the measurement byte, 0x02 here follows extendedForms rather than the tester probe,
    // and 0x04 is not set.
    std::uint8_t settings = 0x10;
    if (nx41)
        settings |= 0x01;
    else if (profile.extendedForms())
        settings |= 0x02;
    QStringList commands{QStringLiteral("R30600001")};
    for (int i = 2; i <= 3; ++i) {
        // Customers 2 and 3 use the four-part form for nx41 or extended profiles, matching the
        // form the customer reader picks when bs_plus is set.
        if (nx41 || profile.extendedForms()) {
            for (int part = 1; part <= 4; ++part)
                commands << QStringLiteral("R303%1%2").arg(part).arg(i, 4, 10, QLatin1Char('0'));
        } else {
            commands << QStringLiteral("R303%1").arg(i, 5, 10, QLatin1Char('0'));
        }
    }
    commands << QStringLiteral("R402");
    for (int k = 1; k <= instrument.memory().fuelCount(); ++k)
        commands << QStringLiteral("R401%1").arg(k, 2, 10, QLatin1Char('0'));
    // Layout: the settings byte, then the answers separated by single CR bytes, with none before
    // the first answer or after the last.
    QByteArray seed(1, static_cast<char>(settings));
    for (qsizetype i = 0; i < commands.size(); ++i) {
        if (i > 0)
            seed += '\r';
        seed += answerOf(instrument, commands.at(i));
    }
    return seed;
}

bool writeProfileSeeds(SeedWriter& out, const sim::Profile& profile)
{
    // Writes, for one profile, the answers seed, one text_fields seed per record answer, and, for
    // each measurement, a measurement seed plus the raw record as a further text_fields seed; it
    // stops at the first failed write.
    sim::Instrument instrument(profile);
    const sim::InstrumentMemory& memory = instrument.memory();
    if (!out.write(QStringLiteral("answers"), answersSeed(instrument, profile)))
        return false;
    for (const QString& command : recordCommands(instrument, profile.extendedForms()))
        if (!out.write(QStringLiteral("text_fields"), answerOf(instrument, command)))
            return false;

    // Run each measurement through the frame to learn which extension
    // records it reads; the seed holds them in that order.
    std::vector<acquisition::tkunde> kundetab(acquisition::kundetabSize);
    std::vector<acquisition::tfuel> br(acquisition::brSize);
    std::vector<acquisition::tpruefer> pruefertab(acquisition::pruefertabSize);
    qint32 mid = 0;
    const common::CancelRequest cancel;
    for (int k = 0; k < memory.measurementCount(); ++k) {
        const QByteArray record =
            answerOf(instrument, QStringLiteral("R302%1").arg(k, 5, 10, QLatin1Char('0')));
        QByteArray seed(1, static_cast<char>(measurementSettings(profile)));
        seed += record;
        // The transaction callback appends each answer to the seed with a leading CR and reports
        // success, so the seed records the answers in exactly the order the frame asks for them,
        // after the settings byte and the record.
        acquisition::MeasurementContext ctx{
            .kundetab = kundetab,
            .br = br,
            .pruefertab = pruefertab,
            .mid = mid,
            .cancel = cancel,
            .transaction =
                [&](const QString& command) {
                    const QByteArray a = answerOf(instrument, command);
                    seed += '\r' + a;
                    return acquisition::TransactionResult{QString::fromLatin1(a), true};
                },
            .flag_nx41_modus = profile.generation == sim::Generation::nx41,
            .bs_plus = profile.extendedForms(),
            .kundenGesamt = static_cast<qint32>(memory.customerCount()),
            .prueferzahl = static_cast<qint32>(memory.testerCount()),
        };
        acquisition::RecordingMeasurementSink sink;
        // Its result and the sink are not inspected here; the call is made only for the
        // transactions it issues, which fill the seed.
        acquisition::xziv_add_messung(QString::fromLatin1(record), ctx, sink);
        if (!out.write(QStringLiteral("measurement"), seed) ||
            !out.write(QStringLiteral("text_fields"), record))
            return false;
    }
    return true;
}

// Little-endian UTF-16 texts separated by the units FFFF FFFE, as
// fuzz_zivwriter.cpp reads them.
QByteArray utf16Seed(const QStringList& texts)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            bytes += QByteArray("\xFF\xFF\xFE\xFF", 4);
        for (const QChar c : texts.at(i)) {
            bytes += static_cast<char>(c.unicode() & 0xFF);
            bytes += static_cast<char>(c.unicode() >> 8);
        }
    }
    return bytes;
}

bool writeWriterSeeds(SeedWriter& out)
{
    // Texts of the kinds a fetch writes, and the kinds that need escaping,
    // trimming or replacing.
    const QStringList plain{QStringLiteral("T-2024-0001"),
                            QStringLiteral("NX41"),
                            QStringLiteral("VKM"),
                            QStringLiteral("2021030042"),
                            QStringLiteral(">"),
                            QStringLiteral(">"),
                            QStringLiteral(">"),
                            QStringLiteral("PROP_CUST_NUMBER PROP_CUST_NAME"),
                            QStringLiteral("ZIV-4711"),
                            QStringLiteral("10001"),
                            QStringLiteral("Müller & Söhne GmbH"),
                            QString(),
                            QStringLiteral("Hauptstraße 1"),
                            QStringLiteral("50667"),
                            QStringLiteral("Köln"),
                            QStringLiteral("0221 123"),
                            QStringLiteral("a@b.de"),
                            QStringLiteral("01")};
    const QStringList awkward{QStringLiteral(" <T&\"1'> "),
                              QStringLiteral("\tTab\t"),
                              QStringLiteral("a\r\nb\rc\nd"),
                              QStringLiteral("€ 100"),
                              QString(QChar(0xD83D)) + QChar(0xDE00),
                              QString(QChar(0xD800)),
                              QStringLiteral("x\x01y\x1Fz"),
                              QString(QChar(0xFFFE)),
                              QStringLiteral("]]>"),
                              QStringLiteral("</Name>"),
                              QStringLiteral("&amp;"),
                              QStringLiteral(" > "),
                              QString(QChar(0x85)) + QChar(0x2028),
                              QStringLiteral("<?xml version=\"1.0\"?>")};
    // The third seed shifts the awkward texts by 18 fields, so they land in different fields than
    // in the second seed.
    return out.write(QStringLiteral("zivwriter"), utf16Seed(plain)) &&
           out.write(QStringLiteral("zivwriter"), utf16Seed(awkward)) &&
           out.write(QStringLiteral("zivwriter"), utf16Seed(plain + awkward + plain));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exactly one argument, the corpus folder, is accepted; exit code 2 means bad usage, 1 a
    // failed write, and 0 success with the count of new files printed.
    if (app.arguments().size() != 2) {
        std::fputs("usage: fluxport-fuzz-seeds CORPUS-FOLDER\n", stderr);
        return 2;
    }
    SeedWriter out(app.arguments().at(1));
    sim::Profile basic = sim::legacyProfile();
    // A legacy profile with the tester probe switched off, so measurementSettings takes its path
    // without 0x02.
    basic.testerProbe = false;
    for (const sim::Profile& p : {sim::defaultProfile(), sim::legacyProfile(), basic}) {
        if (!writeProfileSeeds(out, p)) {
            std::fputs("fluxport-fuzz-seeds: cannot write the corpus\n", stderr);
            return 1;
        }
    }
    if (!writeWriterSeeds(out)) {
        std::fputs("fluxport-fuzz-seeds: cannot write the corpus\n", stderr);
        return 1;
    }
    std::printf("%d new seed files\n", out.written());
    return 0;
}
