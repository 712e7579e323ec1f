#pragma once
// Puts a measurement's protocol on paper or into a PDF file.

#include "app/viewer/FetchDocument.h"

#include <QString>

QT_BEGIN_NAMESPACE
class QPrinter;
QT_END_NAMESPACE

namespace fluxport::app {

// Paints the protocol of the measurement at `ref` onto `printer`, as many
// pages as it needs. False when `ref` is no measurement or the printer
// cannot be painted on (for a PDF: the file cannot be written).
bool printProtocol(const FetchDocument& doc, const FetchNodeRef& ref, QPrinter& printer);

// Writes the protocol as a PDF file (A4). False with `error` set to a German
// sentence naming the file when it cannot be written.
bool saveProtocolPdf(const FetchDocument& doc, const FetchNodeRef& ref, const QString& pdfFile,
                     QString& error);

} // namespace fluxport::app
