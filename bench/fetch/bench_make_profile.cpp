// A full NX41 instrument for the fetch benchmark, as a simulator profile:
// 16 fuels, 8 testers and, by default, 1,000 customer records in the
// four-answer form (800 customers, every fourth with a second installation)
// and 10,000 measurements: mostly flue-gas records, nearly all
// with an extension record (annular gap, CO, visual check), some 91-point
// pressure tests (three extension records each), some emission-ordinance
// records (every other one with its pressure extension), and about one in
// twelve without customer. The same seed gives the same profile, byte for
// byte, on every platform.
//
//   build/bin/bench_make_profile [--measurements N] [--customer-records R]
//                                [--seed S] FILE
//
// R is rounded to a multiple of 5 (four customers give five records).
//
// The instrument can name at most 9,999 extension records; the mix keeps
// 19 in 20 measurements at one extension record on average, so up to about
// 10,500 measurements fit. A profile the simulator cannot encode is not
// written (exit 1).

#include "simulator/BuiltinProfiles.h"
#include "simulator/InstrumentMemory.h"
#include "simulator/Profile.h"
#include "simulator/ProfileJson.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <span>

using namespace fluxport::sim;

namespace {

constexpr int kTesters = 8;
// A second installation goes to customers 0, 4, 8 and so on, so every four customers add five
// customer records.
constexpr int kSecondInstallationEvery = 4; // four customers, five customer records
constexpr int kFuels = 16;
constexpr int kPressurePoints = 91;
// The measurement whose index % 12 equals 11 gets customer 0, the value that measurement() uses
// for a measurement without a customer.
constexpr int kWithoutCustomerEvery = 12;

// One block of twenty measurements, shuffled: 17 flue gas (15 with an
// extension record), one pressure test (3), two emission-ordinance records
// (one with its extension record): 19 extension records per block.
enum class Slot { flueGasWithExtension, flueGas, pressureTest, emission, emissionWithPressure };
constexpr int kBlock = 20;
// main checks the extension count with kExtensionsPerBlock (19), so the slots listed here must
// still add up to that sum after any change.
constexpr std::array<Slot, kBlock> kBlockSlots = {
    Slot::flueGasWithExtension, Slot::flueGasWithExtension,
    Slot::flueGasWithExtension, Slot::flueGasWithExtension,
    Slot::flueGasWithExtension, Slot::flueGasWithExtension,
    Slot::flueGasWithExtension, Slot::flueGasWithExtension,
    Slot::flueGasWithExtension, Slot::flueGasWithExtension,
    Slot::flueGasWithExtension, Slot::flueGasWithExtension,
    Slot::flueGasWithExtension, Slot::flueGasWithExtension,
    Slot::flueGasWithExtension, Slot::flueGas,
    Slot::pressureTest,         Slot::emission,
    Slot::emissionWithPressure, Slot::flueGas};
constexpr int kExtensionsPerBlock = 15 + 3 + 1;
// With 19 extension records for each started block, 526 blocks (9,994 records) fit and 527 do not,
// so at most 526 × 20 = 10,520 measurements are accepted.
constexpr int kMaxExtensionRecords = 9999;

const char16_t* const kStreets[] = {u"Hauptstraße", u"Bahnhofstraße", u"Gartenweg",  u"Schulstraße",
                                    u"Lindenallee", u"Am Mühlbach",   u"Kirchplatz", u"Bergstraße"};
const char16_t* const kCities[] = {u"Stuttgart", u"Köln",      u"Würzburg", u"Tübingen",
                                   u"Freiburg",  u"Göppingen", u"Ulm",      u"Lörrach"};
const char16_t* const kNames[] = {
    u"Müller", u"Schmidt",  u"Schneider", u"Fischer", u"Weber", u"Meyer",   u"Wagner", u"Becker",
    u"Schulz", u"Hoffmann", u"Schäfer",   u"Koch",    u"Bauer", u"Richter", u"Klein",  u"Wolf"};
const char16_t* const kComments[] = {u"Abgasweg frei", u"Ruß im Verbindungsstück",
                                     u"Zuluft ausreichend", u"Prüfung ohne Beanstandung",
                                     u"Dichtung erneuert"};

// The generator's numbers come from mt19937 itself, which the standard fixes
// bit for bit; the distributions of <random> are not, so they are not used.
class Dice
{
public:
    explicit Dice(quint32 seed)
        : m_engine(seed)
    {}
    // An integer in [low, high].
    int between(int low, int high)
    {
        // The result depends only on the engine's 32-bit output and integer arithmetic, so it is
        // the same on every platform. For example, between(1, 7) returns 1 + x % 7. high must not
        // be below low.
        return low + static_cast<int>(m_engine() % static_cast<quint32>(high - low + 1));
    }
    // A value in [low, high] in steps of 1 / divisor.
    double tenths(int low, int high, int divisor = 10)
    {
        // tenths(150, 250) gives 15.0 to 25.0 in steps of 0.1, and tenths(110, 160, 100) gives
        // 1.10 to 1.60.
        return between(low, high) / static_cast<double>(divisor);
    }
    template <typename T, std::size_t N> const T& pick(const T (&from)[N])
    {
        // The index is drawn from the size of the array, so adding a name or a street changes
        // which entry each later roll picks.
        return from[static_cast<std::size_t>(between(0, static_cast<int>(N) - 1))];
    }
    void shuffle(std::span<Slot> items)
    {
        // This is a Fisher-Yates shuffle built on between. It is written out because
        // std::shuffle's order may differ between standard libraries, which would break
        // byte-identical output.
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[static_cast<std::size_t>(between(0, int(i) - 1))]);
    }

private:
    // Every roll advances this single engine, so adding, removing or reordering any roll changes
    // every value after it for the same seed.
    std::mt19937 m_engine;
};

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

