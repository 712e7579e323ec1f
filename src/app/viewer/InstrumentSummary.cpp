/*
 * Builds the instrument group box as a six-column grid of caption/value label pairs, then fills
 * the value labels from a document's instrument block. The constructor creates every label that
 * showDocument later writes to, so it must run first. showDocument only sets texts: each value
 * goes through orDash, and the counts line spans all six columns below the pairs.
 */
#include "app/viewer/InstrumentSummary.h"

#include "app/viewer/DisplayFormat.h"
#include "app/viewer/PlainLabel.h"
#include "app/viewer/ViewerTexts.h"

#include <QGridLayout>

namespace fluxport::app {

namespace vt = viewertexts;

namespace {

// Caption and value side by side at `row`, `pair` (0, 1, 2) from the left.
QLabel* addPair(QGridLayout& grid, int row, int pair, const QString& caption)
{
    // The caption keeps QLabel's default text format; only the value, which later holds document
    // text, is made plain.
    auto* captionLabel = new QLabel(caption + u':');
    // Pair n takes columns 2n and 2n+1, so pair 2 lands in columns 4 and 5.
    grid.addWidget(captionLabel, row, 2 * pair);
    QLabel* value = plainLabel(QString());
    grid.addWidget(value, row, 2 * pair + 1);
    return value;
}

} // namespace

InstrumentSummary::InstrumentSummary(QWidget* parent)
    : QGroupBox(vt::instrument, parent)
{
    setObjectName(QStringLiteral("instrumentBox"));
    auto* grid = new QGridLayout(this);
    m_manufacturer = addPair(*grid, 0, 0, vt::headManufacturer);
    m_type = addPair(*grid, 0, 1, vt::headType);
    m_serial = addPair(*grid, 0, 2, vt::headSerial);
    m_instrumentId = addPair(*grid, 1, 0, vt::headInstrumentId);
    m_certifications = addPair(*grid, 1, 1, vt::headCertifications);
    m_lastCheck = addPair(*grid, 1, 2, vt::headLastCheck);
    m_testCenter = addPair(*grid, 2, 0, vt::headTestCenter);
    // The counts label is not a pair: it sits alone in row 3, spanning columns 0 to 5.
    m_counts = plainLabel(QString());
    m_counts->setObjectName(QStringLiteral("countsLabel"));
    grid->addWidget(m_counts, 3, 0, 1, 6);
    // Only the value columns stretch, so captions keep their width and extra room goes to the
    // values.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
}

QString InstrumentSummary::countsText(const FetchInstrument& in)
{
    // Each count passes through orDash on its own, so one missing count shows a dash while the
    // others show their numbers.
    return vt::headCustomers + QStringLiteral(": ") + orDash(in.numCustomers) +
           QStringLiteral("   ") + vt::headFireplaces + QStringLiteral(": ") +
           orDash(in.numFireplaces) + QStringLiteral("   ") + vt::headTesters +
           QStringLiteral(": ") + orDash(in.numTesters);
}

void InstrumentSummary::showDocument(const FetchDocument& doc)
{
    const FetchInstrument& in = doc.instrument;
    m_manufacturer->setText(orDash(in.manufacturer));
    m_type->setText(orDash(in.type));
    m_serial->setText(orDash(in.serialNumber));
    m_instrumentId->setText(orDash(in.instrumentId));
    m_certifications->setText(orDash(in.certifications));
    // The date is reformatted by germanDate first, and orDash then handles the reformatted text.
    m_lastCheck->setText(orDash(germanDate(in.lastCheckDate)));
    m_testCenter->setText(orDash(in.testCenter));
    m_counts->setText(countsText(in));
}

} // namespace fluxport::app
