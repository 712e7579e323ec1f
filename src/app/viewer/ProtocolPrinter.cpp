/*
 * Prints a protocol by laying out its QTextDocument in screen units on a page shrunk by the
 * printer-to-screen resolution ratio. It then paints each page band scaled back up to printer
 * resolution. saveProtocolPdf configures an A4 PDF printer and hands it to printProtocol.
 */
#include "app/viewer/ProtocolPrinter.h"

#include "app/viewer/ProtocolDocument.h"
#include "app/viewer/ViewerTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include <cmath>

namespace fluxport::app {

namespace {

// The document is laid out in screen units; painting scales it to the
// printer's resolution.
double documentDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 96 is used when no screen is available.
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

bool printProtocol(const FetchDocument& doc, const FetchNodeRef& ref, QPrinter& printer)
{
    const std::unique_ptr<QTextDocument> text = makeProtocolDocument(doc, ref);
    if (!text)
        return false;

    QPainter painter;
    if (!painter.begin(&printer))
        return false;

    // A 1200 dpi printer and a 96 dpi screen give a scale of 12.5.
    const double scale = printer.resolution() / documentDpi();
    const QRectF body = printer.pageLayout().paintRectPixels(printer.resolution());
    // The printable area is divided by the scale, so the document's page is that area in document
    // units.
    const QSizeF page(body.width() / scale, body.height() / scale);
    text->setPageSize(page);

    const int pages = text->pageCount();
    for (int i = 0; i < pages; ++i) {
        // painter.begin already opened the first page, so a new page is requested only from the
        // second page on.
        if (i > 0 && !printer.newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        // Shifting up by i page heights and clipping to that band draws only page i's part of the
        // continuous layout.
        painter.translate(0, -i * page.height());
        const QRectF clip(0, i * page.height(), page.width(), page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        text->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    // The result of end() is returned because it reports whether the output, such as the PDF file,
    // was completed.
    return painter.end();
}

bool saveProtocolPdf(const FetchDocument& doc, const FetchNodeRef& ref, const QString& pdfFile,
                     QString& error)
{
    if (!measurementAt(doc, ref)) {
        error = viewertexts::noMeasurementSelected;
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Margins are 20 mm on the left and 15 mm on the other sides.
    printer.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(viewertexts::protocolTitle);
    if (!printProtocol(doc, ref, printer)) {
        error = viewertexts::pdfNotWritten(pdfFile);
        return false;
    }
    return true;
}

} // namespace fluxport::app