FieldValue n(double v)
{
    return FieldValue::ofNumber(v);
}

QList<Tester> testers(Dice& dice)
{
    QList<Tester> out;
    // The fields are generated in order, because list-initialization evaluates left to right and
    // C++17 evaluates the object of a chained arg call before its argument. Tester numbers are 001
    // to 008.
    for (int i = 1; i <= kTesters; ++i)
        out.append({QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                    QStringLiteral("Prüfer %1 %2").arg(i).arg(text(dice.pick(kNames))),
                    QStringLiteral("%1 %2").arg(text(dice.pick(kStreets))).arg(i),
                    QStringLiteral("7%1").arg(dice.between(0, 9999), 4, 10, QLatin1Char('0')),
                    text(dice.pick(kCities)),
                    QStringLiteral("0711 %1").arg(dice.between(100000, 999999))});
    return out;
}

Installation installation(Dice& dice, const Customer& customer, int number)
{
    Installation in;
    in.number = QString::number(number);
    // Installation 1 takes the customer's name, and installation 2 gets a fixed name and location.
    // Both copy the customer's address.
    in.name = number == 1 ? customer.name : QStringLiteral("Einliegerwohnung");
    in.street = customer.street;
    in.postcode = customer.postcode;
    in.city = customer.city;
    in.location = number == 1 ? QStringLiteral("Heizraum Keller") : QStringLiteral("Dachgeschoss");
    in.boilerMaker = QStringLiteral("Kesselwerk Süd");
    in.boilerTypeYear =
        QStringLiteral("Gastherm %1 %2").arg(dice.between(11, 45)).arg(dice.between(1995, 2023));
    in.boilerPower = QStringLiteral("%1 kW").arg(dice.between(8, 120));
    in.burnerMaker = QStringLiteral("Brenntec");
    in.burnerTypeYear =
        QStringLiteral("BT %1 %2").arg(dice.between(1, 9)).arg(dice.between(1995, 2023));
    in.burnerDesign = QStringLiteral("Gebläsebrenner");
    in.fuel = QStringLiteral("Erdgas E");
    in.kind = QStringLiteral("Gas-Brennwerttherme");
    return in;
}

