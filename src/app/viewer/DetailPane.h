#pragma once
// The right side of the viewer: what the tree's selected item holds. A
// customer shows its address; a fireplace its address, installation place,
// fuel, boiler and testers; a measurement its values in a table (object name
// "valueTable"), a visual inspection its rating and remarks, a heating check
// its values and points, a pressure test its curve (a QChartView named
// "pressureChart"), duration and rating.
//
// Every text from the document is shown as plain text. Each show... call
// replaces the content; the scroll area deletes what was shown before.

#include "app/viewer/FetchDocument.h"

#include <QScrollArea>

namespace fluxport::app {

class DetailPane : public QScrollArea
{
    Q_OBJECT

public:
    explicit DetailPane(QWidget* parent = nullptr);

    void showHint(const QString& hint);
    void showCustomer(const FetchCustomer& customer);
    void showFireplace(const FetchFireplace& fireplace);
    void showMeasurement(const FetchMeasurement& measurement);
};

} // namespace fluxport::app
