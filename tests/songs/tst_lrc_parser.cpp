/*
 * Runs LRC texts through parseLrc() and findCurrentLine() and compares the results with tables of
 * expected values. Each slot runs once for every row its matching _data slot adds, fetching the
 * columns by name. The parsing rows check millisecond times, kept tags, cleaned text, order and
 * the separate offset. The offset rows check that a bad header costs a warning but no lyrics, and
 * the last table feeds the parsed result to the lookup by play position.
 */
#include "app/songs/lrc_parser.h"

#include <QTest>
#include <limits>

using Lines = QList<LrcLine>;

class LrcParserTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parses_data();
    void parses();
    void fieldForms_data();
    void fieldForms();
    void badOffsetIsIgnored_data();
    void badOffsetIsIgnored();
    void currentLine_data();
    void currentLine();
};

void LrcParserTest::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<Lines>("lines");

    // Builds an expected line from narrow literals. They are read as UTF-8, so the Chinese texts
    // compare equal to the parsed ones.
    const auto line = [](qint64 time, const char* tag, const char* text) {
        return LrcLine{time, QString::fromUtf8(tag), QString::fromUtf8(text)};
    };
    // The digit after the dot is a decimal fraction, so .5 is 500 ms and the line falls at 5000 +
    // 500 = 5500.
    QTest::newRow("one-digit fraction counts tenths")
        << "[00:05.5]a" << qint64(0) << Lines{line(5500, "[00:05.5]", "a")};
    // The leading zero counts: .05 is 50 ms while .50 is 500 ms. The later line is also written
    // first, so the result has to be sorted by time.
    QTest::newRow("two-digit fraction counts hundredths")
        << "[00:05.50]a\n[00:05.05]b" << qint64(0)
        << Lines{line(5050, "[00:05.05]", "b"), line(5500, "[00:05.50]", "a")};
    // Both tags share the text that follows them, and each line keeps its own tag. The second time
    // is 1 * 60000 + 10 * 1000 = 70000.
    QTest::newRow("two tags give two lines of one text")
        << "[00:10.00][01:10.00]词" << qint64(0)
        << Lines{line(10000, "[00:10.00]", "词"), line(70000, "[01:10.00]", "词")};
    // The offset is reported beside the lines and not added to them: the line stays at 1000, not
    // at 500.
    QTest::newRow("signed offsets") << "[offset:-500]\n[00:01.00]a" << qint64(-500)
                                    << Lines{line(1000, "[00:01.00]", "a")};
    QTest::newRow("positive offset") << "[offset:+500]" << qint64(500) << Lines{};
    // The header holds the largest qint64. The limit is 24 * 60 * 60 * 1000 = 86400000 ms, which
    // leaves room for later sums.
    QTest::newRow("an offset past a day is held at a day")
        << "[offset:9223372036854775807]" << qint64(86400000) << Lines{};
    QTest::newRow("a negative offset past a day is held at minus a day")
        << "[offset:-9223372036854775808]" << qint64(-86400000) << Lines{};
    QTest::newRow("headers only give an empty list")
        << "[ti:标题]\n[ar:歌手]\n[al:专辑]\n[by:某人]" << qint64(0) << Lines{};
    // A carriage return must not end up in the text, even at the very end where no newline follows
    // it. The blank line gives no entry.
    QTest::newRow("CRLF and blank lines")
        << "[00:02.00]b\r\n\r\n[00:01.00]a\r" << qint64(0)
        << Lines{line(1000, "[00:01.00]", "a"), line(2000, "[00:02.00]", "b")};
    // The input mixes plain spaces, a tab and the ideographic space U+3000, before, inside and
    // after the words.
    QTest::newRow("every blank goes, full-width ones too")
        << QString::fromUtf8("[00:01.00] 主\u3000爱 我\t们 ") << qint64(0)
        << Lines{line(1000, "[00:01.00]", "主爱我们")};
    // Sorting has to be stable: a and b share 1000 ms and must come out as they were read,
    // although x, read first, moves behind them.
    QTest::newRow("equal times keep their reading order")
        << "[00:03.00]x\n[00:01.00]a\n[00:01.00]b" << qint64(0)
        << Lines{line(1000, "[00:01.00]", "a"), line(1000, "[00:01.00]", "b"), line(3000, "[00:03.00]", "x")};
    // Three-digit minutes, three-digit seconds, a four-digit fraction and a dash for the colon are
    // each refused. They are dropped silently, because parses() also demands an empty warning.
    QTest::newRow("malformed tags and untimed lines yield nothing")
        << "[000:01.00]c\n[00:001.00]d\n[00:01.0000]e\n[00-01.00]f\n纯文字" << qint64(0) << Lines{};
    QTest::newRow("a tag mid-line is found and removed")
        << "前[00:04.00]后" << qint64(0) << Lines{line(4000, "[00:04.00]", "前后")};
}