QList<Customer> customers(Dice& dice, int records)
{
    QList<Customer> out;
    // The record count is rounded down to whole groups of five: 1,000 and 1,003 both give 800
    // customers. With the 200 second installations this makes 1,000 records.
    const int count = records / 5 * kSecondInstallationEvery;
    for (int c = 0; c < count; ++c) {
        Customer customer;
        // Customer numbers start at 10001 and run on with c.
        customer.number = QStringLiteral("%1").arg(10001 + c);
        customer.name = QStringLiteral("%1, Haus %2").arg(text(dice.pick(kNames))).arg(c + 1);
        customer.street =
            QStringLiteral("%1 %2").arg(text(dice.pick(kStreets))).arg(dice.between(1, 199));
        customer.postcode = QStringLiteral("%1").arg(dice.between(10000, 99999));
        customer.city = text(dice.pick(kCities));
        customer.phone =
            QStringLiteral("07%1 %2").arg(dice.between(11, 99)).arg(dice.between(100000, 999999));
        customer.installations.append(installation(dice, customer, 1));
        if (c % kSecondInstallationEvery == 0)
            customer.installations.append(installation(dice, customer, 2));
        out.append(customer);
    }
    return out;
}

ValueMap flueGasValues(Dice& dice)
{
    // The ranges come from tenths: T-G spans 40.0 to 200.0, Eta 88.0 to 99.0 and P 0.000 to 0.150,
    // while O2BEZUG and O2-VL are fixed.
    return {{QStringLiteral("O2BEZUG"), n(3.0)},
            {QStringLiteral("T-VL"), n(dice.tenths(150, 250))},
            {QStringLiteral("O2-VL"), n(20.9)},
            {QStringLiteral("T-G"), n(dice.tenths(400, 2000))},
            {QStringLiteral("O2"), n(dice.tenths(20, 90))},
            {QStringLiteral("CO"), n(dice.between(0, 200))},
            {QStringLiteral("CO-0"), n(dice.between(0, 250))},
            {QStringLiteral("CO_Norm_MgkWh"), n(dice.between(0, 300))},
            {QStringLiteral("CO2"), n(dice.tenths(80, 130))},
            {QStringLiteral("qA"), n(dice.tenths(10, 120))},
            {QStringLiteral("Eta"), n(dice.tenths(880, 990))},
            {QStringLiteral("TTAU"), n(dice.tenths(400, 560))},
            {QStringLiteral("LAMBDA"), n(dice.tenths(110, 160, 100))},
            {QStringLiteral("P"), n(dice.tenths(0, 150, 1000))},
            {QStringLiteral("TKESSEL"), n(dice.between(40, 80))},
            {QStringLiteral("RUSSZ"), n(dice.tenths(0, 10))},
            {QStringLiteral("OELDERIV"), FieldValue::ofFlag(false)},
            {QStringLiteral("NO"), n(dice.between(10, 90))},
            {QStringLiteral("NO_Norm"), n(dice.between(20, 180))}};
}

Extension flueGasExtension(Dice& dice)
{
    Extension e;
    // which is a three-bit mask from 1 to 7, never 0, so every extension carries at least one
    // sub-record. For example, 5 sets the annular gap and the visual check.
    const int which = dice.between(1, 7); // which of the three sub-records
    if (which & 1)
        e.annularGap = ValueMap{{QStringLiteral("O2-Diff"), n(dice.tenths(0, 9))},
                                {QStringLiteral("T_Ring"), n(dice.tenths(150, 250))},
                                {QStringLiteral("P-Ring"), n(dice.tenths(-30, 30, 1000))}};
    if (which & 2)
        e.co = ValueMap{{QStringLiteral("CO_O2"), n(dice.tenths(200, 209))},
                        {QStringLiteral("CO_CO"), n(dice.between(0, 20))},
                        {QStringLiteral("CO_CO-0"), n(dice.between(0, 25))}};
    if (which & 4)
        e.visualCheck = VisualCheck{dice.between(0, 9) != 0, text(dice.pick(kComments))};
    return e;
}

