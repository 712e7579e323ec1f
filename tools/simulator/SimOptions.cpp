/*
 * Turns fluxport-sim's command line into SimOptions and builds the profile those options name. The
 * table kOptions feeds both simUsage and parseSimOptions, so a row added there gets help text and
 * is accepted by the parser. Its values are checked only by the code in parseSimOptions. Results
 * reach *options only once every check passes. profileForOptions then loads a file or built-in
 * profile and overlays the codes and faults that were set.
 */
#include "simulator/SimOptions.h"

#include "common/TbTools.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/ProfileJson.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace fluxport::sim {

namespace {

// One row per option of the table below.
struct OptionSpec
{
    const char16_t* name;
    const char16_t* valueName; // nullptr: a switch
    const char16_t* help;
};

constexpr OptionSpec kOptions[] = {
    {u"profile", u"FILE", u"Profile to serve (JSON)."},
    {u"profile-name", u"NAME", u"Built-in profile: default (NX41) or legacy."},
    {u"legacy", nullptr, u"Same as --profile-name legacy."},
    {u"baud", u"N", u"Pace the line at N bit/s (10 bits a byte), both ways."},
    {u"log", u"FILE", u"Write every command line received to FILE."},
    {u"summary", u"FILE", u"On exit, write the line's totals (JSON) to FILE."},
    {u"link", u"PATH", u"Make PATH a symbolic link to the device (removed on exit)."},
    {u"service-code", u"DDD", u"Code of the service-mode command."},
    {u"unlock-code", u"D10", u"Code of the unlock command (10 digits)."},
    {u"clear-code", u"D9", u"Code of the clear-memory command (9 digits)."},
    {u"silent-on", u"PREFIX", u"No answer to commands starting with PREFIX."},
    {u"silent-from", u"N", u"No answers from the Nth command line on."},
    {u"delay", u"MS", u"Answers start MS milliseconds late."},
    {u"delay-on", u"PREFIX", u"Only commands starting with PREFIX answer late."},
    {u"split", u"BYTES:MS", u"Answers leave in pieces of BYTES with MS pauses."},
    {u"split-on", u"PREFIX", u"Only answers to commands starting with PREFIX are split."},
    {u"garble", u"SEED[:BYTES]", u"Replace BYTES bytes (default 1) of each answer."},
    {u"garble-on", u"PREFIX", u"Only answers to commands starting with PREFIX are garbled."},
    {u"truncate", u"KEEP", u"Send only the first KEEP bytes of each answer."},
    {u"truncate-on", u"PREFIX", u"Only answers to commands starting with PREFIX are cut."},
    {u"hang-up-after", u"N", u"Hang up the line at the Nth command line."},
    {u"hang-up-return", u"MS", u"The line comes back MS milliseconds after the hang-up."},
    {u"drop-answer", u"N", u"Lose the answer to the Nth command line."},
    {u"print-profile", nullptr, u"Print the profile as JSON and exit."},
};

// Without a size, fromUtf16 reads up to the null that ends a u"" literal.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Help and version come first; the rest are added in table order, which is the order the help text
// lists them.
void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Simulated flue-gas analyser on a pseudo-terminal. The first line "
                       "printed is the device to connect to; SIGINT or SIGTERM ends it."));
    parser.addHelpOption();
    parser.addOption(QCommandLineOption({QStringLiteral("V"), QStringLiteral("version")},
                                        QStringLiteral("Print the version and exit.")));
    for (const OptionSpec& spec : kOptions)
        parser.addOption(spec.valueName
                             ? QCommandLineOption(s(spec.name), s(spec.help), s(spec.valueName))
                             : QCommandLineOption(s(spec.name), s(spec.help)));
}

// Returns nullopt for text that is not an int, or that is out of int range, or below minimum. For
// example, with minimum 1 "0" fails and "3" gives 3.
std::optional<int> number(const QString& text, int minimum)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum)
        return std::nullopt;
    return value;
}

// The length must match exactly, so "12" fails where count is 3, whatever ExtractNumbers returns.
bool digits(const QString& text, int count)
{
    return text.size() == count && common::ExtractNumbers(text) == text;
}

} // namespace

QString simUsage()
{
    QCommandLineParser parser;
    addOptions(parser);
    return parser.helpText();
}

