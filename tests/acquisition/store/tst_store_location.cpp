// Where the store file lives: a folder private to the user, created
// owner-only; a folder that is a link, a plain file, open to others or
// owned by someone else is refused and left as it is.
#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/StoreError.h"
#include "acquisition/store/StoreLocation.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace fluxport::acquisition::store;

namespace {

// Returns the permission bits of the path itself, including setuid, setgid and sticky, or 0 when
// the path cannot be read. lstat does not follow a symbolic link, so a link reports its own mode
// rather than its target's.
mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Sets an environment variable for one scope.
auto withEnv(const char* name, const QByteArray& value)
{
    const bool had = qEnvironmentVariableIsSet(name);
    const QByteArray old = qgetenv(name);
    qputenv(name, value);
    return qScopeGuard([=] {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    });
}

} // namespace

class TestStoreLocation : public QObject
{
    Q_OBJECT
private slots:
    void createsMissingFolderOwnerOnly();
    void acceptsExistingPrivateFolder();
    void refusesSymbolicLink();
    void refusesFolderOpenToOthers_data();
    void refusesFolderOpenToOthers();
    void refusesPlainFile();
    void refusesFolderOfAnotherUser();
    void defaultFolder_data();
    void defaultFolder();
    void formCreateUsesPlatformFolder();
};

void TestStoreLocation::createsMissingFolderOwnerOnly()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/a/b/vkm");
    // The missing parents a and b are created along with the folder itself.
    const StoreFolder prepared = preparePrivateFolder(folder);
    QVERIFY2(prepared.ok(), qPrintable(prepared.errorText));
    QCOMPARE(prepared.path, folder);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(modeOf(folder), mode_t(0700));
}

void TestStoreLocation::acceptsExistingPrivateFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/vkm");
    QVERIFY(::mkdir(QFile::encodeName(folder).constData(), 0700) == 0);
    const StoreFolder prepared = preparePrivateFolder(folder);
    QVERIFY2(prepared.ok(), qPrintable(prepared.errorText));
    QCOMPARE(prepared.path, folder);
    // Given relative, it comes back absolute.
    const QString old = QDir::currentPath();
    // QCOMPARE returns from the test on failure, so this guard is what puts the working directory
    // back in every case.
    const auto back = qScopeGuard([&] { QDir::setCurrent(old); });
    QVERIFY(QDir::setCurrent(dir.path()));
    // The relative name is resolved against the current directory, dir.path(), and comes back as
    // the absolute folder.
    QCOMPARE(preparePrivateFolder(QStringLiteral("vkm")).path, folder);
}

void TestStoreLocation::refusesSymbolicLink()
{
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/target");
    const QString link = dir.path() + QStringLiteral("/vkm");
    QVERIFY(::mkdir(QFile::encodeName(target).constData(), 0700) == 0);
    QVERIFY(QFile::link(target, link));
    // The link is refused even though its target is a private folder of the same user.
    const StoreFolder prepared = preparePrivateFolder(link);
    QVERIFY(!prepared.ok());
    QVERIFY(prepared.path.isEmpty());
    QVERIFY2(prepared.errorText.contains(QStringLiteral("symbolischer Verweis")),
             qPrintable(prepared.errorText));
    // The message names the link path as given, not its target.
    QVERIFY2(prepared.errorText.contains(link), qPrintable(prepared.errorText));
    // Nothing was replaced or written: the link is still a link and the target is still empty.
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QDir(target).isEmpty());
}

void TestStoreLocation::refusesFolderOpenToOthers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("shown");
    // Each row gives the group or others at least one bit. shown is the octal form the message
    // must name.
    QTest::newRow("group may read") << 0750 << "0750";
    QTest::newRow("others may enter") << 0701 << "0701";
    QTest::newRow("everybody") << 0777 << "0777";
    QTest::newRow("group may write") << 0720 << "0720";
}

