#pragma once
// The reference the viewer's streaming reader and its tree are held to: the
// same reading done the plain way, the whole document parsed into the
// checked element tree first and the model taken from that tree, and the
// tree filled item by item. Slow and memory-hungry on a large fetch, but
// simple enough to be right by inspection.

#include "app/viewer/FetchDocument.h"

#include <QByteArray>
#include <QString>

QT_BEGIN_NAMESPACE
class QTreeWidget;
QT_END_NAMESPACE

namespace fluxport::app::test {

// parseFetchDocument's contract, through the element tree.
bool referenceParseFetchDocument(const QByteArray& bytes, FetchDocument& doc, QString& error);

// fillMeasurementTree's contract: one item per customer, fireplace and
// measurement, all expanded.
void referenceFillTree(QTreeWidget& tree, const FetchDocument& doc);

} // namespace fluxport::app::test