bool parseSimOptions(const QStringList& arguments, SimOptions* options, QString* error)
{
    QCommandLineParser parser;
    addOptions(parser);
    // Unknown options and options missing their value fail here with the parser's own message.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"")
                     .arg(parser.positionalArguments().constFirst());
        return false;
    }
    // Everything is built in this local copy, so *options is left untouched on any failure.
    SimOptions o;
    o.help = parser.isSet(QStringLiteral("help"));
    o.version = parser.isSet(QStringLiteral("version"));
    o.printProfile = parser.isSet(QStringLiteral("print-profile"));
    // value gives the last value of an option given more than once.
    auto value = [&](const char16_t* name) { return parser.value(s(name)); };
    auto isSet = [&](const char16_t* name) { return parser.isSet(s(name)); };
    auto fail = [&](const QString& message) {
        *error = message;
        return false;
    };
    // On failure *out is left alone and the message names the option, the minimum and the text.
    // For example, --baud 0 gives: --baud needs a number of at least 1, not "0".
    auto numberOf = [&](const char16_t* name, int minimum, int* out) {
        const auto n = number(value(name), minimum);
        if (!n) {
            *error = QStringLiteral("--%1 needs a number of at least %2, not \"%3\"")
                         .arg(s(name))
                         .arg(minimum)
                         .arg(value(name));
            return false;
        }
        *out = *n;
        return true;
    };

    // At most one source may be named. With none, profileFile stays empty and profileName keeps
    // its default.
    const int profileChoices =
        (isSet(u"profile") ? 1 : 0) + (isSet(u"profile-name") ? 1 : 0) + (isSet(u"legacy") ? 1 : 0);
    if (profileChoices > 1)
        return fail(QStringLiteral("--profile, --profile-name and --legacy exclude each other"));
    o.profileFile = value(u"profile");
    if (isSet(u"profile-name")) {
        o.profileName = value(u"profile-name");
        // Bad names are caught here, so profileForOptions normally finds the built-in.
        if (!builtinProfileNames().contains(o.profileName))
            return fail(QStringLiteral("no built-in profile \"%1\" (known: %2)")
                            .arg(o.profileName, builtinProfileNames().join(u", ")));
    }
    if (isSet(u"legacy"))
        o.profileName = QStringLiteral("legacy");
    if (isSet(u"baud") && !numberOf(u"baud", 1, &o.baud))
        return false;
    o.logFile = value(u"log");
    o.summaryFile = value(u"summary");
    o.linkPath = value(u"link");

    // Each code option carries a pointer to its SimOptions member, so one loop checks the digit
    // count and stores the value of all three.
    struct CodeOption
    {
        const char16_t* name;
        int digits;
        std::optional<QString> SimOptions::*member;
    };
    const CodeOption codes[] = {{u"service-code", 3, &SimOptions::serviceCode},
                                {u"unlock-code", 10, &SimOptions::unlockCode},
                                {u"clear-code", 9, &SimOptions::clearCode}};
    for (const CodeOption& code : codes) {
        if (!isSet(code.name))
            continue;
        if (!digits(value(code.name), code.digits))
            return fail(QStringLiteral("--%1 needs %2 digits").arg(s(code.name)).arg(code.digits));
        o.*(code.member) = value(code.name);
    }

    // values gives every occurrence, which makes the -on options repeatable.
    auto prefixes = [&](const char16_t* name) { return parser.values(s(name)); };
    auto onWithout = [&](const char16_t* on, const char16_t* fault) {
        return isSet(on) && !isSet(fault);
    };
    // A restricting option without the fault it restricts is an error, e.g. --split-on R without
    // --split.
    for (auto [on, fault] :
         {std::pair{u"delay-on", u"delay"}, std::pair{u"split-on", u"split"},
          std::pair{u"garble-on", u"garble"}, std::pair{u"truncate-on", u"truncate"}})
        if (onWithout(on, fault))
            return fail(QStringLiteral("--%1 needs --%2").arg(s(on), s(fault)));

    // Either option makes the fault. fromCommand stays 0 when only --silent-on is given, and the
    // prefix list is empty when only --silent-from is.
    if (isSet(u"silent-on") || isSet(u"silent-from")) {
        SilentFault silent{prefixes(u"silent-on"), 0};
        if (isSet(u"silent-from") && !numberOf(u"silent-from", 1, &silent.fromCommand))
            return false;
        o.silent = silent;
    }
    if (isSet(u"delay")) {
        DelayFault delay{0, prefixes(u"delay-on")};
        if (!numberOf(u"delay", 1, &delay.ms))
            return false;
        o.delay = delay;
    }
    if (isSet(u"split")) {
        // Exactly two parts are needed, with at least 1 byte and a pause of at least 0. "16:50"
        // gives 16 bytes with 50 ms pauses; "16" or "16:50:1" fail.
        const QStringList parts = value(u"split").split(u':');
        const auto bytes = parts.size() == 2 ? number(parts.at(0), 1) : std::nullopt;
        const auto pause = parts.size() == 2 ? number(parts.at(1), 0) : std::nullopt;
        if (!bytes || !pause)
            return fail(QStringLiteral("--split needs BYTES:MS, not \"%1\"").arg(value(u"split")));
        o.split = SplitFault{*bytes, *pause, prefixes(u"split-on")};
    }
    if (isSet(u"garble")) {
        const QStringList parts = value(u"garble").split(u':');
        bool seedOk = false;
        // The seed must be an unsigned number, and BYTES defaults to 1 when absent. "7" gives seed
        // 7 with 1 byte, "7:3" gives 3 bytes, and "7:0" or "7:3:1" fail.
        const quint32 seed = parts.at(0).toUInt(&seedOk);
        const auto bytes = parts.size() == 2 ? number(parts.at(1), 1) : std::optional<int>(1);
        if (!seedOk || parts.size() > 2 || !bytes)
            return fail(
                QStringLiteral("--garble needs SEED[:BYTES], not \"%1\"").arg(value(u"garble")));
        o.garble = GarbleFault{true, seed, *bytes, prefixes(u"garble-on")};
    }
    if (isSet(u"truncate")) {
        TruncateFault truncate{0, prefixes(u"truncate-on")};
        // A minimum of 0 is allowed here, unlike for the other numbers.
        if (!numberOf(u"truncate", 0, &truncate.keepBytes))
            return false;
        o.truncate = truncate;
    }
    if (onWithout(u"hang-up-return", u"hang-up-after"))
        return fail(QStringLiteral("--hang-up-return needs --hang-up-after"));
    if (isSet(u"hang-up-after")) {
        HangUpFault hangUp;
        if (!numberOf(u"hang-up-after", 1, &hangUp.afterCommand))
            return false;
        // Without --hang-up-return, returnAfterMs keeps HangUpFault's own default.
        if (isSet(u"hang-up-return") && !numberOf(u"hang-up-return", 1, &hangUp.returnAfterMs))
            return false;
        o.hangUp = hangUp;
    }
    if (isSet(u"drop-answer")) {
        DropFault drop;
        if (!numberOf(u"drop-answer", 1, &drop.atCommand))
            return false;
        o.drop = drop;
    }
    *options = o;
    return true;
}

