#include "simulator/records/VisualCheckRecord.h"

namespace fluxport::sim {

namespace {
constexpr int kRatingPos = 14;
constexpr int kCommentPos[] = {15, 55};
constexpr int kCommentWidth = 40;
} // namespace

KindOutput encodeVisualCheck(const Measurement& m, int, EncodeErrors& errors)
{
    checkUnused(m, usesRating | usesComments, errors);
    RecordText body = bodyStart(m, errors);
    if (m.rating)
        body.put(kRatingPos, *m.rating ? QStringLiteral("1") : QStringLiteral("0"), errors);
    if (m.comments.size() > 2)
        errors.add(QStringLiteral("a visual check holds two comments"));
    for (int i = 0; i < 2 && i < m.comments.size(); ++i)
        putText(body, kCommentPos[i], kCommentWidth, m.comments.at(i), errors,
                QStringLiteral("comment %1").arg(i + 1));
    return {body.text(), {}, 0};
}

} // namespace fluxport::sim
