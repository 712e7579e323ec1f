#pragma once
// The rows of a measurement's value table, as the window and the printed
// protocol both show them.

#include "app/viewer/FetchDocument.h"

#include <QList>
#include <QString>

namespace fluxport::app {

struct ValueRow
{
    QString quantity; // German name of the value
    QString value;    // value text in German form, with the error code when there is one
    QString unit;     // German unit text
    QString average;  // German averaging text, empty when none
};

// One row per value of `m`, in document order.
QList<ValueRow> valueRows(const FetchMeasurement& m);

} // namespace fluxport::app