// Compares the lines field by field. The sizes are compared first, and a failed QCOMPARE leaves
// the function, so at(i) stays in range on both lists.
void LrcParserTest::parses()
{
    QFETCH(QString, text);
    QFETCH(qint64, offset);
    QFETCH(Lines, lines);
    QString warning;
    const ParsedLrc parsed = parseLrc(text, &warning);
    QCOMPARE(warning, QString());
    QCOMPARE(parsed.offset, offset);
    QCOMPARE(parsed.lines.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(parsed.lines.at(i).time, lines.at(i).time);
        QCOMPARE(parsed.lines.at(i).tag, lines.at(i).tag);
        QCOMPARE(parsed.lines.at(i).text, lines.at(i).text);
    }
}

// Forms that lyrics files found in the wild use besides the two-digit ones.
void LrcParserTest::fieldForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<Lines>("lines");
    const auto line = [](qint64 time, const char* tag, const char* text) {
        return LrcLine{time, QString::fromUtf8(tag), QString::fromUtf8(text)};
    };
    // The minute, the seconds and the fraction add up to 60000 + 2000 + 345 = 62345.
    QTest::newRow("three-digit fraction counts milliseconds")
        << "[01:02.345]a" << qint64(0) << Lines{line(62345, "[01:02.345]", "a")};
    QTest::newRow("one-digit minutes") << "[1:02.34]a" << qint64(0) << Lines{line(62340, "[1:02.34]", "a")};
    QTest::newRow("one-digit seconds") << "[01:2.34]a" << qint64(0) << Lines{line(62340, "[01:2.34]", "a")};
    QTest::newRow("no fraction") << "[01:02]a" << qint64(0) << Lines{line(62000, "[01:02]", "a")};
    // A second colon stands for the dot, so 34 is still hundredths of a second: 62000 + 340 =
    // 62340.
    QTest::newRow("colon before the fraction")
        << "[01:02:34]a" << qint64(0) << Lines{line(62340, "[01:02:34]", "a")};
    QTest::newRow("offset header in capitals")
        << "[Offset:250]\n[00:01.00]a" << qint64(250) << Lines{line(1000, "[00:01.00]", "a")};
    QTest::newRow("other headers in capitals give nothing")
        << "[TI:标题]\n[Ar:歌手]\n[AL:专辑]" << qint64(0) << Lines{};
    // Only the bracketed tag sets the time of the line. The angle-bracket timings are cut out of
    // the text, the closing one included.
    QTest::newRow("word timings are not shown") << "[00:01.00]<00:01.00>主<00:01.50>爱<00:02.00>" << qint64(0)
                                                << Lines{line(1000, "[00:01.00]", "主爱")};
    QTest::newRow("mixed forms sort together")
        << "[0:03]c\n[00:01.500]a\n[00:02.00]b" << qint64(0)
        << Lines{line(1500, "[00:01.500]", "a"), line(2000, "[00:02.00]", "b"), line(3000, "[0:03]", "c")};
}

// Reuses the checks of parses(). QFETCH looks columns up by name in the current row, so this table
// must keep the same column names and types.
void LrcParserTest::fieldForms()
{
    parses();
}

