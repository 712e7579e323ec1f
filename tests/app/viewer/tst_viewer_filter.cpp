// The filter box above the viewer's tree: typing narrows the tree to the
// customers, fireplaces and measurements the words match, and clearing it
// brings everything back.

#include "ViewerTestData.h"
#include "app/viewer/TreeFilter.h"
#include "app/viewer/ViewerWindow.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace fluxport::app;
using namespace fluxport::app::test;

namespace {

// The visible items, indented two spaces a level.
void collect(const QTreeWidgetItem* item, int depth, QStringList& out)
{
    // A hidden item ends the walk for its whole branch, so its children are not listed even if
    // they are not hidden themselves.
    if (item->isHidden())
        return;
    // Two spaces per level lines up with the leading spaces in the expected strings below: a
    // measurement at depth 2 gets four.
    out.append(QString(depth * 2, u' ') + item->text(0));
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), depth + 1, out);
}

QStringList visibleItems(const QTreeWidget& tree)
{
    QStringList out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        collect(tree.topLevelItem(i), 0, out);
    return out;
}

const QString huber = QStringLiteral("Kunde 2001 \u2013 Huber");
const QString berg = QStringLiteral("Kunde 2002 \u2013 Berg");
const QString ohne = QStringLiteral("ohne Kunde");
const QString keller = QStringLiteral("  Feuerst\u00e4tte 01 \u2013 Keller");
const QString dach = QStringLiteral("  Feuerst\u00e4tte 02 \u2013 Dachboden");
const QString fs1 = QStringLiteral("  Feuerst\u00e4tte 1");
const QString abgas = QStringLiteral("    Abgasmessung 01.03.2024 09:15:00");
const QString check = QStringLiteral("    Heizungscheck 04.03.2024 13:00:00");
const QString pa4 = QStringLiteral("    4-Pa-Pr\u00fcfung 06.03.2024 09:00:00");
const QString sicht = QStringLiteral("    Sichtpr\u00fcfung 05.03.2024 08:20:00");
const QString fest = QStringLiteral("    Feststoffmessung 02.03.2024 11:00:00");
const QString abgas2 = QStringLiteral("    Abgasmessung 03.03.2024 12:30:00");

} // namespace

