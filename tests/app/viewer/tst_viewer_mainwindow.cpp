// "Messdaten anzeigen" in the main window: where it stands, when it can be
// pressed, and the viewer it opens, also on what a fetch by button wrote.

// GCC 12 sees the rig's scripted picker answers as maybe uninitialized when
// it inlines them here; they are not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "WindowRig.h"
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "app/viewer/FetchDocument.h"
#include "app/viewer/ViewerWindow.h"
#include "support/TestMain.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace fluxport;
using namespace fluxport::app;
using namespace fluxport::app::testing;

namespace {

// Gives a control's rectangle in the window's own coordinates, so controls nested in panels
// compare against fixed pixel rectangles just like direct children.
QRect placeOf(QWidget& window, const char* name)
{
    QWidget* c = control<QWidget>(window, name);
    return QRect(c->mapTo(&window, QPoint(0, 0)), c->size());
}

// A sample fetch from the viewer test data folder, with its path fixed at build time. Tests store
// it as the fetch file setting or type it into the field.
const QString smallFetch = QStringLiteral(FLUXPORT_VIEWER_TEST_DATA "/fetch_small.xml");

} // namespace

class TestViewerMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void buttonLeftOfSchliessen()
    {
        WindowRig rig;
        auto w = rig.open();
        w->show();
        // Geometry is read only after the window is exposed, once its layout has settled.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* button = control<QPushButton>(*w, "BtnMessdatenAnzeigen");
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Messdaten anzeigen"));
        QVERIFY(button->isVisible());
        // The button spans x 208 to 344, 8 pixels left of Schliessen at 352, on the same row with
        // the same height.
        QCOMPARE(placeOf(*w, "BtnMessdatenAnzeigen"), QRect(208, 480, 136, 22));
        // The rest of the window keeps its places.
        QCOMPARE(w->size(), QSize(466, 518));
        QCOMPARE(placeOf(*w, "Schliessen"), QRect(352, 480, 88, 22));
        QCOMPARE(placeOf(*w, "Panel3"), QRect(24, 384, 417, 73));
        // No visible control of the window overlaps it.
        const QRect mine = placeOf(*w, "BtnMessdatenAnzeigen");
        // Only direct children are compared, because they share the window's coordinate system
        // with the button's rectangle. Controls nested deeper lie inside their parent.
        for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (c == button || !c->isVisible())
                continue;
            // The object name in the failure message tells which control overlaps.
            QVERIFY2(!c->geometry().intersects(mine), qPrintable(c->objectName()));
        }
    }

    void enabledWhileTheFetchFileExists()
    {
        WindowRig rig;
        auto w = rig.open();
        auto* button = control<QPushButton>(*w, "BtnMessdatenAnzeigen");
        auto* edit = control<QLineEdit>(*w, "edtDateivonMessgeraet");
        // A first run: the fetch file reads "-1".
        QCOMPARE(edit->text(), QStringLiteral("-1"));
        // "-1" names no file, so the button starts disabled.
        QVERIFY(!button->isEnabled());
        // The enabled state follows the field's text at once: an existing file enables the button,
        // while a missing name or a folder disables it.
        edit->setText(smallFetch);
        QVERIFY(button->isEnabled());
        edit->setText(rig.path(QStringLiteral("fehlt.xml")));
        QVERIFY(!button->isEnabled());
        edit->setText(rig.dir.path()); // a folder is no file
        QVERIFY(!button->isEnabled());
    }

    void enabledAtStartWhenTheSettingNamesAFile()
    {
        WindowRig rig;
        // "VON" holds the fetch file path and is read when the window opens. Here it names an
        // existing file, so the button is enabled from the start.
        rig.store(QStringLiteral("VON"), smallFetch);
        auto w = rig.open();
        QVERIFY(control<QPushButton>(*w, "BtnMessdatenAnzeigen")->isEnabled());
    }

    void opensOneViewerOfTheFetchFile()
    {
        WindowRig rig;
        rig.store(QStringLiteral("VON"), smallFetch);
        auto w = rig.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::mouseClick(control<QPushButton>(*w, "BtnMessdatenAnzeigen"), Qt::LeftButton);
        // The viewer is created as a child of the main window, so findChildren counts how many
        // viewers the presses made.
        QList<ViewerWindow*> viewers = w->findChildren<ViewerWindow*>();
        QCOMPARE(viewers.size(), 1);
        // QPointer becomes null when the viewer is deleted, which lets the test wait for the close
        // to destroy it.
        QPointer<ViewerWindow> viewer = viewers.first();
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->isWindow());
        // The viewer reads the path from the setting; the small sample holds 3 customers.
        QCOMPARE(viewer->fileName(), smallFetch);
        QCOMPARE(viewer->document().customers.size(), 3);

        // A second press shows the same window again, read anew.
        QTest::mouseClick(control<QPushButton>(*w, "BtnMessdatenAnzeigen"), Qt::LeftButton);
        QCOMPARE(w->findChildren<ViewerWindow*>().size(), 1);
        // The very same object is reused, not a second one created and the first hidden.
        QCOMPARE(w->findChildren<ViewerWindow*>().first(), viewer.data());

        viewer->close();
        // Closing must delete the viewer, not just hide it. QTRY keeps processing events for up to
        // 10 s, so a deletion scheduled after the close can run.
        QTRY_VERIFY_WITH_TIMEOUT(viewer.isNull(), 10000);
        // Closing the viewer leaves the main window open.
        QVERIFY(w->isVisible());
        QTest::mouseClick(control<QPushButton>(*w, "BtnMessdatenAnzeigen"), Qt::LeftButton);
        // Once the old viewer is gone, a press makes exactly one new one.
        QCOMPARE(w->findChildren<ViewerWindow*>().size(), 1);
    }

    void showsWhatTheFetchByButtonWrote()
    {
        WindowRig rig;
        rig.plugInstrument();
        const QString fetch = rig.path(QStringLiteral("fetch.xml"));
        // The fetch file setting names a file that does not exist yet, so the button starts
        // disabled.
        rig.store(QStringLiteral("VON"), fetch);
        auto w = rig.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* button = control<QPushButton>(*w, "BtnMessdatenAnzeigen");
        QVERIFY(!button->isEnabled());

        // The fetch writes the fetch file, and the button enables without the field being edited.
        // Its state therefore follows the file on disk.
        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);
        QVERIFY(QFile::exists(fetch));
        QVERIFY(button->isEnabled());

        QTest::mouseClick(button, Qt::LeftButton);
        ViewerWindow* viewer = w->findChild<ViewerWindow*>();
        QVERIFY(viewer);
        // message carries any reading error and is printed on failure.
        QVERIFY2(viewer->message().isEmpty(), qPrintable(viewer->message()));
        const auto* tree = viewer->findChild<QTreeWidget*>(QStringLiteral("measurementTree"));
        QVERIFY(tree->topLevelItemCount() > 1);
        // The first top-level item shows the customer number and name as written in the fetch. The
        // last item gathers what has no customer number under "ohne Kunde".
        QCOMPARE(tree->topLevelItem(0)->text(0),
                 QStringLiteral("Kunde 10001 \u2013 M\u00fcller & S\u00f6hne GmbH"));
        QCOMPARE(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0),
                 QStringLiteral("ohne Kunde"));
    }
};

FLUXPORT_GUI_TEST_MAIN(TestViewerMainWindow)
#include "tst_viewer_mainwindow.moc"
