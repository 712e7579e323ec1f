#pragma once
// The window that shows what a fetch brought from the instrument: on top the
// instrument block and the counts (and, for a failed fetch, its error text);
// on the left the tree of customers, fireplaces and measurements; on the
// right the selected item (DetailPane). A measurement's protocol can be
// printed or saved as PDF.
//
// A document that cannot be read is not an error of the program: the window
// then shows why (object name "messageLabel") and nothing else.
//
// Object names for the parts: "fileLabel", "stateLabel", "messageLabel",
// "instrumentBox", "countsLabel", "contentSplitter", "measurementTree",
// "detailPane",
// "printButton", "pdfButton", "closeButton".

#include "app/viewer/FetchDocument.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
QT_END_NAMESPACE

namespace fluxport::app {

class DetailPane;
class InstrumentSummary;

class ViewerWindow : public QWidget
{
    Q_OBJECT

public:
    // With a parent the viewer is still a window of its own (the parent owns
    // it and closes it with itself).
    explicit ViewerWindow(QWidget* parent = nullptr);

    // Reads and shows `fileName`. False when it cannot be shown; message()
    // then says why, in German, and the window shows that text.
    bool openFile(const QString& fileName);

    const QString& fileName() const { return m_fileName; }
    const FetchDocument& document() const { return m_doc; }
    const QString& message() const { return m_message; }

    // Selects the tree item of `ref`; false when there is none.
    bool select(const FetchNodeRef& ref);
    FetchNodeRef selected() const;

    // The protocol of the selected measurement as a PDF file; false with a
    // German `error` when nothing suitable is selected or the file cannot be
    // written. Shows no box.
    bool saveSelectedProtocolPdf(const QString& pdfFile, QString& error) const;

public slots:
    // Asks for the printer (print dialog) and prints the selected
    // measurement's protocol.
    void printSelected();
    // Asks for a file name and saves the selected measurement's protocol.
    void saveSelectedAsPdf();

private:
    void showSelection();
    void showDocument();
    void showMessage(const QString& message);
    QString suggestedPdfName() const;

    QString m_fileName;
    FetchDocument m_doc;
    QString m_message;

    QLabel* m_fileLabel;
    QLabel* m_stateLabel;
    QLabel* m_messageLabel;
    InstrumentSummary* m_instrument;
    QSplitter* m_splitter;
    QLineEdit* m_filter;
    QTreeWidget* m_tree;
    DetailPane* m_detail;
    QPushButton* m_print;
    QPushButton* m_pdf;
};

} // namespace fluxport::app
