// What a Linux installation gets besides the programs' own behaviour: the
// three programs answer --help and --version without a display; the man
// pages are clean roff and describe every option --help names; the desktop
// entry and the AppStream metainfo pass their validators; the udev rule
// touches exactly the analysers' adapters; `cmake --install` lays out the
// files the package lists. (The package itself: scripts/package-check.)

#include "UdevRules.h"
#include "link/PortDiscovery.h"
#include "support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace fluxport;
using namespace fluxport::packagingtest;
using namespace Qt::StringLiterals;

// Needed for FakeDevice to be a QTest data column and for QFETCH to read it back in udevRule.
Q_DECLARE_METATYPE(fluxport::packagingtest::FakeDevice)

namespace {

// Both come from compile definitions; every version check below compares against this one value.
const QString kVersion = QStringLiteral(FLUXPORT_EXPECTED_VERSION);
const QString kAppId = QStringLiteral(FLUXPORT_APP_ID);

// Paths in the source tree are taken from the environment when the test runs, whereas manPage uses
// the build directory fixed at compile time.
QString sourcePath(const QString& relative)
{
    return qEnvironmentVariable("FLUXPORT_SOURCE_DIR") + u'/' + relative;
}

QString binPath(const QString& program)
{
    return qEnvironmentVariable("FLUXPORT_BIN_DIR") + u'/' + program;
}

// Pages are generated into the build tree as section 1 pages, e.g. "fluxport-sim" gives
// packaging/man/fluxport-sim.1.
QString manPage(const QString& program)
{
    return QStringLiteral(FLUXPORT_BUILD_DIR "/packaging/man/") + program + u".1";
}

// A file that cannot be opened reads as empty, so the failure shows up in a later comparison, not
// here.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// exitCode stays -1 when the program never started or did not exit normally; finished is false
// when starting or waiting failed.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
    bool finished = false;
};

// No display of any kind: a program that made a QApplication here would
// fail to start.
QProcessEnvironment withoutDisplay()
{
    // Starts from the whole environment and removes only the three display variables, so PATH and
    // the rest still reach the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// Waits up to 10 s for the start and 60 s for the end; when the start fails it returns at once
// with finished false and the error text in err.
Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted(10000)) {
        result.err = program + u": "_s + process.errorString();
        return result;
    }
    result.finished = process.waitForFinished(60000);
    // A crash maps to -1, so it can never pass a check for exit code 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// The sysfs form of a USB id: four lower-case hex digits.
QString sysfsId(const char* hex)
{
    // The adapter table may use upper case, e.g. "830F" becomes "830f", which is how the rule
    // compares sysfs attributes.
    return QString::fromLatin1(hex).toLower();
}

// Nearest first: the tty node, the usb-serial port, the USB interface, then the USB device holding
// idVendor, idProduct and serial, so SUBSYSTEM sees "tty" while ATTRS must climb to chain[3] to
// find the ids.
FakeDevice ttyOf(const QString& vendor, const QString& product, const QString& action = u"add"_s)
{
    FakeDevice device;
    device.action = action;
    device.environment = {{u"DEVNAME"_s, u"/dev/ttyUSB0"_s}};
    device.chain = {
        {u"tty"_s, {{u"dev"_s, u"188:0"_s}}},
        {u"usb-serial"_s, {{u"port_number"_s, u"0"_s}}},
        {u"usb"_s, {{u"bInterfaceNumber"_s, u"00"_s}}},
        {u"usb"_s, {{u"idVendor"_s, vendor}, {u"idProduct"_s, product}, {u"serial"_s, u"0001"_s}}},
    };
    return device;
}

// A bare USB device with DEVTYPE set and no tty in its chain, as udev sees the device itself
// before any serial port appears.
FakeDevice usbDeviceOf(const QString& vendor, const QString& product)
{
    FakeDevice device;
    device.environment = {{u"DEVTYPE"_s, u"usb_device"_s}};
    device.chain = {{u"usb"_s, {{u"idVendor"_s, vendor}, {u"idProduct"_s, product}}}};
    return device;
}

} // namespace

