#pragma once
// The archive of earlier fetches in the viewer: a list of the fetches
// (time, instrument, customers, measurements, state), newest first; a
// search over the index by customer number or name, fireplace and date
// range (which fetches hold such measurements); opening the selected fetch
// in the viewer's tree (ViewerWindow); exporting it as a ZIV document again,
// byte for byte as archived.
//
// Object names: "historyList", "customerSearch", "fireplaceSearch",
// "dateFrom", "dateTo" (both "JJJJ-MM-TT", empty: open), "searchButton",
// "openButton", "exportButton", "historyMessage".
//
// The archive must outlive the window.

#include "app/archive/FetchArchive.h"

#include <QPointer>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
QT_END_NAMESPACE

namespace fluxport::app {

class ViewerWindow;

class ArchiveHistory : public QWidget
{
    Q_OBJECT

public:
    explicit ArchiveHistory(archive::FetchArchive& archive, QWidget* parent = nullptr);

    // The fetches listed, in list order.
    const QList<archive::ArchivedFetch>& shown() const { return m_shown; }
    // The selected fetch, if any.
    std::optional<archive::ArchivedFetch> selectedFetch() const;
    bool selectRow(int row);

    // Writes the selected fetch's document into `target`; false with a
    // German `error`. Shows no box.
    bool exportSelected(const QString& target, QString& error);
    // The viewer that shows the selected fetch (opened by openSelected).
    ViewerWindow* viewer() const { return m_viewer; }

public slots:
    // Lists what the search fields ask for (all fetches when they are empty).
    void search();
    // Shows the selected fetch in the viewer.
    void openSelected();
    // Asks for a file name and exports the selected fetch.
    void exportSelectedAsked();

private:
    archive::FetchArchive& m_archive;
    QList<archive::ArchivedFetch> m_shown;
    QTreeWidget* m_list;
    QLineEdit* m_customer;
    QLineEdit* m_fireplace;
    QLineEdit* m_dateFrom;
    QLineEdit* m_dateTo;
    QLabel* m_message;
    QPushButton* m_open;
    QPushButton* m_export;
    QPointer<ViewerWindow> m_viewer;
};

} // namespace fluxport::app
