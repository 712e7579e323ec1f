/*
 * Shows a fetch document read from a file, or only the reason it could not be read. openFile reads
 * into m_doc and then either showMessage empties the document, the tree and the buttons and shows
 * just the text, or showDocument fills the instrument summary and the tree. The tree's current
 * item drives showSelection, which picks what the detail pane shows and enables print and PDF only
 * while a measurement is selected. Print and PDF both pass m_doc and the selected reference to the
 * protocol functions.
 */
#include "app/viewer/ViewerWindow.h"

#include "app/viewer/DetailPane.h"
#include "app/viewer/DisplayFormat.h"
#include "app/viewer/FetchDocumentReader.h"
#include "app/viewer/InstrumentSummary.h"
#include "app/viewer/MeasurementTree.h"
#include "app/viewer/PlainLabel.h"
#include "app/viewer/ProtocolPrinter.h"
#include "app/viewer/TreeFilter.h"
#include "app/viewer/ViewerTexts.h"
#include "zivexport/document/XmlTags.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fluxport::app {

namespace vt = viewertexts;

namespace {

// A bold, dark-red label that starts hidden; it only appears once the window's code shows it, so
// an empty alert never takes space.
QLabel* alertLabel(const QString& objectName)
{
    QLabel* label = plainLabel(QString());
    label->setObjectName(objectName);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::darkRed);
    label->setPalette(p);
    label->hide();
    return label;
}

// Only digits and dashes of a document's date and time go into a file name.
QString fileNamePart(const QString& text)
{
    QString part;
    // Example: "1.2-3" gives "12-3"; every other character is dropped.
    for (QChar c : text) {
        if (c.isDigit() || c == u'-')
            part += c;
    }
    return part;
}

} // namespace

