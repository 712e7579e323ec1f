// The printed protocol of a measurement: its content, the pressure curve in
// it, and the PDF file.

#include "ViewerTestData.h"
#include "app/viewer/FetchDocumentReader.h"
#include "app/viewer/ProtocolDocument.h"
#include "app/viewer/ProtocolPrinter.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

using namespace fluxport::app;
using namespace fluxport::app::test;

// Registers FetchNodeRef so it can serve as a data column in pdfOfEveryKind_data.
Q_DECLARE_METATYPE(fluxport::app::FetchNodeRef)

class TestViewerProtocol : public QObject
{
    Q_OBJECT

private:
    // Read once in initTestCase and shared by every slot; the PDFs are written into m_dir.
    FetchDocument m_doc;
    QTemporaryDir m_dir;

    static FetchDocument read(const QString& file)
    {
        FetchDocument doc;
        QString error;
        // Ends the run with the reader's message, which names the file.
        if (!readFetchDocument(file, doc, error))
            qFatal("%s", qPrintable(error));
        return doc;
    }

    // Images placed in `text`, by resource name.
    static QStringList imagesOf(const QTextDocument& text)
    {
        // Walks every block and fragment, and each fragment with an image format adds its resource
        // name. An image placed twice is therefore counted twice.
        QStringList names;
        for (QTextBlock b = text.begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (f.isImageFormat())
                    names.append(f.toImageFormat().name());
            }
        }
        return names;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_doc = read(viewerData("fetch_small.xml"));
    }

    void flueGasProtocolContent()
    {
        // The HTML uses German number form and readable labels: 123.4 becomes "123,4", AVG_30
        // becomes "30-s-Mittelwert" and UNIT_DEG_C becomes "°C".
        const QString html = protocolHtml(m_doc, kFlueGas);
        QVERIFY(!html.isEmpty());
        for (const QString& expected :
             {QStringLiteral("Messprotokoll"), QStringLiteral("Abgasmessung"),
              QStringLiteral("01.03.2024"), QStringLiteral("09:15:00"),
              QStringLiteral("Kunde 2001"), QStringLiteral("Huber"),
              QStringLiteral("Feuerst\u00e4tte 01 \u2013 Keller"),
              QStringLiteral("Erdgas, Erdgas E"), QStringLiteral("Corvana NX43"),
              QStringLiteral("Seriennummer: 12345"), QStringLiteral("ZIV-Kennung: ZIV0815"),
              QStringLiteral("1 \u2013 Anna Schmidt"), QStringLiteral("Abgastemperatur"),
              QStringLiteral("123,4"), QStringLiteral("30-s-Mittelwert"),
              QStringLiteral("\u00b0C")})
            QVERIFY2(html.contains(expected), qPrintable(expected));
        // A flue gas protocol carries no image; only the pressure test gets a curve.
        QVERIFY(!html.contains(QStringLiteral("<img")));
    }

    void protocolOfMeasurementWithoutCustomer()
    {
        const QString html = protocolHtml(m_doc, kCoWithoutCustomer);
        QVERIFY(html.contains(QStringLiteral("ohne Kunde")));
        QVERIFY(html.contains(QStringLiteral("Sauerstoff (CO-Messung)")));
        // Decimal comma again, here for the oxygen value of the measurement without a customer.
        QVERIFY(html.contains(QStringLiteral("20,1")));
        // The measurement names no instrument: the block's identifier stands in.
        QVERIFY(html.contains(QStringLiteral("ZIV-Kennung: ZIV0815")));
    }

    void visualInspectionProtocol()
    {
        const QString html = protocolHtml(m_doc, kVisualInspection);
        QVERIFY(html.contains(QStringLiteral("Sichtpr\u00fcfung")));
        QVERIFY(html.contains(QStringLiteral("nicht in Ordnung")));
        // The line feed in the remarks becomes <br> in the HTML.
        QVERIFY(html.contains(QStringLiteral("Ru\u00df am Rohr<br>T\u00fcr undicht")));
    }

    void documentTextIsEscaped()
    {
        const FetchDocument other = read(viewerData("fetch_other_writer.xml"));
        // {0, 0, 0} is the first measurement of the first fireplace of the first customer in the
        // other writer's document.
        const QString html = protocolHtml(other, {0, 0, 0});
        QVERIFY(html.contains(
            QStringLiteral("&lt;img src=&quot;secret.txt&quot;&gt;\u00d6zt\u00fcrk")));
        QVERIFY(!html.contains(QStringLiteral("<img src=\"secret.txt\"")));
        const std::unique_ptr<QTextDocument> text = makeProtocolDocument(other, {0, 0, 0});
        QVERIFY(text);
        // The text document shows the markup as literal text and places no image from it.
        QVERIFY(imagesOf(*text).isEmpty());
        QVERIFY(text->toPlainText().contains(QStringLiteral("<img src=\"secret.txt\">")));
    }

    void pressureTestProtocolCarriesTheCurve()
    {
        // Without a curve name protocolHtml places no image; with "curve" it refers to that name
        // as the img source.
        QVERIFY(protocolHtml(m_doc, kPressureTest).indexOf(QStringLiteral("<img")) < 0);
        const QString html = protocolHtml(m_doc, kPressureTest, QStringLiteral("curve"));
        QVERIFY(html.contains(QStringLiteral("<img src=\"curve\"")));
        QVERIFY(html.contains(QStringLiteral("180 s")));
        QVERIFY(html.contains(QStringLiteral("in Ordnung")));

        // makeProtocolDocument draws the curve itself and registers it as an image resource, which
        // is then loaded back by its name.
        const std::unique_ptr<QTextDocument> text = makeProtocolDocument(m_doc, kPressureTest);
        QVERIFY(text);
        const QStringList images = imagesOf(*text);
        QCOMPARE(images.size(), 1);
        const QImage curve =
            text->resource(QTextDocument::ImageResource, QUrl(images.at(0))).value<QImage>();
        QVERIFY(!curve.isNull());
        // Something was drawn: axes, labels and the line are not white.
        int inked = 0;
        // Samples every fourth pixel in both directions. More than 500 non-white samples shows
        // something was drawn, while a blank white image gives 0.
        for (int y = 0; y < curve.height(); y += 4) {
            for (int x = 0; x < curve.width(); x += 4)
                inked += curve.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
        QVERIFY2(inked > 500, qPrintable(QString::number(inked)));
    }

    void noProtocolForOtherItems()
    {
        // A customer, a fireplace or an out-of-range measurement gives empty HTML, no text
        // document, and for the PDF an error with no file written.
        QVERIFY(protocolHtml(m_doc, {0, -1, -1}).isEmpty());
        QVERIFY(protocolHtml(m_doc, {0, 0, -1}).isEmpty());
        QVERIFY(protocolHtml(m_doc, {0, 0, 9}).isEmpty());
        QVERIFY(!makeProtocolDocument(m_doc, {1, -1, -1}));
        QString error;
        const QString pdf = m_dir.filePath(QStringLiteral("none.pdf"));
        QVERIFY(!saveProtocolPdf(m_doc, {0, 0, -1}, pdf, error));
        QCOMPARE(error, QStringLiteral("Es ist keine Messung ausgew\u00e4hlt."));
        QVERIFY(!QFile::exists(pdf));
    }

    void pdfOfEveryKind_data()
    {
        QTest::addColumn<FetchNodeRef>("ref");
        QTest::newRow("flue gas") << kFlueGas;
        QTest::newRow("heating check") << kHeatingCheck;
        QTest::newRow("pressure test") << kPressureTest;
        QTest::newRow("visual inspection") << kVisualInspection;
        QTest::newRow("solid fuel, no customer") << kSolidWithoutCustomer;
        QTest::newRow("CO, no customer") << kCoWithoutCustomer;
    }

    void pdfOfEveryKind()
    {
        QFETCH(FetchNodeRef, ref);
        const QString pdf =
            m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".pdf"));
        QString error;
        QVERIFY2(saveProtocolPdf(m_doc, ref, pdf, error), qPrintable(error));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Only the PDF header, a size over 1000 bytes and the end marker are checked, not the
        // content.
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.size() > 1000);
        QVERIFY(bytes.contains("%%EOF"));
    }

    void pdfIntoMissingFolderFails()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("gibt-es-nicht/p.pdf"));
        QString error;
        // Painting on a path that cannot be written makes Qt log this warning; the test declares
        // it as expected.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        QVERIFY(!saveProtocolPdf(m_doc, kFlueGas, pdf, error));
        QCOMPARE(error,
                 QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.").arg(pdf));
        // A failed save leaves no file behind.
        QVERIFY(!QFile::exists(pdf));
    }
};

FLUXPORT_GUI_TEST_MAIN(TestViewerProtocol)
#include "tst_viewer_protocol.moc"