void TestStoreLocation::refusesFolderOpenToOthers()
{
    QFETCH(int, mode);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/vkm");
    const QByteArray native = QFile::encodeName(folder);
    QVERIFY(::mkdir(native.constData(), 0700) == 0);
    // The mode is set with chmod after mkdir because mkdir's mode is reduced by the umask. With
    // umask 022, a mode of 0777 would become 0755.
    QVERIFY(::chmod(native.constData(), static_cast<mode_t>(mode)) == 0);
    const StoreFolder prepared = preparePrivateFolder(folder);
    QVERIFY(!prepared.ok());
    QVERIFY2(prepared.errorText.contains(QStringLiteral("anderen Benutzern zugänglich")),
             qPrintable(prepared.errorText));
    QVERIFY2(prepared.errorText.contains(shown), qPrintable(prepared.errorText));
    // Refused, not repaired.
    QCOMPARE(modeOf(folder), static_cast<mode_t>(mode));
}

void TestStoreLocation::refusesPlainFile()
{
    QTemporaryDir dir;
    const QString plain = dir.path() + QStringLiteral("/vkm");
    QFile f(plain);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const StoreFolder prepared = preparePrivateFolder(plain);
    QVERIFY(!prepared.ok());
    QVERIFY2(prepared.errorText.contains(QStringLiteral("kein Ordner")),
             qPrintable(prepared.errorText));
}

void TestStoreLocation::refusesFolderOfAnotherUser()
{
    // Giving a folder to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        QSKIP("only root can give a folder to another user");
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/vkm");
    const QByteArray native = QFile::encodeName(folder);
    QVERIFY(::mkdir(native.constData(), 0700) == 0);
    QVERIFY(::chown(native.constData(), 65534, 65534) == 0); // nobody
    const StoreFolder prepared = preparePrivateFolder(folder);
    QVERIFY(!prepared.ok());
    QVERIFY2(prepared.errorText.contains(QStringLiteral("anderen Benutzer")),
             qPrintable(prepared.errorText));
}

void TestStoreLocation::defaultFolder_data()
{
    QTest::addColumn<QByteArray>("runtimeDir");
    QTest::addColumn<bool>("usesRuntimeDir");
    // Only an absolute XDG_RUNTIME_DIR is used. A relative or empty value falls back to the
    // temporary folder.
    QTest::newRow("runtime folder set") << QByteArray("/run/user/1234") << true;
    QTest::newRow("runtime folder relative") << QByteArray("run/user") << false;
    QTest::newRow("runtime folder empty") << QByteArray() << false;
}

void TestStoreLocation::defaultFolder()
{
    QFETCH(QByteArray, runtimeDir);
    QFETCH(bool, usesRuntimeDir);
    const auto env = withEnv("XDG_RUNTIME_DIR", runtimeDir);
    // For example, with /run/user/1234 the folder is /run/user/1234/fluxportxml. Otherwise, for
    // effective user id 1000 and a temporary location of /tmp, it is /tmp/vkm-1000.
    const QString expected =
        usesRuntimeDir
            ? QStringLiteral("/run/user/1234/fluxportxml")
            : QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::TempLocation)) +
                  QStringLiteral("/vkm-") + QString::number(::geteuid());
    QCOMPARE(defaultStoreFolder(), expected);
}

void TestStoreLocation::formCreateUsesPlatformFolder()
{
    QTemporaryDir dir;
    const auto env = withEnv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    // With the runtime folder pointing at dir, the store folder is dir/fluxportxml, created and
    // accepted as private.
    const StoreFolder prepared = prepareStoreFolder();
    QVERIFY2(prepared.ok(), qPrintable(prepared.errorText));
    QCOMPARE(prepared.path, dir.path() + QStringLiteral("/fluxportxml"));

    ScratchTables t;
    // FormCreate without an argument puts tmp.ABS in that same prepared folder.
    t.FormCreate();
    QCOMPARE(t.TmpDB.databaseFileName(), dir.path() + QStringLiteral("/fluxportxml/tmp.ABS"));
    QVERIFY(QFile::exists(t.TmpDB.databaseFileName()));
    QCOMPARE(modeOf(prepared.path), mode_t(0700));

    // An unusable folder ends FormCreate with the folder's reason.
    QVERIFY(::chmod(QFile::encodeName(prepared.path).constData(), 0755) == 0);
    try {
        // FormCreate checks the folder again on this call and throws with the same reason
        // preparePrivateFolder gives.
        t.FormCreate();
        QFAIL("no StoreError");
    } catch (const StoreError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("anderen Benutzern zugänglich")),
                 qPrintable(e.message()));
    }
}

FLUXPORT_TEST_MAIN(TestStoreLocation)
#include "tst_store_location.moc"