// A profile file takes precedence over the name. loadProfile writes its own error, so a message is
// added only for a failed built-in lookup. Each fault set on the command line replaces the
// profile's whole fault of that name; fields are not merged.
std::optional<Profile> profileForOptions(const SimOptions& options, QString* error)
{
    std::optional<Profile> profile = options.profileFile.isEmpty()
                                         ? builtinProfile(options.profileName)
                                         : loadProfile(options.profileFile, error);
    if (!profile) {
        if (options.profileFile.isEmpty())
            *error = QStringLiteral("no built-in profile \"%1\"").arg(options.profileName);
        return std::nullopt;
    }
    if (options.serviceCode)
        profile->codes.serviceCode = *options.serviceCode;
    if (options.unlockCode)
        profile->codes.unlockCode = *options.unlockCode;
    if (options.clearCode)
        profile->codes.clearCode = *options.clearCode;
    Faults& f = profile->faults;
    if (options.silent)
        f.silent = *options.silent;
    if (options.delay)
        f.delay = *options.delay;
    if (options.split)
        f.split = *options.split;
    if (options.garble)
        f.garble = *options.garble;
    if (options.truncate)
        f.truncate = *options.truncate;
    if (options.hangUp)
        f.hangUp = *options.hangUp;
    if (options.drop)
        f.drop = *options.drop;
    return profile;
}

} // namespace fluxport::sim
