// The viewer on a document the fetch wrote from the simulated instrument's
// default profile: ours as it really comes out, not as written by hand.

#include "acquisition/FetchSequence.h"
#include "acquisition/XzivState.h"
#include "acquisition/store/ScratchTables.h"
#include "app/viewer/DisplayFormat.h"
#include "app/viewer/ProtocolPrinter.h"
#include "app/viewer/ViewerWindow.h"
#include "common/DiagnosticLog.h"
#include "common/InstrumentCodes.h"
#include "common/MessageSink.h"
#include "common/StatusSink.h"
#include "link/InstrumentLink.h"
#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/SimulatorDevice.h"
#include "support/TestMain.h"
#include "zivexport/CustomerExport.h"
#include "zivexport/document/XmlToolkit.h"
#include "zivexport/document/ZivBuilder.h"
#include "zivimport/reader/ZivReader.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace fluxport;
using namespace fluxport::app;

class TestViewerSimulated : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_file;

    // Where the first pressure test with `count` readings stands.
    static FetchNodeRef pressureTest(const FetchDocument& doc, qsizetype count)
    {
        for (int c = 0; c < doc.customers.size(); ++c) {
            const auto& fireplaces = doc.customers[c].fireplaces;
            for (int f = 0; f < fireplaces.size(); ++f) {
                for (int m = 0; m < fireplaces[f].measurements.size(); ++m) {
                    const FetchMeasurement& x = fireplaces[f].measurements[m];
                    if (x.kind == MeasurementKind::FourPa && x.readings.size() == count)
                        return {c, f, m};
                }
            }
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("messdaten.xml"));

        // The fetch wired as the application wires it, the simulated
        // instrument behind the link.
        common::RecordingMessageSink messages;
        common::DiagnosticLog log;
        common::NullStatusSink status;
        link::InstrumentLink link{messages, log};
        sim::Instrument instrument(sim::defaultProfile());
        QVERIFY(instrument.profileErrors().isEmpty());
        link.setDeviceFactory(
            [&](const QString&) { return std::make_unique<sim::SimulatorDevice>(instrument); });
        link.setPortOverride(link::PortOverride{QStringLiteral("sim"), link::Protocol::nx41});
        acquisition::store::ScratchTables tables;
        tables.FormCreate(m_dir.filePath(QStringLiteral("store")));
        tables.xziv_cleardb();
        acquisition::XzivState state;
        zivexport::XmlToolkit toolkit{messages};
        zivexport::ZivBuilder builder{toolkit, [] { return QStringLiteral("guid-1"); }};
        zivimport::ZivReader reader{messages};
        zivexport::CustomerExport exporter(tables, state, builder);
        const common::InstrumentCodes codes = common::InstrumentCodes::defaults();
        acquisition::FetchSequence fetch(link, tables, state, builder, reader, exporter, status,
                                         log, codes);
        QString error;
        QVERIFY2(fetch.xziv_make(m_dir.path(), {}, error, false), qPrintable(error));
        QVERIFY(builder.ziv_write(m_file, true, {}));
    }

    void treeOfTheFetchedDocument()
    {
        ViewerWindow w;
        QVERIFY2(w.openFile(m_file), qPrintable(w.message()));
        const FetchDocument& doc = w.document();
        QCOMPARE(doc.transmissionState, QStringLiteral("STATE_OK"));
        QVERIFY(!doc.instrument.numCustomers.isEmpty());
        QCOMPARE(doc.customers.size(), doc.instrument.numCustomers.toInt());

        const auto* tree = w.findChild<QTreeWidget*>(QStringLiteral("measurementTree"));
        QCOMPARE(tree->topLevelItemCount(), doc.customers.size());
        QCOMPARE(tree->topLevelItem(0)->text(0),
                 QStringLiteral("Kunde 10001 \u2013 M\u00fcller & S\u00f6hne GmbH"));
        // The profile has measurements without customer: they come last.
        const QTreeWidgetItem* last = tree->topLevelItem(tree->topLevelItemCount() - 1);
        QCOMPARE(last->text(0), QStringLiteral("ohne Kunde"));
        QCOMPARE(last->childCount(), 1);
        QCOMPARE(last->child(0)->text(0), QStringLiteral("Feuerst\u00e4tte 1"));
        QVERIFY(last->child(0)->childCount() >= 1);
        QVERIFY(last->child(0)->child(0)->text(0).startsWith(QStringLiteral("Abgasmessung ")));
    }

    void pressureTestOfTheFetchedDocument()
    {
        ViewerWindow w;
        QVERIFY(w.openFile(m_file));
        const FetchNodeRef ref = pressureTest(w.document(), 91);
        QVERIFY(measurementAt(w.document(), ref));
        const FetchMeasurement& m = *measurementAt(w.document(), ref);
        QCOMPARE(measurementTitle(m), QStringLiteral("4-Pa-Pr\u00fcfung 10.04.2024 14:00:00"));
        QCOMPARE(m.duration, QStringLiteral("180"));
        QCOMPARE(m.result, QStringLiteral("RES_OK"));
        QCOMPARE(m.readings.mid(0, 4), (QList<double>{-3.8, -4.5, -4.3, -4.1}));
        QCOMPARE(m.readings.last(), -3.8);

        QVERIFY(w.select(ref));
        const auto* view = w.findChild<QChartView*>(QStringLiteral("pressureChart"));
        QVERIFY(view);
        const auto* series = qobject_cast<QLineSeries*>(view->chart()->series().at(0));
        QCOMPARE(series->count(), 91);
        QCOMPARE(series->at(0), QPointF(0, -3.8));
        QCOMPARE(series->at(1), QPointF(2, -4.5));
        QCOMPARE(series->at(90), QPointF(180, -3.8));

        QVERIFY(measurementAt(w.document(), pressureTest(w.document(), 31)));

        const QString pdf = m_dir.filePath(QStringLiteral("druckpruefung.pdf"));
        QString error;
        QVERIFY2(w.saveSelectedProtocolPdf(pdf, error), qPrintable(error));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == "%PDF");
    }
};

FLUXPORT_GUI_TEST_MAIN(TestViewerSimulated)
#include "tst_viewer_simulated.moc"