class TestPackaging : public QObject
{
    Q_OBJECT
private slots:
    void programsAnswerWithoutDisplay_data();
    void programsAnswerWithoutDisplay();
    void manPagesAreCleanRoff_data();
    void manPagesAreCleanRoff();
    void manPagesNameEveryOption_data();
    void manPagesNameEveryOption();
    void desktopEntry();
    void metainfo();
    void versionsAgree();
    void udevRule_data();
    void udevRule();
    void installTree();
};

// Four rows for each of the two programs; an empty expected value means any help text will do.
void TestPackaging::programsAnswerWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // exact output; empty: a help text

    for (const QString& program : {u"fluxportxml"_s, u"fluxport-sim"_s}) {
        // The version answer is exactly the program name, a space, the version and a newline.
        const QString version = program + u' ' + kVersion + u'\n';
        QTest::addRow("%s --version", qPrintable(program))
            << program << QStringList{u"--version"_s} << version;
        QTest::addRow("%s -V", qPrintable(program)) << program << QStringList{u"-V"_s} << version;
        QTest::addRow("%s --help", qPrintable(program))
            << program << QStringList{u"--help"_s} << QString();
        QTest::addRow("%s -h", qPrintable(program)) << program << QStringList{u"-h"_s} << QString();
    }
    // The window's --help stands anywhere; a job on the line does not run.
    QTest::newRow("fluxportxml -R a b --help")
        << u"fluxportxml"_s << QStringList{u"-R"_s, u"a"_s, u"b"_s, u"--help"_s} << QString();
    // --version after a job's arguments still prints only the version, so the job never runs.
    QTest::newRow("fluxportxml -r a b --version")
        << u"fluxportxml"_s << QStringList{u"-r"_s, u"a"_s, u"b"_s, u"--version"_s}
        << u"fluxportxml "_s + kVersion + u'\n';
}

void TestPackaging::programsAnswerWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);

    // A scratch HOME and XDG_CONFIG_HOME make the final check meaningful: a program that created
    // its settings would create this config directory.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = withoutDisplay();
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    const Run r = run(binPath(program), arguments, env);

    QVERIFY2(r.finished, qPrintable(r.err));
    QCOMPARE(r.exitCode, 0);
    // Standard error must be empty, so even a warning printed without a display fails the row.
    QCOMPARE(r.err, QString());
    // Help rows only check that the text names --help, --version and -V.
    if (expected.isEmpty()) {
        QVERIFY2(r.out.contains(u"--help"_s) && r.out.contains(u"--version"_s), qPrintable(r.out));
        QVERIFY2(r.out.contains(u"-V"_s), qPrintable(r.out));
    } else {
        QCOMPARE(r.out, expected);
    }
    // Nothing was started: no settings were written.
    QVERIFY(!QFileInfo::exists(home.filePath(u"config"_s)));
}

void TestPackaging::manPagesAreCleanRoff_data()
{
    QTest::addColumn<QString>("page");
    for (const QString& program : {u"fluxport"_s, u"fluxportxml"_s, u"fluxport-sim"_s})
        QTest::newRow(qPrintable(program)) << manPage(program);
}

// groff with every warning on, as `man --warnings` runs it.
void TestPackaging::manPagesAreCleanRoff()
{
    QFETCH(QString, page);
    QVERIFY2(QFileInfo::exists(page), qPrintable(page));
    // -ww turns on every warning, -man loads the man macros, and -z discards the formatted output,
    // so only warnings reach standard error.
    const Run r = run(u"groff"_s, {u"-ww"_s, u"-man"_s, u"-z"_s, u"-Tutf8"_s, page});
    QVERIFY2(r.finished, qPrintable(r.err));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    // Each of the three pages must start with .TH and name "FluxportXML" with the current version.
    const QString source = QString::fromUtf8(readAll(page));
    QVERIFY(source.startsWith(u".TH "_s));
    QVERIFY2(source.contains(u"FluxportXML "_s + kVersion), "the page names another version");
}