ValueMap emissionValues(Dice& dice, bool withPressure)
{
    ValueMap v{{QStringLiteral("O2BEZUG44"), n(13.0)},
               {QStringLiteral("T-VL44"), n(dice.tenths(150, 250))},
               {QStringLiteral("T-G44"), n(dice.tenths(800, 2000))},
               {QStringLiteral("O244"), n(dice.tenths(60, 140))},
               {QStringLiteral("CO44"), n(dice.between(50, 400))},
               {QStringLiteral("CO_044"), n(dice.between(100, 800))},
               {QStringLiteral("CO44[mass]"), n(dice.between(50, 400))},
               {QStringLiteral("NO44"), n(dice.between(40, 120))},
               {QStringLiteral("NOx44"), n(dice.between(80, 250))},
               {QStringLiteral("CO244"), n(dice.tenths(80, 130))},
               {QStringLiteral("qA44"), n(dice.tenths(50, 120))},
               {QStringLiteral("Eta44"), n(dice.tenths(880, 950))},
               {QStringLiteral("TTAU44"), n(dice.tenths(400, 500))},
               {QStringLiteral("LAMBDA44"), n(dice.tenths(140, 200, 100))},
               {QStringLiteral("Zug44"), n(-dice.tenths(50, 150))}};
    if (withPressure)
        v.insert(QStringLiteral("P44"), n(dice.tenths(2, 20, 100)));
    return v;
}

QList<std::optional<double>> pressures(Dice& dice)
{
    QList<std::optional<double>> out;
    for (int k = 0; k < kPressurePoints; ++k)
        out.append(-dice.tenths(30, 50));
    return out;
}

Measurement measurement(Dice& dice, Slot slot, int index, int customerRecords)
{
    Measurement m;
    // One measurement every 40 minutes, from January 2023 on.
    const QDateTime when =
        QDateTime(QDate(2023, 1, 2), QTime(7, 0)).addSecs(qint64(index) * 40 * 60);
    m.time = {when.date().year(), when.date().month(), when.date().day(), when.time().hour(),
              when.time().minute()};
    // The customer is a record number from 1 to customerRecords, counting installations and not
    // customers. No roll is made for customer 0, which shifts every later value.
    m.customer = index % kWithoutCustomerEvery == kWithoutCustomerEvery - 1
                     ? 0
                     : dice.between(1, customerRecords);
    m.tester = dice.between(1, kTesters);
    switch (slot) {
    case Slot::flueGasWithExtension:
    case Slot::flueGas:
        m.kind = 2;
        m.fuel = dice.between(0, kFuels - 1);
        m.values = flueGasValues(dice);
        // About one flue-gas measurement in four gets AVG_30, and the rest leave averaging unset.
        if (dice.between(0, 3) == 0)
            m.averaging = QStringLiteral("AVG_30");
        if (slot == Slot::flueGasWithExtension)
            m.extension = flueGasExtension(dice);
        break;
    case Slot::pressureTest:
        m.kind = 9;
        m.fuel = 0;
        m.pressures = pressures(dice);
        m.rating = dice.between(0, 4) != 0;
        break;
    case Slot::emission:
    case Slot::emissionWithPressure:
        m.kind = 23;
        m.fuel = dice.between(0, kFuels - 1);
        m.averaging = QStringLiteral("AVG_900");
        m.values = emissionValues(dice, slot == Slot::emissionWithPressure);
        break;
    }
    return m;
}

