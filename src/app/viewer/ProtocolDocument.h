#pragma once
// The printed protocol of one measurement: customer, fireplace, instrument,
// tester, date and time, then the values (or rating and remarks, or the
// pressure test's duration, rating and curve).

#include "app/viewer/FetchDocument.h"

#include <QString>
#include <QTextDocument>

#include <memory>

namespace fluxport::app {

// The protocol as HTML. Every text taken from the document is escaped, so
// nothing in it is read as markup. `chartImage` names the image resource of
// the pressure curve; empty leaves the curve out. Empty when `ref` is no
// measurement of `doc`.
QString protocolHtml(const FetchDocument& doc, const FetchNodeRef& ref,
                     const QString& chartImage = {});

// The protocol as a text document, with the pressure curve rendered into it
// as an image where the measurement is a pressure test; nullptr when `ref`
// is no measurement of `doc`. Needs a QApplication (the curve is a chart).
std::unique_ptr<QTextDocument> makeProtocolDocument(const FetchDocument& doc,
                                                    const FetchNodeRef& ref);

} // namespace fluxport::app
