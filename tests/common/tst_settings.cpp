// Per-user settings: "-1" for anything missing, empty stays empty, a write
// creates what is missing, a failed write says so; the instrument codes fall
// back to their defaults unless a valid code is stored.
#include "common/InstrumentCodes.h"
#include "common/MessageSink.h"
#include "common/Settings.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace fluxport::common;

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void missingReadsMinusOne();
    void writeThenRead();
    void emptyStaysEmpty();
    void nativeStoreUsesOrganisationAndApplication();
    void failedWriteShowsInformationBox();
    void instrumentCodes();
    void consoleSinkPrintsOneLinePerBox();
    void recordingSinkAnswersFromQueue();
};

// iniFolder keeps the store inside the temporary folder. A missing key and a missing group both
// read as "-1".
void TestSettings::missingReadsMinusOne()
{
    QTemporaryDir dir;
    RecordingMessageSink messages;
    UserSettings settings(messages, UserSettings::iniFolder(dir.path()));
    QCOMPARE(settings.read(QStringLiteral("VON")), QStringLiteral("-1"));
    QCOMPARE(settings.ReadRegistryUser(QStringLiteral("NOGROUP"), QStringLiteral("X"),
                                       QStringLiteral("Y")),
             QStringLiteral("-1"));
}

void TestSettings::writeThenRead()
{
    QTemporaryDir dir;
    RecordingMessageSink messages;
    UserSettings settings(messages, UserSettings::iniFolder(dir.path()));
    // A path with umlauts, blanks and '&' checks that such values come back unchanged.
    settings.write(QStringLiteral("VON"), QStringLiteral("/tmp/Müller & Söhne/fetch.xml"));
    settings.WriteRegistryUser(QStringLiteral("NEWGROUP"), QStringLiteral("NEWAPP"),
                               QStringLiteral("Z"), QStringLiteral("1"));
    // A second object over the same folder must see the values written by the first.
    UserSettings again(messages, UserSettings::iniFolder(dir.path()));
    QCOMPARE(again.read(QStringLiteral("VON")), QStringLiteral("/tmp/Müller & Söhne/fetch.xml"));
    QCOMPARE(again.read(QStringLiteral("ZUM")), QStringLiteral("-1"));
    QCOMPARE(again.ReadRegistryUser(QStringLiteral("NEWGROUP"), QStringLiteral("NEWAPP"),
                                    QStringLiteral("Z")),
             QStringLiteral("1"));
    // Successful writes produce no message at all.
    QVERIFY(messages.entries().isEmpty());
}

// Empty is stored as a value: it reads back empty, not as the "-1" of a missing key.
void TestSettings::emptyStaysEmpty()
{
    QTemporaryDir dir;
    RecordingMessageSink messages;
    UserSettings settings(messages, UserSettings::iniFolder(dir.path()));
    settings.write(QStringLiteral("BTLE_DEVICE"), QString());
    QCOMPARE(settings.read(QStringLiteral("BTLE_DEVICE")), QString());
}

void TestSettings::nativeStoreUsesOrganisationAndApplication()
{
    // The test runs with a private HOME/XDG_CONFIG_HOME (see FluxportTest.cmake).
    QTemporaryDir home;
    // Without a folder, the store follows XDG_CONFIG_HOME and writes the file VKM/FLUXPORTXML.conf
    // inside it.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    RecordingMessageSink messages;
    UserSettings settings(messages);
    settings.write(QStringLiteral("ZUM"), QStringLiteral("kunden.xml"));
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("VKM/FLUXPORTXML.conf"))));
    QCOMPARE(settings.read(QStringLiteral("ZUM")), QStringLiteral("kunden.xml"));
}

void TestSettings::failedWriteShowsInformationBox()
{
    QTemporaryDir dir;
    // The settings file's folder is a plain file: nothing can be written.
    QFile blocker(dir.filePath(QStringLiteral("VKM")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RecordingMessageSink messages;
    UserSettings settings(messages, UserSettings::iniFolder(dir.path()));
    // The failed write is reported once, as an information box carrying the QSettings error text,
    // and the value is not kept, so it still reads "-1".
    settings.write(QStringLiteral("VON"), QStringLiteral("x.xml"));
    const QStringList infos = messages.texts(RecordingMessageSink::Kind::Info);
    QCOMPARE(infos.size(), 1);
    QVERIFY2(infos.first().startsWith(QStringLiteral("QSettings error raised, with message : ")),
             qPrintable(infos.first()));
    QCOMPARE(settings.read(QStringLiteral("VON")), QStringLiteral("-1"));
}

// With nothing stored, the defaults apply: service command "SERVICE417", an unlock command of 11
// characters and a clear command of 10. A stored code replaces its default only when it is valid:
// "123" is taken, while the 5-digit unlock code and the clear code with a letter are refused field
// by field.
void TestSettings::instrumentCodes()
{
    QTemporaryDir dir;
    RecordingMessageSink messages;
    UserSettings settings(messages, UserSettings::iniFolder(dir.path()));
    const InstrumentCodes defaults = InstrumentCodes::fromSettings(settings);
    QCOMPARE(defaults.serviceCommand(), QStringLiteral("SERVICE417"));
    QCOMPARE(defaults.unlockCommand().size(), 11);
    QCOMPARE(defaults.clearMemoryCommand().size(), 10);

    settings.write(QString::fromUtf16(kSettingServiceCode), QStringLiteral("123"));
    settings.write(QString::fromUtf16(kSettingUnlockCode), QStringLiteral("12345")); // too short
    settings.write(QString::fromUtf16(kSettingClearCode),
                   QStringLiteral("98765432x")); // not digits
    const InstrumentCodes codes = InstrumentCodes::fromSettings(settings);
    QCOMPARE(codes.serviceCommand(), QStringLiteral("SERVICE123"));
    QCOMPARE(codes.unlockCode, defaults.unlockCode);
    QCOMPARE(codes.clearCode, defaults.clearCode);
}

void TestSettings::consoleSinkPrintsOneLinePerBox()
{
    QString out;
    QTextStream stream(&out);
    // The console sink writes each box as one line starting with Fehler, Hinweis or Frage. The CR
    // in a question becomes a blank, and this sink answers the question no, writing "-> Nein"
    // after it.
    ConsoleMessageSink sink(false);
    sink.setStream(&stream);
    sink.ShowError(QStringLiteral("1. 2.  Kommunikationsfehler 2 mit dem Messgerät!"));
    sink.ShowInfo(QStringLiteral("Keine Antwort vom Messgerät"));
    QVERIFY(!sink.Question(QStringLiteral("Senden?\rACHTUNG")));
    QCOMPARE(out, QStringLiteral("Fehler: 1. 2.  Kommunikationsfehler 2 mit dem Messgerät!\n"
                                 "Hinweis: Keine Antwort vom Messgerät\n"
                                 "Frage: Senden? ACHTUNG -> Nein\n"));
}

// Queued answers are used first, in order; once the queue is empty the default answer applies,
// which is yes until setDefaultAnswer changes it. Every question text is recorded, whatever the
// answer.
void TestSettings::recordingSinkAnswersFromQueue()
{
    RecordingMessageSink sink;
    sink.queueAnswer(false);
    QVERIFY(!sink.Question(QStringLiteral("a")));
    QVERIFY(sink.Question(QStringLiteral("b")));
    sink.setDefaultAnswer(false);
    QVERIFY(!sink.Question(QStringLiteral("c")));
    QCOMPARE(sink.texts(RecordingMessageSink::Kind::Question),
             QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

FLUXPORT_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
