/*
 * Checks the start page against the AppService behind it: how a verse is split into lines and
 * shown in labels, how the two blocks are arranged by height, and what the start sequence leaves
 * behind. The first two tests use a local service and choose the verse with showVerse; the last
 * registers the service and waits for the sequence to finish. One test builds the page before
 * choosing a verse and another after, so the page must both follow changes and pick up the current
 * state.
 */
#include "app/core/registry.h"
#include "app/shell/app_service.h"
#include "app/shell/ui/start_page.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

namespace {
QStringList shownLines(const StartPage& page)
{
    QStringList lines;
    // findChildren returns the labels in child order, so comparing with verseLines() also checks
    // that they were added from first line to last.
    for (auto* label : page.findChildren<QLabel*>(QStringLiteral("verseLine")))
        lines << label->text();
    return lines;
}
} // namespace

class StartPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void eachVerseSplitsIntoLines_data();
    void eachVerseSplitsIntoLines();
    void layoutFollowsHeight_data();
    void layoutFollowsHeight();
    void startSequencePicksVerseAndVersionOnce();
};

void StartPageTest::eachVerseSplitsIntoLines_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("reference");
    // Both lists run parallel to AppService::verses(): an entry's position is the index given to
    // showVerse, so a reordered verse needs the same move in each list.
    const QStringList references = {"西3:16下", "弗5:19",   "诗117:1", "诗148:12", "赛42:10",    "诗148:4",
                                    "罗15:11",  "诗96:1/2", "诗113:1", "诗57:7",   "诗69:30/31", "诗104:33",
                                    "弗1:12",   "弗3:21",   "来13:15", "诗22:3"};
    const QStringList firsts = {"用诗章、颂词、灵歌，彼此教导，",
                                "当用诗章、颂词、灵歌彼此对说，",
                                "万国啊，你们都当赞美耶和华！",
                                "少年人和处女，",
                                "航海的和海中所有的，",
                                "天上的天和天上的水，",
                                "又说：外邦啊，你们当赞美主！",
                                "你们要向耶和华唱新歌，",
                                "你们要赞美耶和华，",
                                "神啊！",
                                "我要以诗歌赞美神的名，",
                                "我要一生向耶和华唱诗，",
                                "叫他的荣耀，",
                                "但愿他在教会中，",
                                "我们应当靠着耶稣，",
                                "但你是圣洁的，"};
    // Row names count from 1, the index from 0: "verse 4" passes 3 and expects "少年人和处女，" first and
    // "诗148:12" last. The two trailing spaces belong to the expected reference line.
    for (int i = 0; i < 16; ++i)
        QTest::addRow("verse %d", i + 1) << i << firsts.at(i) << references.at(i) + QStringLiteral("  ");
}

void StartPageTest::eachVerseSplitsIntoLines()
{
    QFETCH(int, index);
    QFETCH(QString, firstLine);
    QFETCH(QString, reference);
    TestEnvironment env;
    AppService service;
    QCOMPARE(service.verses().size(), 16);
    StartPage page(&service);
    service.showVerse(index);
    const QStringList lines = service.verseLines();
    // The smallest result is one verse line, the empty line and the reference. This also keeps the
    // size() - 2 lookup below in range.
    QVERIFY(lines.size() >= 3);
    QCOMPARE(lines.constFirst(), firstLine);
    QCOMPARE(lines.constLast(), reference);
    QCOMPARE(lines.at(lines.size() - 2), QString());
    // The separator before the reference is the sole empty line, so a stray break inside the verse
    // text would fail here.
    QCOMPARE(lines.count(QString()), 1);
    QCOMPARE(shownLines(page), lines);
    for (auto* label : page.findChildren<QLabel*>(QStringLiteral("verseLine"))) {
        QVERIFY(label->alignment() & Qt::AlignRight);
        QCOMPARE(label->font().pixelSize(), 16);
        // The empty line still takes the height of a line.
        QVERIFY(label->minimumSizeHint().height() >= label->fontMetrics().height());
    }
}

// 499 and 500 pin the switch from both sides; 300 and 720 check that the arrangement holds further
// away from it.
void StartPageTest::layoutFollowsHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("stacked");
    QTest::newRow("499: side by side") << 499 << false;
    QTest::newRow("500: stacked") << 500 << true;
    QTest::newRow("720: stacked") << 720 << true;
    QTest::newRow("300: side by side") << 300 << false;
}

void StartPageTest::layoutFollowsHeight()
{
    QFETCH(int, height);
    QFETCH(bool, stacked);
    TestEnvironment env;
    AppService service;
    service.showVerse(3);
    StartPage page(&service);
    page.resize(800, height);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Carries out any pending layout now, so the geometry read below is final.
    page.layout()->activate();
    auto* title = page.findChild<QWidget*>(QStringLiteral("titleBlock"));
    auto* verse = page.findChild<QWidget*>(QStringLiteral("verseBlock"));
    QVERIFY(title && verse);
    if (stacked) {
        QVERIFY(title->geometry().bottom() <= verse->geometry().top());
        // The blocks share the length equally; the 1-pixel tolerance covers an odd length that
        // can't be halved.
        QVERIFY(qAbs(title->height() - verse->height()) <= 1);
    } else {
        QVERIFY(title->geometry().right() <= verse->geometry().left());
        QVERIFY(qAbs(title->width() - verse->width()) <= 1);
    }
    // The page is filled with the theme colour.
    QCOMPARE(page.grab().toImage().pixel(2, 2), service.themeColor().rgba());
}

void StartPageTest::startSequencePicksVerseAndVersionOnce()
{
    TestEnvironment env;
    // Later code must use the pointer putInstance returns, since that is the registered service,
    // whichever object was passed in.
    auto* service = Registry::putInstance<AppService>(new AppService());
    StartPage page(service);
    QVERIFY(waitUntil([&]() { return service->startSequenceDone(); }));
    QCOMPARE(service->versionText(), QStringLiteral("6.2.1"));
    QCOMPARE(page.findChild<QLabel*>(QStringLiteral("versionText"))->text(), QStringLiteral("6.2.1"));
    // Which verse the sequence picks isn't fixed, so any match is accepted: some stored verse,
    // split at its '|' marks, must equal the shown lines.
    bool known = false;
    for (const QString& verse : service->verses())
        known = known || verse.split(QLatin1Char('|')) == service->verseLines();
    QVERIFY(known);
    QCOMPARE(shownLines(page), service->verseLines());
    QVERIFY(QDir(env.documentsDir() + QStringLiteral("/Velmora")).exists());
    // A rebuilt root view registers again and finds the running service; nothing starts twice.
    QSignalSpy finishedAgain(service, &AppService::startSequenceFinished);
    const QStringList lines = service->verseLines();
    QCOMPARE(Registry::putInstance<AppService>(new AppService()), service);
    // Gives the event loop time to deliver a wrongly started second sequence before the count is
    // checked.
    QTest::qWait(20);
    QCOMPARE(finishedAgain.count(), 0);
    QCOMPARE(service->verseLines(), lines);
}

QTEST_MAIN(StartPageTest)
#include "tst_start_page.moc"
