// The LRC parser and the current-line search of the lyrics view and the LRC editor. The text
// comes from the service or the editor; the play position from the player. The parse either
// fails on a bad "[offset:" or gives lines sorted by time within the range a time tag can write,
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
// "[99:99.99]" is the latest time two-digit minutes and seconds can write.
constexpr qint64 kLatestTagTime = 99 * 60000 + 99 * 1000 + 99 * 10;

// The time a tag such as "[01:02.5]" writes, or -2 when it is not such a tag.
qint64 tagTime(const QString& tag)
{
    auto digit = [&tag](qsizetype i) {
        return tag.at(i) >= QLatin1Char('0') && tag.at(i) <= QLatin1Char('9');
    };
    const qsizetype n = tag.size();
    if ((n != 9 && n != 10) || tag.at(0) != QLatin1Char('[') || tag.at(3) != QLatin1Char(':') ||
        tag.at(6) != QLatin1Char('.') || tag.at(n - 1) != QLatin1Char(']'))
        return -2;
    for (qsizetype i : {1, 2, 4, 5, 7})
        if (!digit(i))
            return -2;
    if (n == 10 && !digit(8))
        return -2;
    auto number = [&tag](qsizetype from, qsizetype count) { return tag.mid(from, count).toLongLong(); };
    return number(1, 2) * 60000 + number(4, 2) * 1000 + number(7, n - 8) * (n == 9 ? 100 : 10);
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
    QString error;
    const auto parsed = parseLrc(text, &error);
    if (!parsed) {
        FUZZ_CHECK(!error.isEmpty());
        // Only an "[offset:" header fails a parse; blanks inside a line are dropped first.
        QString compact = text;
        compact.remove(
            QRegularExpression(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption));
        FUZZ_CHECK(compact.contains(QLatin1String("[offset:")));
        return 0;
    }
    FUZZ_CHECK(parsed->offset >= -kMaxLrcOffsetMs && parsed->offset <= kMaxLrcOffsetMs);
    for (int i = 0; i < parsed->lines.size(); ++i) {
        const LrcLine& line = parsed->lines.at(i);
        FUZZ_CHECK(line.time >= 0 && line.time <= kLatestTagTime);
        FUZZ_CHECK(i == 0 || parsed->lines.at(i - 1).time <= line.time);
        FUZZ_CHECK(line.time == tagTime(line.tag));
        FUZZ_CHECK(line.text == line.text.trimmed());
    }

    const qint64 extremes[] = {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 0, -1};
    std::vector<qint64> positions(std::begin(extremes), std::end(extremes));
    positions.push_back(extra);
    for (const LrcLine& line : parsed->lines) {
        positions.push_back(line.time - parsed->offset);
        positions.push_back(line.time - parsed->offset - 1);
    }
    checkSearch(*parsed, positions);
    // The same lines under the offset a record built elsewhere may carry.
    ParsedLrc shifted = *parsed;
    shifted.offset = extra;
    checkSearch(shifted, positions);
    return 0;
}
