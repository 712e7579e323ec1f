#pragma once
// The box on top of the viewer: the instrument block of the document and the
// counts of customers, fireplaces and testers it reports.

#include "app/viewer/FetchDocument.h"

#include <QGroupBox>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace fluxport::app {

class InstrumentSummary : public QGroupBox
{
    Q_OBJECT

public:
    explicit InstrumentSummary(QWidget* parent = nullptr);

    // Shows the document's instrument block; a missing value shows as "–".
    void showDocument(const FetchDocument& doc);

    // "Kunden: 2   Feuerstätten: 3   Prüfer: 1", as the document counts them.
    static QString countsText(const FetchInstrument& in);

private:
    QLabel* m_manufacturer;
    QLabel* m_type;
    QLabel* m_serial;
    QLabel* m_instrumentId;
    QLabel* m_certifications;
    QLabel* m_lastCheck;
    QLabel* m_testCenter;
    QLabel* m_counts;
};

} // namespace fluxport::app