class TestViewerFilter : public QObject
{
    Q_OBJECT

private slots:
    void typingNarrowsTheTree_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // The whole tree of fetch_small.xml in display order, twelve items; Berg has no
        // fireplaces, and the items without a customer sit under "ohne Kunde".
        const QStringList all{huber, keller, abgas, check, pa4,  dach,
                              sicht, berg,   ohne,  fs1,   fest, abgas2};
        QTest::newRow("nothing") << QString() << all;
        QTest::newRow("white space only") << QStringLiteral("   ") << all;
        // A matching customer keeps all its fireplaces and measurements visible, not just itself.
        QTest::newRow("name, any case")
            << QStringLiteral("hUBer")
            << QStringList{huber, keller, abgas, check, pa4, dach, sicht};
        QTest::newRow("part of a name")
            << QStringLiteral("er")
            << QStringList{huber, keller, abgas, check, pa4, dach, sicht, berg};
        QTest::newRow("start of a customer number")
            << QStringLiteral("200")
            << QStringList{huber, keller, abgas, check, pa4, dach, sicht, berg};
        // Customer numbers match from their start: "200" and "2002" match, "02x" matches nothing.
        QTest::newRow("customer number") << QStringLiteral("2002") << QStringList{berg};
        QTest::newRow("end of a customer number") << QStringLiteral("02x") << QStringList{};
        QTest::newRow("fireplace, leading zeros ignored")
            << QStringLiteral("1")
            << QStringList{huber, keller, abgas, check, pa4, ohne, fs1, fest, abgas2};
        QTest::newRow("customer and fireplace")
            << QStringLiteral("huber 02") << QStringList{huber, dach, sicht};
        QTest::newRow("German date")
            << QStringLiteral("05.03.2024") << QStringList{huber, dach, sicht};
        // An ISO date typed in finds the measurement shown in German form as 02.03.2024.
        QTest::newRow("ISO date") << QStringLiteral("2024-03-02") << QStringList{ohne, fs1, fest};
        QTest::newRow("part of a date")
            << QStringLiteral("03.03.") << QStringList{ohne, fs1, abgas2};
        QTest::newRow("year") << QStringLiteral("2024")
                              << all.mid(0, 7) + QStringList{ohne, fs1, fest, abgas2};
        QTest::newRow("date and customer")
            << QStringLiteral("01.03. huber") << QStringList{huber, keller, abgas};
        QTest::newRow("date of another customer")
            << QStringLiteral("02.03. huber") << QStringList{};
        QTest::newRow("no match") << QStringLiteral("Niemand") << QStringList{};
    }

    void typingNarrowsTheTree()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        ViewerWindow w;
        QVERIFY(w.openFile(viewerData("fetch_small.xml")));
        w.show();
        auto* box = w.findChild<QLineEdit*>(QStringLiteral("treeFilter"));
        auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("measurementTree"));
        QVERIFY(box && tree);
        QVERIFY(box->isVisible());
        // keyClicks types one character at a time, so the filter runs after every keystroke, not
        // only at the end.
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), typed);
        QCOMPARE(visibleItems(*tree), shown);

        box->clear();
        // Clearing the box brings back all twelve items.
        QCOMPARE(visibleItems(*tree).size(), 12);
    }

    // Every keystroke filters: the tree follows the box letter by letter,
    // also back when a letter is taken away.
    void filtersWhileTyping()
    {
        ViewerWindow w;
        QVERIFY(w.openFile(viewerData("fetch_small.xml")));
        w.show();
        auto* box = w.findChild<QLineEdit*>(QStringLiteral("treeFilter"));
        auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("measurementTree"));
        QTest::keyClicks(box, QStringLiteral("B"));
        QCOMPARE(visibleItems(*tree),
                 (QStringList{huber, keller, abgas, check, pa4, dach, sicht, berg}));
        QTest::keyClicks(box, QStringLiteral("er"));
        QCOMPARE(visibleItems(*tree).size(), 8); // "Huber" holds "Ber" too
        QTest::keyClicks(box, QStringLiteral("g"));
        QCOMPARE(visibleItems(*tree), (QStringList{berg}));
        // Removing the last letter leaves "Ber", which shows the same eight items as before.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(visibleItems(*tree).size(), 8);
    }

    // The filter stays when another document is opened, and applies to it.
    void filterAppliesToTheNextDocument()
    {
        ViewerWindow w;
        QVERIFY(w.openFile(viewerData("fetch_small.xml")));
        auto* box = w.findChild<QLineEdit*>(QStringLiteral("treeFilter"));
        auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("measurementTree"));
        box->setText(QStringLiteral("2002"));
        // Opening again rebuilds the tree while the box keeps its text, and the new tree is
        // filtered at once.
        QVERIFY(w.openFile(viewerData("fetch_small.xml")));
        QCOMPARE(visibleItems(*tree), (QStringList{berg}));
    }

    void refsOutsideTheDocumentMatchNothing()
    {
        FetchDocument doc;
        doc.customers.append(FetchCustomer{});
        // A reference is customer, fireplace and measurement index, with -1 meaning none; an empty
        // filter matches any existing customer.
        QVERIFY(treeFilterMatches(doc, {0, -1, -1}, QString()));
        QVERIFY(!treeFilterMatches(doc, {1, -1, -1}, QString()));
        QVERIFY(!treeFilterMatches(doc, {-1, -1, -1}, QString()));
        QVERIFY(!treeFilterMatches(doc, {0, 0, -1}, QString()));
        // A measurement index without a fireplace, or any index past the document's lists, matches
        // nothing.
        QVERIFY(!treeFilterMatches(doc, {0, -1, 0}, QString()));
    }
};

// The GUI variant of the test main is used because these tests create and show viewer windows.
FLUXPORT_GUI_TEST_MAIN(TestViewerFilter)
#include "tst_viewer_filter.moc"