void TestPackaging::manPagesNameEveryOption_data()
{
    QTest::addColumn<QString>("program");
    for (const QString& program : {u"fluxport"_s, u"fluxportxml"_s, u"fluxport-sim"_s})
        QTest::newRow(qPrintable(program)) << program;
}

// Whatever --help offers, the man page explains.
void TestPackaging::manPagesNameEveryOption()
{
    QFETCH(QString, program);
    const Run help = run(binPath(program), {u"--help"_s}, withoutDisplay());
    QCOMPARE(help.exitCode, 0);
    QString page = QString::fromUtf8(readAll(manPage(program)));
    // Roff writes a hyphen as "\-", so "\-\-help" must become "--help" before the page is
    // searched.
    page.replace(u"\\-"_s, u"-"_s);

    // The lookbehind skips "--" preceded by a letter, digit, underscore or hyphen, so "a--b" and
    // "---x" yield no option.
    static const QRegularExpression longOption(QStringLiteral("(?<![\\w-])--[a-z][a-z0-9-]*"));
    QStringList options;
    for (const QRegularExpressionMatch& m : longOption.globalMatch(help.out))
        options.append(m.captured());
    options.removeDuplicates();
    // Demands at least three distinct options, so an empty or cut-off help text cannot pass with
    // nothing to check.
    QVERIFY2(options.size() >= 3, qPrintable(help.out));
    // Collects every absent option, so one failure reports them all.
    QStringList missing;
    for (const QString& option : std::as_const(options)) {
        if (!page.contains(option))
            missing.append(option);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
}

void TestPackaging::desktopEntry()
{
    const QString file = sourcePath(u"packaging/linux/"_s + kAppId + u".desktop"_s);
    const Run r = run(u"desktop-file-validate"_s, {file});
    QVERIFY2(r.finished, qPrintable(r.err));
    // Any output at all from the validator fails, not just a nonzero exit.
    QCOMPARE(r.out + r.err, QString());
    QCOMPARE(r.exitCode, 0);

    QStringList lines = QString::fromUtf8(readAll(file)).split(u'\n');
    QCOMPARE(lines.value(0), u"[Desktop Entry]"_s);
    // Returns the text after "key=" on the first line that starts with it, or empty; "Name=" does
    // not match "Name[de]=", so the localised keys stay apart.
    auto value = [&lines](const QString& key) {
        for (const QString& line : std::as_const(lines)) {
            if (line.startsWith(key + u'='))
                return line.mid(key.size() + 1);
        }
        return QString();
    };
    QCOMPARE(value(u"Exec"_s), u"fluxportxml"_s);
    QCOMPARE(value(u"Icon"_s), kAppId);
    QCOMPARE(value(u"Terminal"_s), u"false"_s);
    // German first, English as the fallback.
    for (const QString& key : {u"Name"_s, u"GenericName"_s, u"Comment"_s}) {
        QVERIFY2(!value(key).isEmpty(), qPrintable(key));
        QVERIFY2(!value(key + u"[de]"_s).isEmpty(), qPrintable(key));
    }
    // The German comment is compared word for word.
    QCOMPARE(value(u"Comment[de]"_s),
             u"Messdaten vom Abgasmessgerät als ZIV-Datei holen, Kundendaten zum Messgerät "
             u"senden"_s);
    QVERIFY(QFileInfo::exists(sourcePath(u"packaging/linux/"_s + kAppId + u".svg"_s)));
}

void TestPackaging::metainfo()
{
    const QString file = sourcePath(u"packaging/linux/"_s + kAppId + u".metainfo.xml"_s);
    // --no-net keeps the validator offline, and --pedantic adds the smallest remarks to its
    // output.
    const Run r = run(u"appstreamcli"_s,
                      {u"validate"_s, u"--no-net"_s, u"--pedantic"_s, u"--no-color"_s, file});
    QVERIFY2(r.finished, qPrintable(r.err));
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    // Not even a pedantic remark.
    static const QRegularExpression issue(QStringLiteral("^[EWIP]: "),
                                          QRegularExpression::MultilineOption);
    QVERIFY2(!issue.match(r.out + r.err).hasMatch(), qPrintable(r.out + r.err));
    const QString text = QString::fromUtf8(readAll(file));
    // The metainfo must name the app id both as its id and as its desktop launchable.
    QVERIFY(text.contains(u"<id>"_s + kAppId + u"</id>"_s));
    QVERIFY(text.contains(u"<launchable type=\"desktop-id\">"_s + kAppId + u".desktop"_s));
}

// The release number is written in three places besides CMake.
void TestPackaging::versionsAgree()
{
    // Only the first release element is compared, the one that comes first in the file.
    const QString metainfo =
        QString::fromUtf8(readAll(sourcePath(u"packaging/linux/"_s + kAppId + u".metainfo.xml"_s)));
    static const QRegularExpression release(QStringLiteral("<release version=\"([^\"]+)\""));
    QCOMPARE(release.match(metainfo).captured(1), kVersion);

    const QString changelog =
        QString::fromUtf8(readAll(sourcePath(u"packaging/debian/changelog"_s)));
    // The first changelog line must start "fluxportxml (<version>) ".
    QVERIFY2(changelog.startsWith(u"fluxportxml ("_s + kVersion + u") "_s),
             qPrintable(changelog.section(u'\n', 0, 0)));
}

void TestPackaging::udevRule_data()
{
    QTest::addColumn<FakeDevice>("device");
    QTest::addColumn<bool>("uaccess");
    QTest::addColumn<bool>("modemManagerIgnores");

    // The adapters discovery looks for, from its own table.
    for (const link::AdapterIdentity& identity : link::kAdapterIdentities) {
        const QString vendor = sysfsId(identity.vendorId);
        const QString product = sysfsId(identity.productId);
        // The tty of an adapter gets both the uaccess tag and ID_MM_DEVICE_IGNORE; the USB device
        // node only the latter; a removal neither.
        QTest::addRow("tty of %s:%s", identity.vendorId, identity.productId)
            << ttyOf(vendor, product) << true << true;
        QTest::addRow("USB device %s:%s", identity.vendorId, identity.productId)
            << usbDeviceOf(vendor, product) << false << true;
        QTest::addRow("removal of %s:%s", identity.vendorId, identity.productId)
            << ttyOf(vendor, product, u"remove"_s) << false << false;
    }
    // Near misses by product, by vendor, by a missing USB parent and by subsystem must all be left
    // alone.
    QTest::newRow("other CP210x (10c4:ea60)") << ttyOf(u"10c4"_s, u"ea60"_s) << false << false;
    QTest::newRow("neighbouring product (10c4:8311)")
        << ttyOf(u"10c4"_s, u"8311"_s) << false << false;
    QTest::newRow("neighbouring product (10c4:830e)")
        << ttyOf(u"10c4"_s, u"830e"_s) << false << false;
    QTest::newRow("other vendor, same product") << ttyOf(u"0403"_s, u"8310"_s) << false << false;
    QTest::newRow("FTDI (0403:6001)") << ttyOf(u"0403"_s, u"6001"_s) << false << false;
    // A single tty node with no attributes and the default "add" action.
    FakeDevice plain;
    plain.chain = {{u"tty"_s, {}}};
    QTest::newRow("serial port without USB") << plain << false << false;
    // The same chain as a matching adapter, but the first node is not a tty, so only the SUBSYSTEM
    // test tells it apart.
    FakeDevice input = ttyOf(u"10c4"_s, u"8310"_s);
    input.chain[0].subsystem = u"input"_s;
    QTest::newRow("another subsystem of the adapter") << input << false << false;
}

void TestPackaging::udevRule()
{
    QFETCH(FakeDevice, device);
    QFETCH(bool, uaccess);
    QFETCH(bool, modemManagerIgnores);

    const QString file = sourcePath(u"packaging/linux/70-fluxportxml.rules"_s);
    const QString text = QString::fromUtf8(readAll(file));
    QVERIFY(!text.isEmpty());
    // Parse errors such as unknown keys land in outcome.errors as well as a GOTO without a label,
    // so one check covers both.
    const RuleOutcome outcome = UdevRules(text).apply(device);
    QVERIFY2(outcome.errors.isEmpty(), qPrintable(outcome.errors.join(u'\n')));
    QCOMPARE(outcome.tags.contains(u"uaccess"_s), uaccess);
    // ID_MM_DEVICE_IGNORE counts only when it is exactly "1".
    QCOMPARE(outcome.environment.value(u"ID_MM_DEVICE_IGNORE"_s) == u"1"_s, modemManagerIgnores);
    // Nothing but these two effects.
    QSet<QString> tags = outcome.tags;
    tags.remove(u"uaccess"_s);
    QVERIFY(tags.isEmpty());
    QStringList assigned = outcome.environment.keys();
    assigned.removeAll(u"ID_MM_DEVICE_IGNORE"_s);
    QVERIFY2(assigned.isEmpty(), qPrintable(assigned.join(u' ')));
}

// `cmake --install` into a scratch prefix lays out exactly the files of the
// package's list, with its permissions.
void TestPackaging::installTree()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    // Installs the build into a temporary prefix, which stands for /usr in the package list.
    const Run r = run(u"cmake"_s, {u"--install"_s, QStringLiteral(FLUXPORT_BUILD_DIR),
                                   u"--prefix"_s, prefix.path()});
    QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.out + r.err));

    // "-rwxr-xr-x root/root ./usr/bin/fluxport", directories left out.
    QMap<QString, QString> expected;
    const QStringList listed =
        QString::fromUtf8(readAll(sourcePath(u"packaging/package-files.txt"_s))).split(u'\n');
    for (const QString& line : listed) {
        // Lines read like "-rwxr-xr-x root/root ./usr/bin/fluxport"; lines without three fields
        // and directory lines, whose mode starts with 'd', are skipped.
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() != 3 || fields.at(0).startsWith(u'd'))
            continue;
        QVERIFY2(fields.at(2).startsWith(u"./usr/"_s), qPrintable(line));
        // The six characters of "./usr/" are dropped, so "./usr/bin/fluxport" becomes
        // "bin/fluxport"; the owner field is not compared.
        expected.insert(fields.at(2).mid(6), fields.at(0));
    }
    // At least ten files, so an empty list cannot match an empty install.
    QVERIFY(expected.size() >= 10);

    QMap<QString, QString> installed;
    // Hidden files are included, so a stray dotfile in the install tree also breaks the
    // comparison.
    QDirIterator it(prefix.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QFile::Permissions p = info.permissions();
        // Builds an ls-style mode such as "-rw-r--r--" from Qt's permission flags, in the package
        // list's format.
        QString mode = u"-"_s;
        mode += p & QFile::ReadOwner ? u'r' : u'-';
        mode += p & QFile::WriteOwner ? u'w' : u'-';
        mode += p & QFile::ExeOwner ? u'x' : u'-';
        mode += p & QFile::ReadGroup ? u'r' : u'-';
        mode += p & QFile::WriteGroup ? u'w' : u'-';
        mode += p & QFile::ExeGroup ? u'x' : u'-';
        mode += p & QFile::ReadOther ? u'r' : u'-';
        mode += p & QFile::WriteOther ? u'w' : u'-';
        mode += p & QFile::ExeOther ? u'x' : u'-';
        installed.insert(QDir(prefix.path()).relativeFilePath(info.filePath()), mode);
    }
    // Map equality fails on a missing file, an extra file and a differing mode alike.
    QCOMPARE(installed, expected);
}

FLUXPORT_TEST_MAIN(TestPackaging)
#include "tst_packaging.moc"
