// The LRC parser and the current-line search of the lyrics view and the LRC editor. The text
// comes from the service or the editor; the play position from the player. The parse warns
// only of a bad "[offset:" and gives lines sorted by time within the range a time tag can write,
// an offset within its clamp, and a search that answers an index within the lines, the right one,
// and never earlier for a later position.
#include "app/songs/lrc_parser.h"
#include "tests/fuzz/fuzz_support.h"

#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {
// "[99:99.999]" is the latest time a tag of at most two-digit minutes and seconds can write.
constexpr qint64 kLatestTagTime = 99 * 60000 + 99 * 1000 + 999;

// The time a tag such as "[1:02.5]", "[01:02]" or "[01:02:345]" writes, or -2 when it is not such a tag.
qint64 tagTime(const QString& tag)
{
    qsizetype at = 0;
    auto digits = [&tag, &at](int least, int most) -> qint64 {
        qsizetype from = at;
        while (at < tag.size() && at - from < most && tag.at(at) >= QLatin1Char('0') &&
               tag.at(at) <= QLatin1Char('9'))
            ++at;
        return at - from < least ? -1 : tag.mid(from, at - from).toLongLong();
    };
    auto take = [&tag, &at](QLatin1Char c) {
        return at < tag.size() && tag.at(at) == c ? (++at, true) : false;
    };
    if (!take(QLatin1Char('[')))
        return -2;
    const qint64 minutes = digits(1, 2);
    if (minutes < 0 || !take(QLatin1Char(':')))
        return -2;
    const qint64 seconds = digits(1, 2);
    if (seconds < 0)
        return -2;
    qint64 fraction = 0;
    if (take(QLatin1Char('.')) || take(QLatin1Char(':'))) {
        const qsizetype from = at;
        const qint64 value = digits(1, 3);
        if (value < 0)
            return -2;
        fraction = value * (at - from == 1 ? 100 : at - from == 2 ? 10 : 1);
    }
    if (!take(QLatin1Char(']')) || at != tag.size())
        return -2;
    return minutes * 60000 + seconds * 1000 + fraction;
}

// What the search must answer: the last line whose time is not after position + offset, the
// sum held at the ends of the range.
int expectedIndex(const ParsedLrc& parsed, qint64 position)
{
    qint64 target = 0;
    if (__builtin_add_overflow(position, parsed.offset, &target))
        target = parsed.offset > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    int index = -1;
    for (int i = 0; i < parsed.lines.size(); ++i) {
        if (parsed.lines.at(i).time <= target)
            index = i;
    }
    return index;
}

void checkSearch(const ParsedLrc& parsed, std::vector<qint64> positions)
{
    std::sort(positions.begin(), positions.end());
    int previous = -1;
    for (const qint64 position : positions) {
        const int index = findCurrentLineIndex(parsed, position);
        FUZZ_CHECK(index >= -1 && index < parsed.lines.size());
        FUZZ_CHECK(index >= previous);
        FUZZ_CHECK(index == expectedIndex(parsed, position));
        const auto line = findCurrentLine(parsed, position);
        FUZZ_CHECK(line.has_value() == (index >= 0));
        if (line)
            FUZZ_CHECK(*line == parsed.lines.at(index));
        previous = index;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first eight bytes, when there are that many, are also a play position and an offset a
    // record built elsewhere may hold.
    qint64 extra = 0;
    if (size >= sizeof(extra))
        extra = qFromLittleEndian<qint64>(data);
    const QString text = fuzzText(data, size);
    QString warning;
    const ParsedLrc parsed = parseLrc(text, &warning);
    // Only an "[offset:" header warns; blanks inside a line are dropped first.
    if (!warning.isEmpty()) {
        QString compact = text;
        compact.remove(
            QRegularExpression(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption));
        FUZZ_CHECK(compact.contains(QLatin1String("[offset:"), Qt::CaseInsensitive));
    }
    FUZZ_CHECK(parsed.offset >= -kMaxLrcOffsetMs && parsed.offset <= kMaxLrcOffsetMs);
    for (int i = 0; i < parsed.lines.size(); ++i) {
        const LrcLine& line = parsed.lines.at(i);
        FUZZ_CHECK(line.time >= 0 && line.time <= kLatestTagTime);
        FUZZ_CHECK(i == 0 || parsed.lines.at(i - 1).time <= line.time);
        FUZZ_CHECK(line.time == tagTime(line.tag));
        FUZZ_CHECK(line.text == line.text.trimmed());
    }

    const qint64 extremes[] = {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 0, -1};
    std::vector<qint64> positions(std::begin(extremes), std::end(extremes));
    positions.push_back(extra);
    for (const LrcLine& line : parsed.lines) {
        positions.push_back(line.time - parsed.offset);
        positions.push_back(line.time - parsed.offset - 1);
    }
    checkSearch(parsed, positions);
    // The same lines under the offset a record built elsewhere may carry.
    ParsedLrc shifted = parsed;
    shifted.offset = extra;
    checkSearch(shifted, positions);
    return 0;
}
