/*
 * Checks the pure text operations behind lyric editing: putting a time stamp before a line,
 * removing stamps, writing a time as stamp text and finding the line that carries a stamp. An edit
 * takes the whole text and a cursor, and returns the new text with the cursor at the start of the
 * next line, ready for the next stamp, or at 0 when no line with text follows at the end. Added
 * stamps are also read back through parseLrc, so the editor and the parser must agree on the
 * format.
 */
#include "app/songs/lrc_editing.h"
#include "app/songs/lrc_parser.h"

#include <QTest>

using namespace LrcEditing;

class LrcEditingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addTag_data();
    void addTag();
    void removeTag_data();
    void removeTag();
    void tagText_data();
    void tagText();
    void lineSpanOfATag();
};

namespace {
// Every line but the edited one stays byte for byte.
void verifyOtherLinesKept(const QString& before, const QString& after, int editedLine)
{
    const QStringList a = before.split(QLatin1Char('\n'));
    const QStringList b = after.split(QLatin1Char('\n'));
    QCOMPARE(b.size(), a.size());
    for (int i = 0; i < a.size(); ++i) {
        if (i != editedLine)
            QCOMPARE(b.at(i), a.at(i));
    }
}
} // namespace

void LrcEditingTest::addTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("resultCursor");

    const QString text = QStringLiteral("[ti:歌]\n第一句\n\n第二 句\n尾");
    QTest::newRow("a middle line; the cursor moves to the next line")
        << text << 8 << QStringLiteral("[ti:歌]\n[00:04.00]第一句\n\n第二 句\n尾") << 21;
    QTest::newRow("the cursor mid-line stamps the whole line")
        << text << 14 << QStringLiteral("[ti:歌]\n第一句\n\n[00:04.00]第二 句\n尾") << 27;
    QTest::newRow("the last line sends the cursor to 0")
        << text << 17 << QStringLiteral("[ti:歌]\n第一句\n\n第二 句\n[00:04.00]尾") << 0;
    QTest::newRow("an empty last line after it sends the cursor to 0")
        << QStringLiteral("a\n") << 0 << QStringLiteral("[00:04.00]a\n") << 0;
    QTest::newRow("no selection stamps the first line")
        << QStringLiteral("a\nb") << -1 << QStringLiteral("[00:04.00]a\nb") << 12;
    QTest::newRow("a second stamp goes in front of the first")
        << QStringLiteral("x\n[00:01.00]a\nb") << 2 << QStringLiteral("x\n[00:04.00][00:01.00]a\nb") << 24;
}

void LrcEditingTest::addTag()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, result);
    QFETCH(int, resultCursor);
    // The qualifier is needed: inside the class a bare addTag would find the test method, despite
    // the using directive. The same goes for removeTag and tagText.
    const Edit edit = LrcEditing::addTag(text, cursor, QStringLiteral("00:04.00"));
    QCOMPARE(edit.text, result);
    QCOMPARE(edit.cursor, resultCursor);
    // The edited line is worked out from the text and cursor before the edit, since the returned
    // cursor has already moved on.
    verifyOtherLinesKept(text, edit.text, cursorLine(text, cursor));
    const ParsedLrc parsed = parseLrc(edit.text);
    QVERIFY(std::any_of(parsed.lines.cbegin(), parsed.lines.cend(),
                        [](const LrcLine& line) { return line.time == 4000; }));
}

void LrcEditingTest::removeTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("result"); // "-" when nothing changes
    QTest::addColumn<int>("resultCursor");

    QTest::newRow("a stamp at the start")
        << QStringLiteral("[00:01.00]a\n[00:02.00]b") << 0 << QStringLiteral("a\n[00:02.00]b") << 2;
    // The cursor sits inside the first stamp, but the whole line is treated; the next line then
    // starts at 4, after x, 词 and two line breaks.
    QTest::newRow("two stamps and a text lose both")
        << QStringLiteral("x\n[00:01.00][01:02.30]词\ny") << 3 << QStringLiteral("x\n词\ny") << 4;
    QTest::newRow("a stamp mid-line goes where it stands")
        << QStringLiteral("前[00:04.00]后\nz") << 0 << QStringLiteral("前后\nz") << 3;
    QTest::newRow("the last line sends the cursor to 0")
        << QStringLiteral("a\n[00:02.00]b") << 5 << QStringLiteral("a\nb") << 0;
    QTest::newRow("empty brackets count") << QStringLiteral("[]a\nb") << -1 << QStringLiteral("a\nb") << 2;
    // Position 13 is the end of the text, on the second line, so the stamp on the first line must
    // not be touched.
    QTest::newRow("a line without stamps is left alone")
        << QStringLiteral("[00:01.00]a\nb") << 13 << "-" << 0;
    QTest::newRow("a header is no stamp") << QStringLiteral("[ti:x]\nb") << 0 << "-" << 0;
}

void LrcEditingTest::removeTag()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, result);
    QFETCH(int, resultCursor);
    const auto edit = LrcEditing::removeTag(text, cursor);
    // Nothing to remove is reported as an empty result, not as an edit with unchanged text.
    if (result == QLatin1String("-")) {
        QVERIFY(!edit);
        return;
    }
    QVERIFY(edit);
    QCOMPARE(edit->text, result);
    QCOMPARE(edit->cursor, resultCursor);
    verifyOtherLinesKept(text, edit->text, cursorLine(text, cursor));
}

void LrcEditingTest::tagText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("hundredths truncated") << qint64(83456) << "01:23.45";
    QTest::newRow("zero") << qint64(0) << "00:00.00";
    // Minutes are not turned into hours and may take three digits; the 9 ms left over are less
    // than a hundredth and vanish.
    QTest::newRow("a hundred minutes") << qint64(100 * 60000 + 5009) << "100:05.00";
}

void LrcEditingTest::tagText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(LrcEditing::tagText(ms), text);
}

void LrcEditingTest::lineSpanOfATag()
{
    const QString text = QStringLiteral("[ti:x]\n[00:04.00]一\n[00:04.00]二");
    // The header and its line break take 7 characters and the line has 11, so the span is 7 to 18
    // with the end exclusive. Of two lines with the same stamp the first is given. The extra
    // brackets keep the comma in the pair type from splitting the macro's arguments.
    QCOMPARE(lineSpanOf(text, QStringLiteral("[00:04.00]")), (std::pair<int, int>(7, 18)));
    QVERIFY(!lineSpanOf(text, QStringLiteral("[00:09.00]")));
}

QTEST_GUILESS_MAIN(LrcEditingTest)
#include "tst_lrc_editing.moc"
