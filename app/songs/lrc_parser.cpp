#include "app/songs/lrc_parser.h"

#include <QRegularExpression>
#include <QtNumeric>
#include <algorithm>
#include <limits>

ParsedLrc parseLrc(const QString& text, QString* warning)
{
    static const QRegularExpression lineBreak(QStringLiteral("\n|\r"));
    // Unicode mode makes \s cover U+3000 and the other wide blanks of typed Chinese text.
    static const QRegularExpression blanks(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    // Lyrics from the field write one or two digits of minutes and seconds, and a fraction of
    // tenths, hundredths or milliseconds after a point or a colon, or none at all.
    static const QRegularExpression timeTag(QStringLiteral("\\[(\\d{1,2}):(\\d{1,2})(?:[.:](\\d{1,3}))?\\]"));
    // Word timings ("<00:01.20>") belong to karaoke players; the line shows only its words.
    static const QRegularExpression wordTag(QStringLiteral("<\\d{1,2}:\\d{1,2}(?:[.:]\\d{1,3})?>"));
    static const QLatin1String offsetHeader("[offset:");

    ParsedLrc parsed;
    for (QString line : text.split(lineBreak)) {
        line.remove(blanks);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("[ti:"), Qt::CaseInsensitive) ||
            line.startsWith(QLatin1String("[ar:"), Qt::CaseInsensitive) ||
            line.startsWith(QLatin1String("[al:"), Qt::CaseInsensitive))
            continue;
        if (line.startsWith(offsetHeader, Qt::CaseInsensitive)) {
            const qsizetype start = offsetHeader.size();
            const QString value = line.mid(start, qMax<qsizetype>(0, line.size() - start - 1));
            bool ok = false;
            const qint64 offset = value.toLongLong(&ok);
            if (!ok) {
                // The lines are still good: a wrong offset only shifts them, a lost text shows none.
                if (warning)
                    *warning = QStringLiteral("offset is not an integer, ignored: \"%1\"").arg(value);
                parsed.offset = 0;
                continue;
            }
            parsed.offset = std::clamp(offset, -kMaxLrcOffsetMs, kMaxLrcOffsetMs);
            continue;
        }
        QList<LrcLine> found;
        QString lyric = line;
        auto it = timeTag.globalMatch(line);
        while (it.hasNext()) {
            const auto match = it.next();
            const QString fraction = match.captured(3);
            static constexpr qint64 kFractionUnitMs[] = {0, 100, 10, 1};
            const qint64 time = match.captured(1).toLongLong() * 60000 +
                                match.captured(2).toLongLong() * 1000 +
                                fraction.toLongLong() * kFractionUnitMs[fraction.size()];
            found.append(LrcLine{time, match.captured(0), {}});
        }
        if (found.isEmpty())
            continue;
        lyric.remove(timeTag);
        lyric.remove(wordTag);
        lyric = lyric.trimmed();
        for (LrcLine& item : found) {
            item.text = lyric;
            parsed.lines.append(item);
        }
    }
    // One stable sort at the end orders the lines as a sort after each line would: equal times keep
    // the order they were read in, and a long text is not sorted once per line.
    std::stable_sort(parsed.lines.begin(), parsed.lines.end(),
                     [](const LrcLine& a, const LrcLine& b) { return a.time < b.time; });
    return parsed;
}

int findCurrentLineIndex(const ParsedLrc& parsed, qint64 positionMs)
{
    // A record built elsewhere may hold any offset: the sum stops at the ends of the range.
    qint64 target = 0;
    if (qAddOverflow(positionMs, parsed.offset, &target))
        target = parsed.offset > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    // The lines are sorted, so the first line past the target ends the run of candidates.
    const auto after = std::upper_bound(parsed.lines.cbegin(), parsed.lines.cend(), target,
                                        [](qint64 value, const LrcLine& line) { return value < line.time; });
    return after == parsed.lines.cbegin() ? -1 : int(after - parsed.lines.cbegin()) - 1;
}

std::optional<LrcLine> findCurrentLine(const ParsedLrc& parsed, qint64 positionMs)
{
    const int index = findCurrentLineIndex(parsed, positionMs);
    if (index < 0)
        return std::nullopt;
    return parsed.lines.at(index);
}