void LrcParserTest::badOffsetIsIgnored_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("words") << "[00:01.00]a\n[offset:abc]";
    // The header is cut off before its closing bracket, and it still has to raise the warning.
    QTest::newRow("nothing after the colon") << "[00:01.00]a\n[offset:";
    QTest::newRow("only the bracket") << "[00:01.00]a\n[offset:]";
    QTest::newRow("a fraction") << "[00:01.00]a\n[offset:1.5]";
    QTest::newRow("a placeholder") << "[offset:+/- 以毫秒为单位整体调整歌词时间]\n[00:01.00]a";
    // The bad header cancels the earlier good one: the result is 0, not 300.
    QTest::newRow("a good offset before a bad one") << "[offset:300]\n[00:01.00]a\n[offset:x]";
}

// Every row carries one good line at 1000 ms, which must survive wherever the bad header stands.
void LrcParserTest::badOffsetIsIgnored()
{
    QFETCH(QString, text);
    QString warning;
    const ParsedLrc parsed = parseLrc(text, &warning);
    QVERIFY(!warning.isEmpty());
    QCOMPARE(parsed.offset, qint64(0));
    QCOMPARE(parsed.lines.size(), 1);
    QCOMPARE(parsed.lines.at(0).time, qint64(1000));
    QCOMPARE(parsed.lines.at(0).text, QStringLiteral("a"));
}

void LrcParserTest::currentLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("expected"); // the text of the current line, "-" for none

    // Two lines share 2000 ms, so the rows can tell the last of equal times from the first.
    const QString plain = QStringLiteral("[00:01.00]a\n[00:02.00]b\n[00:02.00]c\n[00:04.00]d");
    QTest::newRow("before the first line") << plain << qint64(999) << "-";
    QTest::newRow("exactly at a line") << plain << qint64(1000) << "a";
    QTest::newRow("between lines") << plain << qint64(1999) << "a";
    QTest::newRow("equal times take the last") << plain << qint64(2000) << "c";
    QTest::newRow("after the last line") << plain << qint64(99999) << "d";
    // The offset is added to the position: 600 + 500 = 1100, which has passed a at 1000 but not b
    // at 2000.
    QTest::newRow("positive offset shows lines earlier")
        << "[offset:500]\n[00:01.00]a\n[00:02.00]b" << qint64(600) << "a";
    // 1400 - 500 = 900, still short of the first line at 1000.
    QTest::newRow("negative offset shows lines later")
        << "[offset:-500]\n[00:01.00]a\n[00:02.00]b" << qint64(1400) << "-";
    QTest::newRow("no lines") << "[ti:x]" << qint64(5000) << "-";
    // The sum of position and offset must not overflow, whatever the position and the header.
    QTest::newRow("largest offset, largest position")
        << "[offset:9223372036854775807]\n[00:01.00]a" << std::numeric_limits<qint64>::max() << "a";
    // A sum that wrapped round would turn into a huge positive position and wrongly pick a.
    QTest::newRow("smallest offset, smallest position")
        << "[offset:-9223372036854775808]\n[00:01.00]a" << std::numeric_limits<qint64>::min() << "-";
    // The offset held at a day, 86400000 ms, still lies past the last tag at 5999990 ms.
    QTest::newRow("largest offset from the start")
        << "[offset:9223372036854775807]\n[00:01.00]a\n[99:59.99]z" << qint64(0) << "z";
}

// The lookup may find no line, so its result is tested before the text is read.
void LrcParserTest::currentLine()
{
    QFETCH(QString, text);
    QFETCH(qint64, position);
    QFETCH(QString, expected);
    const ParsedLrc parsed = parseLrc(text);
    const auto line = findCurrentLine(parsed, position);
    QCOMPARE(line ? line->text : QStringLiteral("-"), expected);
}

QTEST_GUILESS_MAIN(LrcParserTest)
#include "tst_lrc_parser.moc"
