/*
 * Builds the text printed for a port listing: a table whose columns are padded to their widest
 * cell, with the row flagged as the USB search choice marked. After the table comes one sentence
 * naming the port the USB search takes. If no row is flagged, it instead names the adapter
 * identities searched for and, when one exists, the port chosen in the window. The helpers only
 * format text; portListText holds the logic.
 */
#include "app/core/PortListText.h"

#include "link/Protocol.h"

#include <QStringList>

#include <array>

namespace fluxport::app {

namespace {

// An empty cell shows "-" so that the columns stay aligned and a missing field is still visible.
QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString lineOf(const QString& device, link::Protocol protocol)
{
    return QStringLiteral("%1 (%2, %3 bit/s)")
        .arg(device, link::protocolName(protocol))
        .arg(link::protocolFacts(protocol).baud);
}

// "USB id 10C4:8310 or 10C4:830F, serial number 0001"
QString identitiesText()
{
    // Each adapter identity becomes "vendor:product" and they are joined with " or ". The serial
    // number shown is taken from the first identity only.
    QStringList ids;
    for (const link::AdapterIdentity& identity : link::kAdapterIdentities)
        ids.append(QLatin1String(identity.vendorId) + u':' + QLatin1String(identity.productId));
    return QStringLiteral("USB id %1, serial number %2")
        .arg(ids.join(QStringLiteral(" or ")),
             QLatin1String(link::kAdapterIdentities.front().serialNumber));
}

} // namespace

QString portListText(const QList<link::PortRow>& rows,
                     const std::optional<link::PortOverride>& chosen)
{
    QString out;
    const link::PortRow* choice = nullptr;
    if (rows.isEmpty()) {
        out += QStringLiteral("No serial ports found.\n");
    } else {
        using Columns = std::array<QString, 4>;
        // Row 0 of the table is the header, so table row i belongs to rows[i - 1]; the marker
        // check below relies on that offset.
        QList<Columns> table{{QStringLiteral("DEVICE"), QStringLiteral("DESCRIPTION"),
                              QStringLiteral("USB ID"), QStringLiteral("SERIAL")}};
        for (const link::PortRow& row : rows)
            table.append(
                {row.device, orDash(row.description), orDash(row.usbId), orDash(row.serialNumber)});
        // Each column is as wide as its widest cell, header included, and each cell is padded to
        // that width plus two. For example, "DEVICE" (6) and "/dev/ttyUSB0" (12) make the first
        // column 14 wide.
        std::array<qsizetype, 4> width{};
        for (const Columns& line : table) {
            for (std::size_t c = 0; c < width.size(); ++c)
                width[c] = std::max(width[c], line[c].size());
        }
        for (qsizetype i = 0; i < table.size(); ++i) {
            QString line;
            for (std::size_t c = 0; c < width.size(); ++c)
                line += table.at(i)[c].leftJustified(width[c] + 2);
            // Every flagged row gets the marker, but when several are flagged `choice` keeps the
            // last one.
            if (i > 0 && rows.at(i - 1).usbSearchChoice) {
                line += QStringLiteral("<- USB search");
                choice = &rows.at(i - 1);
            }
            // trimmed() drops the padding of the last column, so no line ends in spaces.
            out += line.trimmed() + u'\n';
        }
    }
    if (choice) {
        out += QStringLiteral("The USB search takes %1.\n")
                   .arg(lineOf(choice->device,
                               choice->adapterProtocol.value_or(link::Protocol::nx41)));
        // When the USB search took a port, the port chosen in the window is not mentioned.
        return out;
    }
    out += QStringLiteral("The USB search finds no analyser adapter (%1).\n").arg(identitiesText());
    if (chosen)
        out += QStringLiteral("Jobs use the port chosen in the window: %1.\n")
                   .arg(lineOf(chosen->device, chosen->protocol));
    return out;
}

} // namespace fluxport::app
