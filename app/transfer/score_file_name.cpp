/*
 * Splits a picked image's file name into addendum mark, number, tag and title with one pattern,
 * falling back to the bare name as title when nothing matches.
 */
#include "app/transfer/score_file_name.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace ScoreImageUpload {
ParsedName parseScoreFileName(const QString& path)
{
    // For "f12b Grace.png" the groups are "f", "12", "b" and "Grace". The pattern is not anchored,
    // so text before the number is skipped.
    static const QRegularExpression pattern(QStringLiteral(
        "(f*)(\\d+)([abcdef]*)[ 、._]*([\\x{4e00}-\\x{9fa5}a-zA-Z 0-9,?!，、。？！：“”()（）《》\\-]+)"));
    const QString base = QFileInfo(path).fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    QString candidate = base;
    if (dot >= 0)
        candidate.remove(base.mid(dot));
    ParsedName parsed;
    const auto match = pattern.match(candidate);
    if (!match.hasMatch()) {
        parsed.title = candidate;
        return parsed;
    }
    parsed.isAddendum = !match.captured(1).isEmpty();
    parsed.no = match.captured(2).toLongLong();
    parsed.multiTag = match.captured(3);
    parsed.title = match.captured(4);
    return parsed;
}
} // namespace ScoreImageUpload
