/*
 * Encodes the body of a visual-check record: an optional yes/no rating in column 14, then up to
 * two 40-character comments.
 */
#include "simulator/records/VisualCheckRecord.h"

namespace fluxport::sim {

namespace {
constexpr int kVisualCheckRatingPos = 14;
constexpr int kVisualCheckCommentPos[] = {15, 55};
constexpr int kVisualCheckCommentWidth = 40;
} // namespace

KindOutput encodeVisualCheck(const Measurement& m, int, EncodeErrors& errors)
{
    checkUnused(m, usesRating | usesComments, errors);
    RecordText body = bodyStart(m, errors);
    // An absent rating writes nothing, so column 14 keeps whatever bodyStart left there.
    if (m.rating)
        body.put(kVisualCheckRatingPos, *m.rating ? QStringLiteral("1") : QStringLiteral("0"),
                 errors);
    // A third or later comment is reported as an error and not written, while the first two still
    // are.
    if (m.comments.size() > 2)
        errors.add(QStringLiteral("a visual check holds two comments"));
    for (int i = 0; i < 2 && i < m.comments.size(); ++i)
        putText(body, kVisualCheckCommentPos[i], kVisualCheckCommentWidth, m.comments.at(i), errors,
                QStringLiteral("comment %1").arg(i + 1));
    return {body.text(), {}, 0};
}

} // namespace fluxport::sim
