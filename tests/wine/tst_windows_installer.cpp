// What a Windows office receives: the installer and the zip.
//  - the installer's tables as Windows Installer reads them (msiinfo):
//    product, version and publisher of the uninstall entry, the upgrade
//    code and its upgrade rows, the folder, the Start-menu shortcut, "Open
//    with" without taking over .xml, and every file of the shipped folder;
//  - in a Wine prefix made for these tests (WINEPREFIX, see
//    scripts/windows-test), a silent install of a lower version, the golden
//    fetch through the installed program, a silent upgrade that keeps the
//    user's settings, the golden fetch through both upgraded programs, and
//    a silent removal that leaves neither files nor the uninstall entry but
//    the user's settings and archive;
//  - the zip unpacked into a folder of its own: both programs run the golden
//    fetch with nothing but the folder's files.

#include "WineTools.h"
#include "support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

using namespace fluxport::app::testing;
using namespace fluxport::integration;
using namespace Qt::StringLiterals;

namespace {

const QString kUpgradeCode = u"{37FAA5CD-3C0C-4464-B643-1CEB5EAEC503}"_s;
const QString kPublisher = u"FluxportXML-Entwickler"_s;
const QString kShortcutName = u"FluxportXML Dateninterface"_s;
const QString kProgId = u"FluxportXML.ZIV"_s;
const QString kUninstallKey = uR"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall)"_s;
const QString kSettingsKey = uR"(HKCU\Software\VKM\FLUXPORTXML)"_s;
const QString kInstalledFolder = uR"(C:\Program Files\FluxportXML)"_s;
// The version the tests install first and upgrade (scripts/windows-test
// builds the installer of it).
const QString kOlderVersion = u"1.0.0"_s;

QString buildWindows(const QString& name)
{
    return qEnvironmentVariable("FLUXPORT_SOURCE_DIR") + u"/build-windows/"_s + name;
}

QString productVersion()
{
    return QString::fromLatin1(contents(buildWindows(u"version.txt"_s))).trimmed();
}

QString installer()
{
    return buildWindows(u"FluxportXML-%1-x64.msi"_s.arg(productVersion()));
}

QString olderInstaller()
{
    return buildWindows(u"test/FluxportXML-%1-x64.msi"_s.arg(kOlderVersion));
}

// The rows of one table of the installer (msiinfo export: three header
// lines, then tab-separated rows).
QList<QStringList> tableRows(const QString& table)
{
    QProcess msiinfo;
    msiinfo.start(u"msiinfo"_s, {u"export"_s, installer(), table});
    if (!msiinfo.waitForFinished(60000) || msiinfo.exitCode() != 0)
        return {};
    const QStringList lines =
        QString::fromUtf8(msiinfo.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QList<QStringList> rows;
    for (qsizetype i = 3; i < lines.size(); ++i)
        rows << QString(lines.at(i)).remove(u'\r').split(u'\t');
    return rows;
}

QHash<QString, QString> properties()
{
    QHash<QString, QString> values;
    for (const QStringList& row : tableRows(u"Property"_s))
        if (row.size() >= 2)
            values.insert(row.at(0), row.at(1));
    return values;
}

// The uninstall entries whose DisplayName is FluxportXML: the key's values
// by name, one map per entry.
QList<QHash<QString, QString>> uninstallEntries()
{
    const WineRun run = wine({u"reg"_s, u"query"_s, kUninstallKey, u"/s"_s});
    QList<QHash<QString, QString>> entries;
    QHash<QString, QString> current;
    const auto flush = [&] {
        if (current.value(u"DisplayName"_s) == u"FluxportXML"_s)
            entries << current;
        current.clear();
    };
    for (const QString& line : run.out.split(u'\n')) {
        if (line.startsWith(u"HKEY_"_s)) {
            flush();
            continue;
        }
        const QStringList f = line.trimmed().split(u"    "_s);
        if (f.size() == 3)
            current.insert(f.at(0), f.at(2));
    }
    flush();
    return entries;
}

QString prefixPath(const QString& inDriveC)
{
    return qEnvironmentVariable("WINEPREFIX") + u"/drive_c/"_s + inDriveC;
}

// Files named `name` anywhere below `folder`.
QStringList filesNamed(const QString& folder, const QString& name)
{
    QStringList found;
    QDirIterator it(folder, {name}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The relative names of every file below `folder`.
QStringList filesBelow(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// The user's archive folder in the prefix (%LOCALAPPDATA%\VKM\FLUXPORTXML\Archiv).
QStringList archiveFolders()
{
    QStringList found;
    QDirIterator it(prefixPath(u"users"_s), {u"Archiv"_s}, QDir::Dirs,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString dir = it.next();
        if (dir.endsWith(u"/AppData/Local/VKM/FLUXPORTXML/Archiv"_s))
            found << dir;
    }
    return found;
}

WineRun msiexec(const QString& action, const QString& package)
{
    return wine({u"msiexec"_s, action, wineFileName(package), u"/qn"_s});
}

} // namespace

class TestWindowsInstaller : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY2(underWine(),
                 "FLUXPORT_WINDOWS_BIN_DIR names no Windows build (make windows-test)");
        // The console set (make windows-test-console) has no window, so no
        // installer and no zip of what ships.
        if (!QFile::exists(windowsBinDir() + u"/fluxportxml.exe"_s))
            QSKIP("the window is not built (make windows-test builds it)");
        QVERIFY2(QFile::exists(installer()), qPrintable(installer()));
        QVERIFY2(QFile::exists(olderInstaller()), qPrintable(olderInstaller()));
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    void tables()
    {
        const QHash<QString, QString> p = properties();
        QCOMPARE(p.value(u"ProductName"_s), u"FluxportXML"_s);
        QCOMPARE(p.value(u"ProductVersion"_s), productVersion());
        QCOMPARE(p.value(u"Manufacturer"_s), kPublisher);
        QCOMPARE(p.value(u"UpgradeCode"_s), kUpgradeCode);
        // Per machine, German.
        QCOMPARE(p.value(u"ALLUSERS"_s), u"1"_s);
        QCOMPARE(p.value(u"ProductLanguage"_s), u"1031"_s);

        // A lower version of the same upgrade code is removed by the
        // install (its rows detect it); a higher one refuses the install.
        QStringList upgrades;
        for (const QStringList& row : tableRows(u"Upgrade"_s))
            upgrades << row.mid(0, 3).join(u'|') + u'|' + row.value(6);
        upgrades.sort();
        QCOMPARE(
            upgrades,
            (QStringList{kUpgradeCode + u"|"_s + productVersion() + u"||WIX_DOWNGRADE_DETECTED"_s,
                         kUpgradeCode + u"||"_s + productVersion() + u"|WIX_UPGRADE_DETECTED"_s}));

        // Program Files\FluxportXML.
        bool folder = false;
        for (const QStringList& row : tableRows(u"Directory"_s))
            folder |=
                row == QStringList{u"INSTALLFOLDER"_s, u"ProgramFiles64Folder"_s, u"FluxportXML"_s};
        QVERIFY(folder);

        // One Start-menu shortcut, to the window.
        const QList<QStringList> shortcuts = tableRows(u"Shortcut"_s);
        QCOMPARE(shortcuts.size(), 1);
        QCOMPARE(shortcuts.at(0).value(1), u"ProgramMenuFolder"_s);
        QCOMPARE(shortcuts.at(0).value(2), kShortcutName);
        QCOMPARE(shortcuts.at(0).value(4), u"[INSTALLFOLDER]fluxportxml.exe"_s);

        // "Open with" for XML files, the default program for .xml untouched:
        // no value of the .xml key itself is written.
        bool openWith = false;
        bool command = false;
        for (const QStringList& row : tableRows(u"Registry"_s)) {
            const QString key = row.value(2);
            const QString name = row.value(3);
            QVERIFY2(!(key.compare(uR"(Software\Classes\.xml)"_s, Qt::CaseInsensitive) == 0),
                     qPrintable(row.join(u' ')));
            openWith |= key == uR"(Software\Classes\.xml\OpenWithProgids)"_s && name == kProgId;
            command |= key == uR"(Software\Classes\)"_s + kProgId + uR"(\shell\open\command)"_s &&
                       row.value(4) == uR"("[INSTALLFOLDER]fluxportxml.exe" --view "%1")"_s;
        }
        QVERIFY(openWith);
        QVERIFY(command);

        // Every file of the shipped folder, and nothing else.
        QStringList installed;
        for (const QStringList& row : tableRows(u"File"_s))
            installed << row.value(2).section(u'|', -1);
        installed.sort();
        QStringList shipped;
        for (const QString& name : filesBelow(buildWindows(u"msi/FluxportXML"_s)))
            shipped << name.section(u'/', -1);
        shipped.sort();
        QCOMPARE(installed, shipped);
        QVERIFY(shipped.contains(u"qwindows.dll"_s));
        QVERIFY(shipped.contains(u"Qt6Core.dll"_s));
        QVERIFY(shipped.contains(u"libstdc++-6.dll"_s));
        QVERIFY(shipped.contains(u"qtbase_de.qm"_s));
    }

    void installUpgradeRemove()
    {
        const QString folder = prefixPath(u"Program Files/FluxportXML"_s);
        QVERIFY2(!QFile::exists(folder), "the prefix is not fresh");
        const QString xmlDefault = registryDefault(uR"(HKLM\Software\Classes\.xml)"_s);

        // The lower version, silently.
        WineRun run = msiexec(u"/i"_s, olderInstaller());
        QVERIFY2(run.exitCode == 0,
                 qPrintable(u"%1 %2 %3"_s.arg(run.exitCode).arg(run.out, run.err)));
        QList<QHash<QString, QString>> entries = uninstallEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.at(0).value(u"DisplayVersion"_s), kOlderVersion);
        QCOMPARE(entries.at(0).value(u"Publisher"_s), kPublisher);
        QCOMPARE(filesNamed(prefixPath(QString()), kShortcutName + u".lnk"_s).size(), 1);
        QVERIFY(registryKeyExists(uR"(HKLM\Software\Classes\)"_s + kProgId));
        QVERIFY(registryValueExists(uR"(HKLM\Software\Classes\.xml\OpenWithProgids)"_s, kProgId));
        QCOMPARE(registryDefault(uR"(HKLM\Software\Classes\.xml)"_s), xmlDefault);

        // The installed console tool fetches; its settings and archive are
        // the user's.
        deleteRegistryKey(kSettingsKey);
        QString problem =
            goldenFetchProblem(kInstalledFolder + uR"(\fluxport.exe)"_s, path(u"older"_s));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString lastFetch = registryText(kSettingsKey, u"VON"_s);
        QCOMPARE(lastFetch, wineFileName(path(u"older/out/fetch.xml"_s)));
        QCOMPARE(archiveFolders().size(), 1);

        // The upgrade, silently: one entry of the new version, the settings
        // kept, both programs fetch.
        run = msiexec(u"/i"_s, installer());
        QVERIFY2(run.exitCode == 0,
                 qPrintable(u"%1 %2 %3"_s.arg(run.exitCode).arg(run.out, run.err)));
        entries = uninstallEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.at(0).value(u"DisplayVersion"_s), productVersion());
        QCOMPARE(entries.at(0).value(u"Publisher"_s), kPublisher);
        QCOMPARE(registryText(kSettingsKey, u"VON"_s), lastFetch);
        QCOMPARE(filesBelow(folder), filesBelow(buildWindows(u"msi/FluxportXML"_s)));
        problem = goldenFetchProblem(kInstalledFolder + uR"(\fluxport.exe)"_s, path(u"console"_s));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem =
            goldenFetchProblem(kInstalledFolder + uR"(\fluxportxml.exe)"_s, path(u"window"_s));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        // The removal, silently: no file left, no entry, no shortcut, no
        // "Open with"; the user's settings and archive stay.
        const QString beforeRemoval = registryText(kSettingsKey, u"VON"_s);
        QVERIFY(!beforeRemoval.isEmpty());
        run = msiexec(u"/x"_s, installer());
        QVERIFY2(run.exitCode == 0,
                 qPrintable(u"%1 %2 %3"_s.arg(run.exitCode).arg(run.out, run.err)));
        QVERIFY2(filesBelow(folder).isEmpty(), qPrintable(filesBelow(folder).join(u' ')));
        QVERIFY(uninstallEntries().isEmpty());
        QVERIFY(filesNamed(prefixPath(QString()), kShortcutName + u".lnk"_s).isEmpty());
        QVERIFY(!registryKeyExists(uR"(HKLM\Software\Classes\)"_s + kProgId));
        QVERIFY(!registryValueExists(uR"(HKLM\Software\Classes\.xml\OpenWithProgids)"_s, kProgId));
        QCOMPARE(registryDefault(uR"(HKLM\Software\Classes\.xml)"_s), xmlDefault);
        QCOMPARE(registryText(kSettingsKey, u"VON"_s), beforeRemoval);
        QCOMPARE(archiveFolders().size(), 1);
    }

    // The zip's folder alone runs both programs (Qt's DLLs, the platform
    // plugin and mingw's runtime found beside them through qt.conf).
    void zipRunsOnItsOwn()
    {
        QProcess unzip;
        unzip.start(u"unzip"_s, {u"-q"_s, buildWindows(u"FluxportXML-windows-x64.zip"_s), u"-d"_s,
                                 path(u"zip"_s)});
        QVERIFY(unzip.waitForFinished(60000));
        QCOMPARE(unzip.exitCode(), 0);
        const QString folder = path(u"zip/FluxportXML"_s);
        QCOMPARE(filesBelow(folder), filesBelow(buildWindows(u"msi/FluxportXML"_s)));
        for (const QString& program : {u"fluxport.exe"_s, u"fluxportxml.exe"_s}) {
            const QString problem = goldenFetchProblem(wineFileName(folder + u'/' + program),
                                                       path(u"run-"_s + program));
            QVERIFY2(problem.isEmpty(), qPrintable(program + u": "_s + problem));
        }
    }
};

FLUXPORT_TEST_MAIN(TestWindowsInstaller)
#include "tst_windows_installer.moc"
