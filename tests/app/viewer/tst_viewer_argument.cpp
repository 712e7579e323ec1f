// "--view FILE" on the window program's command line.

#include "app/viewer/ViewArgument.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::app;

// Checks viewFileArgument: a result only when the first argument is "--view" in any letter case,
// holding the next argument or an empty string.
class TestViewerArgument : public QObject
{
    Q_OBJECT

private slots:
    void viewFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("file");
        QTest::newRow("view") << QStringList{QStringLiteral("--view"), QStringLiteral("a b.xml")}
                              << true << "a b.xml";
        QTest::newRow("letter case")
            << QStringList{QStringLiteral("--VIEW"), QStringLiteral("x.xml")} << true << "x.xml";
        // "--view" with nothing after it still asks for the viewer, with an empty file name.
        QTest::newRow("without file") << QStringList{QStringLiteral("--view")} << true << "";
        QTest::newRow("no arguments") << QStringList{} << false << "";
        QTest::newRow("fetch job") << QStringList{QStringLiteral("-R"), QStringLiteral("in.xml"),
                                                  QStringLiteral("out.xml")}
                                   << false << "";
        // "--view" anywhere but first is not recognised, so fetch jobs keep their own arguments.
        QTest::newRow("not first")
            << QStringList{QStringLiteral("-R"), QStringLiteral("--view"), QStringLiteral("x.xml")}
            << false << "";
        QTest::newRow("single dash")
            << QStringList{QStringLiteral("-view"), QStringLiteral("x.xml")} << false << "";
    }

    void viewFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, asked);
        QFETCH(QString, file);
        const std::optional<QString> result = viewFileArgument(arguments);
        QCOMPARE(result.has_value(), asked);
        // The file name is compared only when a view was asked for, since an empty optional has no
        // value to read.
        if (asked)
            QCOMPARE(*result, file);
    }
};

FLUXPORT_TEST_MAIN(TestViewerArgument)
#include "tst_viewer_argument.moc"
