/*
 * Shows a separate window for searching the fetch archive by customer, fireplace and date range,
 * listing the matches and letting the user open or export the selected one. search() stores the
 * archive's results in m_shown and fills the tree in the same order, so a tree row index is an
 * index into m_shown; selectedFetch() relies on this, and opening and both export paths go through
 * it. The archive is held by reference and must outlive the window.
 */
#include "app/viewer/ArchiveHistory.h"

#include "app/viewer/OpenViewer.h"
#include "app/viewer/ViewerWindow.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fluxport::app {

// Qt::Window makes the widget a top-level window of its own while the parent still owns and
// deletes it.
ArchiveHistory::ArchiveHistory(archive::FetchArchive& archive, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_archive(archive)
{
    setWindowTitle(QStringLiteral("FluxportXML - Archiv der Abrufe"));
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    m_customer = new QLineEdit(this);
    m_customer->setObjectName(QStringLiteral("customerSearch"));
    m_customer->setPlaceholderText(QStringLiteral("Kundennummer oder Name"));
    m_fireplace = new QLineEdit(this);
    m_fireplace->setObjectName(QStringLiteral("fireplaceSearch"));
    m_dateFrom = new QLineEdit(this);
    m_dateFrom->setObjectName(QStringLiteral("dateFrom"));
    m_dateFrom->setPlaceholderText(QStringLiteral("JJJJ-MM-TT"));
    m_dateTo = new QLineEdit(this);
    m_dateTo->setObjectName(QStringLiteral("dateTo"));
    m_dateTo->setPlaceholderText(QStringLiteral("JJJJ-MM-TT"));
    auto* dates = new QHBoxLayout;
    dates->addWidget(m_dateFrom);
    dates->addWidget(new QLabel(QStringLiteral("bis"), this));
    dates->addWidget(m_dateTo);
    form->addRow(QStringLiteral("Kunde:"), m_customer);
    form->addRow(QStringLiteral("Feuerstätte:"), m_fireplace);
    form->addRow(QStringLiteral("Messungen vom:"), dates);
    layout->addLayout(form);
    auto* searchButton = new QPushButton(QStringLiteral("Suchen"), this);
    searchButton->setObjectName(QStringLiteral("searchButton"));
    layout->addWidget(searchButton);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("historyList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Messgerät"),
                             QStringLiteral("Kunden"), QStringLiteral("Messungen"),
                             QStringLiteral("Status")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list, 1);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("historyMessage"));
    layout->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    m_open = new QPushButton(QStringLiteral("Anzeigen"), this);
    m_open->setObjectName(QStringLiteral("openButton"));
    m_export = new QPushButton(QStringLiteral("Exportieren..."), this);
    m_export->setObjectName(QStringLiteral("exportButton"));
    buttons->addWidget(m_open);
    buttons->addWidget(m_export);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Return in any search field runs the same query as the Suchen button.
    for (QLineEdit* edit : {m_customer, m_fireplace, m_dateFrom, m_dateTo})
        connect(edit, &QLineEdit::returnPressed, this, &ArchiveHistory::search);
    connect(searchButton, &QPushButton::clicked, this, &ArchiveHistory::search);
    connect(m_open, &QPushButton::clicked, this, &ArchiveHistory::openSelected);
    connect(m_list, &QTreeWidget::itemActivated, this, &ArchiveHistory::openSelected);
    connect(m_export, &QPushButton::clicked, this, &ArchiveHistory::exportSelectedAsked);
    resize(640, 480);
    // Runs the first search during construction, so the list is filled before the window is shown.
    search();
}

void ArchiveHistory::search()
{
    // The fields are trimmed but not parsed here; how the date text is read is up to the archive's
    // search.
    archive::ArchiveQuery query;
    query.customer = m_customer->text().trimmed();
    query.fireplace = m_fireplace->text().trimmed();
    query.dateFrom = m_dateFrom->text().trimmed();
    query.dateTo = m_dateTo->text().trimmed();
    m_shown = m_archive.search(query);
    // m_shown is replaced before the list is cleared and refilled, which keeps both in the same
    // order.
    m_list->clear();
    for (const archive::ArchivedFetch& f : std::as_const(m_shown)) {
        auto* item = new QTreeWidgetItem(m_list);
        // fetchedAt is shown in local time as day.month.year and hours:minutes:seconds.
        item->setText(0, f.fetchedAt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        // Trimming drops the separating space when the type or the serial number is empty.
        item->setText(1, QString(f.instrumentType + u' ' + f.serialNumber).trimmed());
        item->setText(2, QString::number(f.customers));
        item->setText(3, QString::number(f.measurements));
        // Only the exact state STATE_OK shows OK; any other state shows Fehler with the archive's
        // error text.
        item->setText(4, f.state == u"STATE_OK" ? QStringLiteral("OK")
                                                : QStringLiteral("Fehler: ") + f.errorText);
    }
    m_message->setText(m_shown.isEmpty() ? QStringLiteral("Keine Abrufe gefunden.")
                                         : QStringLiteral("%1 Abrufe").arg(m_shown.size()));
    // Selecting the first match lets Anzeigen and Exportieren work without a click; an empty
    // result leaves no current item.
    if (!m_shown.isEmpty())
        selectRow(0);
}

bool ArchiveHistory::selectRow(int row)
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item)
        return false;
    m_list->setCurrentItem(item);
    return true;
}

std::optional<archive::ArchivedFetch> ArchiveHistory::selectedFetch() const
{
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    // The bounds check against m_shown covers a current row that has no entry there; the fetch is
    // returned by value.
    if (row < 0 || row >= m_shown.size())
        return std::nullopt;
    return m_shown.at(row);
}

void ArchiveHistory::openSelected()
{
    const std::optional<archive::ArchivedFetch> f = selectedFetch();
    if (!f)
        return;
    // Opens the archived copy at the path the archive gives for it, passing m_viewer along.
    const QString file = m_archive.pathOf(*f);
    showFetchInViewer(m_viewer, file, this);
}

// Reports failure through error: a fixed text when nothing is selected, otherwise the archive's
// own error message.
bool ArchiveHistory::exportSelected(const QString& target, QString& error)
{
    const std::optional<archive::ArchivedFetch> f = selectedFetch();
    if (!f) {
        error = QStringLiteral("Kein Abruf ausgewählt.");
        return false;
    }
    if (!m_archive.exportTo(f->id, target)) {
        error = m_archive.error();
        return false;
    }
    return true;
}

void ArchiveHistory::exportSelectedAsked()
{
    // Without a selection nothing happens, not even a dialog.
    if (!selectedFetch())
        return;
    // The archived file name is offered as the default, with a filter for XML files.
    const QString target = QFileDialog::getSaveFileName(this, QStringLiteral("Abruf exportieren"),
                                                        selectedFetch()->fileName,
                                                        QStringLiteral("ZIV 2012 Dateien(*.xml)"));
    if (target.isEmpty())
        return;
    QString error;
    if (!exportSelected(target, error))
        QMessageBox::critical(this, QStringLiteral("FluxportXML"), error);
}

} // namespace fluxport::app