Profile largeProfile(int measurements, int customerRecords, quint32 seed)
{
    Dice dice(seed);
    Profile p;
    p.name = QStringLiteral("bench-%1").arg(measurements);
    p.generation = Generation::nx41;
    p.identity = {QStringLiteral("NX41"), QStringLiteral("VKM"), QStringLiteral("2024110815"),
                  QStringLiteral("ZIV0815")};
    p.fuels = defaultProfile().fuels.mid(0, kFuels);
    p.testers = testers(dice);
    p.customers = customers(dice, customerRecords);
    int records = 0;
    // Each customer counts as one record per installation, and at least one even without
    // installations. This total is the highest customer number a measurement can draw.
    for (const Customer& c : p.customers)
        records += std::max<int>(1, static_cast<int>(c.installations.size()));

    // block persists across blocks, so each shuffle starts from the previous order. A final
    // partial block uses only its first slots, which can use fewer extension records than main
    // allows for.
    std::array<Slot, kBlock> block = kBlockSlots;
    for (int i = 0; i < measurements; ++i) {
        if (i % kBlock == 0)
            dice.shuffle(block);
        p.measurements.append(
            measurement(dice, block[static_cast<std::size_t>(i % kBlock)], i, records));
    }
    return p;
}

int usage()
{
    std::fputs("usage: bench_make_profile [--measurements N] [--customer-records R] [--seed S] "
               "FILE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int measurements = 10000;
    int customerRecords = 1000;
    quint32 seed = 20240815;
    QString file;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A number that fails to parse, an unknown option, a second file name or an option missing
        // its value all lead to usage and exit code 2.
        bool ok = true;
        if (args[i] == QLatin1StringView("--measurements") && i + 1 < args.size())
            measurements = args[++i].toInt(&ok);
        else if (args[i] == QLatin1StringView("--customer-records") && i + 1 < args.size())
            customerRecords = args[++i].toInt(&ok);
        else if (args[i] == QLatin1StringView("--seed") && i + 1 < args.size())
            seed = args[++i].toUInt(&ok);
        else if (file.isEmpty() && !args[i].startsWith(u'-'))
            file = args[i];
        else
            ok = false;
        if (!ok)
            return usage();
    }
    // Fewer than 5 customer records would round down to zero customers. Zero measurements is
    // allowed.
    if (file.isEmpty() || measurements < 0 || customerRecords < 5)
        return usage();
    // The block count is rounded up: 10,000 measurements need 500 × 19 = 9,500 records, while
    // 10,521 need 527 × 19 = 10,013 and are refused.
    if ((measurements + kBlock - 1) / kBlock * kExtensionsPerBlock > kMaxExtensionRecords) {
        std::fprintf(stderr,
                     "bench_make_profile: %d measurements need more than %d extension "
                     "records\n",
                     measurements, kMaxExtensionRecords);
        return 1;
    }

    const Profile profile = largeProfile(measurements, customerRecords, seed);
    // The profile is encoded as instrument memory before anything is written, so a profile the
    // simulator rejects never reaches the file.
    const InstrumentMemory memory(profile);
    if (!memory.errors().isEmpty()) {
        for (const QString& e : memory.errors())
            std::fprintf(stderr, "bench_make_profile: %s\n", qPrintable(e));
        return 1;
    }
    QSaveFile out(file);
    const QByteArray json = profileToJson(profile);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an open
    // failure, a short write or a failed commit leaves any existing file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(json) != json.size() || !out.commit()) {
        std::fprintf(stderr, "bench_make_profile: %s: %s\n", qPrintable(file),
                     qPrintable(out.errorString()));
        return 1;
    }
    // The counts are read from the encoded memory and not from the profile, so they show what the
    // simulator will serve.
    std::printf("%s: %d customer records, %d testers, %d fuels, %d measurements, %d extension "
                "records\n",
                qPrintable(file), memory.customerCount(), memory.testerCount(), memory.fuelCount(),
                memory.measurementCount(), memory.extensionCount());
    return 0;
}