// The widgets made in the initializer list get this window as parent once their layouts are
// installed below.
ViewerWindow::ViewerWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_fileLabel(plainLabel(QString()))
    , m_stateLabel(alertLabel(QStringLiteral("stateLabel")))
    , m_messageLabel(alertLabel(QStringLiteral("messageLabel")))
    , m_instrument(new InstrumentSummary)
    , m_splitter(new QSplitter(Qt::Horizontal))
    , m_filter(new QLineEdit)
    , m_tree(new QTreeWidget)
    , m_detail(new DetailPane)
    , m_print(new QPushButton(vt::printButton))
    , m_pdf(new QPushButton(vt::pdfButton))
{
    setWindowTitle(vt::windowTitle);
    resize(1000, 720);
    m_fileLabel->setObjectName(QStringLiteral("fileLabel"));

    m_tree->setObjectName(QStringLiteral("measurementTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // Long titles scroll instead of being cut short.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_detail->setObjectName(QStringLiteral("detailPane"));
    m_splitter->setObjectName(QStringLiteral("contentSplitter"));
    m_filter->setObjectName(QStringLiteral("treeFilter"));
    m_filter->setPlaceholderText(vt::treeFilterHint);
    m_filter->setClearButtonEnabled(true);
    auto* treeSide = new QWidget;
    auto* treeLayout = new QVBoxLayout(treeSide);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(m_filter);
    treeLayout->addWidget(m_tree, 1);
    m_splitter->addWidget(treeSide);
    m_splitter->addWidget(m_detail);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 2);
    // Initial widths only; the stretch factors 1:2 decide how later resizing is shared.
    m_splitter->setSizes({300, 700});

    m_print->setObjectName(QStringLiteral("printButton"));
    m_pdf->setObjectName(QStringLiteral("pdfButton"));
    auto* close = new QPushButton(vt::closeButton);
    close->setObjectName(QStringLiteral("closeButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addWidget(m_pdf);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fileLabel);
    layout->addWidget(m_stateLabel);
    layout->addWidget(m_messageLabel);
    layout->addWidget(m_instrument);
    layout->addWidget(m_splitter, 1);
    layout->addStretch(); // keeps the message on top while the rest is hidden
    layout->addLayout(buttons);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &ViewerWindow::showSelection);
    // The lambda reads m_doc at each keystroke, so it always filters the document currently shown.
    connect(m_filter, &QLineEdit::textChanged, this,
            [this](const QString& text) { filterMeasurementTree(*m_tree, m_doc, text); });
    connect(m_print, &QPushButton::clicked, this, &ViewerWindow::printSelected);
    connect(m_pdf, &QPushButton::clicked, this, &ViewerWindow::saveSelectedAsPdf);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // The window starts with no document, showing only this message.
    showMessage(vt::noFileOpen);
}

bool ViewerWindow::openFile(const QString& fileName)
{
    // Set before reading, so the caption and suggestedPdfName also use the name of a file that
    // failed to read.
    m_fileName = fileName;
    m_fileLabel->setText(vt::fileCaption + QStringLiteral(": ") +
                         QDir::toNativeSeparators(fileName));
    QString error;
    // On failure showMessage replaces m_doc with an empty document, dropping anything the reader
    // left in it.
    if (!readFetchDocument(fileName, m_doc, error)) {
        showMessage(error);
        return false;
    }
    // message() is empty exactly while a document is shown.
    m_message.clear();
    showDocument();
    return true;
}

void ViewerWindow::showMessage(const QString& message)
{
    // The document is reset before the tree is cleared, so a selection change raised by clear()
    // finds nothing to show.
    m_doc = FetchDocument();
    m_message = message;
    m_tree->clear();
    m_messageLabel->setText(message);
    m_messageLabel->show();
    m_stateLabel->hide();
    m_instrument->hide();
    m_splitter->hide();
    // Disabled directly, since no selection is left that would do it.
    m_print->setEnabled(false);
    m_pdf->setEnabled(false);
}

void ViewerWindow::showDocument()
{
    m_messageLabel->hide();
    m_stateLabel->setVisible(m_doc.isError());
    if (m_doc.isError())
        m_stateLabel->setText(vt::fetchFailed(m_doc.errorText));
    m_instrument->showDocument(m_doc);
    m_instrument->show();
    m_splitter->show();
    fillMeasurementTree(*m_tree, m_doc);
    // Refilling the tree drops the filter's effect, so a non-empty filter text is applied again.
    if (!m_filter->text().isEmpty())
        filterMeasurementTree(*m_tree, m_doc, m_filter->text());
    // Clearing the current item emits no signal when none was current, so showSelection is called
    // directly to refresh the pane and buttons.
    m_tree->setCurrentItem(nullptr);
    showSelection();
}

bool ViewerWindow::select(const FetchNodeRef& ref)
{
    // Success changes the current item, and the currentItemChanged connection then updates the
    // pane and buttons.
    QTreeWidgetItem* item = treeItemFor(*m_tree, ref);
    if (!item)
        return false;
    m_tree->setCurrentItem(item);
    return true;
}

FetchNodeRef ViewerWindow::selected() const
{
    return nodeRefOf(m_tree->currentItem());
}

void ViewerWindow::showSelection()
{
    const FetchNodeRef ref = selected();
    // The most specific level wins. A fireplace is shown only when the reference names no
    // measurement (measurement < 0), and a customer only when it names no fireplace. So a
    // reference with fireplace 1 and measurement -1 shows that fireplace.
    const FetchMeasurement* m = measurementAt(m_doc, ref);
    m_print->setEnabled(m != nullptr);
    m_pdf->setEnabled(m != nullptr);
    if (m) {
        m_detail->showMeasurement(*m);
    } else if (const FetchFireplace* f = fireplaceAt(m_doc, ref); f && ref.measurement < 0) {
        m_detail->showFireplace(*f);
    } else if (const FetchCustomer* c = customerAt(m_doc, ref); c && ref.fireplace < 0) {
        m_detail->showCustomer(*c);
    } else if (m_doc.rootName == zivexport::XML_INSTR_INFO) {
        m_detail->showHint(vt::instrumentInfoOnly);
    } else {
        m_detail->showHint(m_doc.customers.isEmpty() ? vt::noCustomers : vt::selectHint);
    }
}

bool ViewerWindow::saveSelectedProtocolPdf(const QString& pdfFile, QString& error) const
{
    return saveProtocolPdf(m_doc, selected(), pdfFile, error);
}

QString ViewerWindow::suggestedPdfName() const
{
    // Prefix, then "_" and the digits of date and time when each is non-empty. A time "10:15:30"
    // adds "_101530", and the result lies in the folder of the opened file.
    QString name = vt::pdfNamePrefix;
    if (const FetchMeasurement* m = measurementAt(m_doc, selected())) {
        for (const QString& part : {fileNamePart(m->date), fileNamePart(m->time)}) {
            if (!part.isEmpty())
                name += u'_' + part;
        }
    }
    return QFileInfo(m_fileName).absoluteDir().filePath(name + QStringLiteral(".pdf"));
}

void ViewerWindow::saveSelectedAsPdf()
{
    // The slot is public and can be called with the button disabled, so it checks the selection
    // itself.
    if (!measurementAt(m_doc, selected()))
        return;
    const QString file =
        QFileDialog::getSaveFileName(this, vt::pdfButton, suggestedPdfName(), vt::pdfFilter);
    // Empty means the dialog was cancelled.
    if (file.isEmpty())
        return;
    QString error;
    if (!saveSelectedProtocolPdf(file, error))
        QMessageBox::warning(this, vt::windowTitle, error);
}

void ViewerWindow::printSelected()
{
    if (!measurementAt(m_doc, selected()))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(vt::protocolTitle);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printProtocol(m_doc, selected(), printer))
        QMessageBox::warning(this, vt::windowTitle, vt::printFailed);
}

} // namespace fluxport::app
