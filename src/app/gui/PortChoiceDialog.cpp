/*
 * Lists the given serial ports in a tree with a combo of command families, preselects a row and
 * family, and hands the result back through choice(). Tree rows are added in the order of m_rows,
 * so a tree index is also an index into m_rows; rowChanged and choice() rely on that. Reset ends
 * exec() with kForget, apart from Accepted and Rejected.
 */
#include "app/gui/PortChoiceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fluxport::app {

namespace {

const QString kPortDialogTitle = QStringLiteral("Serielle Schnittstelle wählen");
const QString kPortDialogExplanation =
    QStringLiteral("Findet die USB-Suche keinen Adapter eines Messgeräts, wird die hier gewählte "
                   "Schnittstelle benutzt.");
const QString kPortDialogNoPorts = QStringLiteral("Keine serielle Schnittstelle gefunden.");
const QString kUsbSearchMark = QStringLiteral("USB-Suche");

enum PortColumn { colDevice, colDescription, colUsbId, colSerialNumber, colUsbSearch, colCount };

// The rate comes from the protocol table; nx41 is labelled NX41, and every other protocol shares
// the older-devices label with its own rate.
QString portProtocolText(link::Protocol protocol)
{
    const link::ProtocolFacts& facts = link::protocolFacts(protocol);
    const QString family =
        protocol == link::Protocol::nx41 ? QStringLiteral("NX41") : QStringLiteral("ältere Geräte");
    return QStringLiteral("%1 (%2 bit/s)").arg(family).arg(facts.baud);
}

// No earlier choice reads as USB search only; otherwise the text gives the device and its family.
QString currentPortText(const std::optional<link::PortOverride>& current)
{
    if (!current)
        return QStringLiteral("Zur Zeit: keine, nur die USB-Suche.");
    return QStringLiteral("Zur Zeit: %1, %2.")
        .arg(current->device, portProtocolText(current->protocol));
}

} // namespace

PortChoiceDialog::PortChoiceDialog(const QList<link::PortRow>& rows,
                                   const std::optional<link::PortOverride>& current,
                                   QWidget* parent)
    : QDialog(parent)
    , m_rows(rows)
{
    setObjectName(QStringLiteral("PortChoiceDialog"));
    setWindowTitle(kPortDialogTitle);

    auto* explanation = new QLabel(kPortDialogExplanation + u'\n' + currentPortText(current), this);
    explanation->setWordWrap(true);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("portList"));
    m_list->setRootIsDecorated(false);
    // colCount sizes the columns; the fifth header stays empty and its column holds only the USB
    // search mark.
    m_list->setColumnCount(colCount);
    m_list->setHeaderLabels({QStringLiteral("Gerät"), QStringLiteral("Beschreibung"),
                             QStringLiteral("USB-Kennung"), QStringLiteral("Seriennummer"),
                             QString()});
    for (const link::PortRow& row : m_rows) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(colDevice, row.device);
        item->setText(colDescription, row.description);
        item->setText(colUsbId, row.usbId);
        item->setText(colSerialNumber, row.serialNumber);
        if (row.usbSearchChoice)
            item->setText(colUsbSearch, kUsbSearchMark);
    }
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_protocol = new QComboBox(this);
    m_protocol->setObjectName(QStringLiteral("portProtocol"));
    // Each entry stores its protocol as int data, which findData and choice() use to map between
    // entries and link::Protocol.
    for (const link::ProtocolFacts& facts : link::kProtocols)
        m_protocol->addItem(portProtocolText(facts.protocol), static_cast<int>(facts.protocol));

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset, this);
    buttons->setObjectName(QStringLiteral("portButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Reset closes with kForget instead of accept or reject, so the caller can tell a forget
    // request apart.
    connect(buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
            [this] { done(kForget); });
    // OK is disabled with no ports, since choice() would then have no row to return; Cancel and
    // Reset stay usable.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_rows.isEmpty());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Befehlssatz:"), m_protocol);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    if (m_rows.isEmpty())
        layout->addWidget(new QLabel(kPortDialogNoPorts, this));
    layout->addWidget(m_list);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(640, 320);

    // The earlier choice when it is listed, else the port the USB search
    // would take, else the first.
    int selected = m_rows.isEmpty() ? -1 : 0;
    // The later loop overrides this one, giving the stated priority; if several rows carry the USB
    // search mark, the last of them wins.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).usbSearchChoice)
            selected = static_cast<int>(i);
    }
    // Example: rows A, B (marked), C with earlier choice C selects C; with an earlier device that
    // is not listed, B stays.
    for (qsizetype i = 0; current && i < m_rows.size(); ++i) {
        if (m_rows.at(i).device == current->device)
            selected = static_cast<int>(i);
    }
    // Connected before the current item is set, so the preselection already runs rowChanged and
    // takes an adapter's family.
    connect(m_list, &QTreeWidget::currentItemChanged, this, &PortChoiceDialog::rowChanged);
    if (selected >= 0)
        m_list->setCurrentItem(m_list->topLevelItem(selected));
    // The earlier family is restored only when its device was the row preselected, and it replaces
    // what rowChanged has just set.
    if (current && selected >= 0 && m_rows.at(selected).device == current->device)
        m_protocol->setCurrentIndex(m_protocol->findData(static_cast<int>(current->protocol)));
}

void PortChoiceDialog::rowChanged()
{
    // The same index into m_rows as the tree row; -1 when no row is current.
    const int index = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (index < 0)
        return;
    // An analyser's adapter tells its family by its USB ids.
    if (const std::optional<link::Protocol> protocol = m_rows.at(index).adapterProtocol)
        m_protocol->setCurrentIndex(m_protocol->findData(static_cast<int>(*protocol)));
}

std::optional<link::PortOverride> PortChoiceDialog::choice() const
{
    const int index = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (index < 0)
        return std::nullopt;
    return link::PortOverride{m_rows.at(index).device,
                              static_cast<link::Protocol>(m_protocol->currentData().toInt())};
}

} // namespace fluxport::app
