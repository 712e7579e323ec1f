// Visual inspections (kind 20) as VisualInspection records.

#include "zivexport/MeasurementExport.h"

namespace fluxport::zivexport {
namespace {

// The value names a visual-inspection record is stored under; only rows with these three names are
// read, and all others are ignored.
const QString SichtComment1 = QStringLiteral("KOMMENTAR1");
const QString SichtComment2 = QStringLiteral("KOMMENTAR2");
const QString SichtRating = QStringLiteral("BEWERTUNG");
const QString SichtRatingYes = QStringLiteral("JA");
const QString ResultNotChecked = QStringLiteral("RES_NOT_CHECKED");
const QString ResultOk = QStringLiteral("RES_OK");
const QString ResultNotOk = QStringLiteral("RES_NOT_OK");

} // namespace

void MeasurementExport::xziv_ad_sicht(XmlElement* node, qint32 mid)
{
    // A cancelled export returns before any record is stamped or inserted.
    if (m_cancel.requested())
        return;
    TZIVViewCtrl v;
    stampRecord(v);
    // The condition stays RES_NOT_CHECKED when no rating row exists; a rating other than exactly
    // "JA" gives RES_NOT_OK.
    v.condition = ResultNotChecked;
    QString comment1;
    QString comment2;
    // Should a name occur twice, the later row overwrites the earlier one.
    for (const StoredValue& row : readValues(mid)) {
        if (row.Bezeichnung == SichtComment1)
            comment1 = row.Wert;
        else if (row.Bezeichnung == SichtComment2)
            comment2 = row.Wert;
        else if (row.Bezeichnung == SichtRating)
            v.condition = row.Wert == SichtRatingYes ? ResultOk : ResultNotOk;
    }
    // The builder trims the joined text, so a single comment stands alone.
    v.remarks = comment1 + QStringLiteral("\r\n") + comment2;
    m_builder.ziv_insert_view(node, QString(), v);
}

} // namespace fluxport::zivexport
