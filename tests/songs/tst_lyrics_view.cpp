/*
 * Checks how the lyrics controller chooses between its sources and how the view lights, scrolls
 * and taps the resulting lines. RecordingSources supplies the four source callables from fixed
 * hashes and logs every call, so a test can compare both the order of the reads and the lines
 * shown. The controller is loaded first and the view is then built on it. Playback positions go
 * into the view, and taps come back as seek times through a callback. A fresh controller and empty
 * sources are set up for each run.
 */
#include "app/core/logger.h"
#include "app/library/model/song.h"
#include "app/songs/lyrics_view_controller.h"
#include "app/songs/ui/lyrics_view.h"
#include "tests/support/test_environment.h"

#include <QCoroTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

// Lets this type be used as a column of test data, which Qt Test stores through the meta-type
// system.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Answers from fixed texts and writes down every call in order.
struct RecordingSources
{
    // The store callable writes here too, so a later offline read returns what was stored.
    QHash<qint64, QString> offline;
    // An id without an entry fails as well, because value() then gives an empty optional.
    QHash<qint64, std::optional<QString>> downloads; // nullopt: the download fails
    // Milliseconds to wait before the answer. An id without an entry gives 0 and is answered at
    // once.
    QHash<qint64, int> downloadDelayMs;
    QHash<qint64, QString> words;
    // Each entry is the name of the source and the id, as in "offline 7". Store entries add the
    // text in quotes.
    QStringList calls;

    // The lambdas keep a pointer to this object, so it must stay where it is for as long as a
    // controller holds them. Their order has to match the members of Sources: offline, download,
    // store, words.
    LyricsViewController::Sources make()
    {
        return {
            [this](qint64 id) -> QCoro::Task<QString> {
                calls << QStringLiteral("offline %1").arg(id);
                co_return offline.value(id);
            },
            [this](qint64 id) -> QCoro::Task<RequestResult<QString>> {
                calls << QStringLiteral("download %1").arg(id);
                if (const int delay = downloadDelayMs.value(id)) {
                    // The timer lives in the suspended coroutine, and the event loop keeps running
                    // meanwhile, which lets another load overtake this one.
                    QTimer timer;
                    timer.setSingleShot(true);
                    timer.start(delay);
                    co_await timer;
                }
                const auto answer = downloads.value(id);
                co_return answer ? RequestResult<QString>::ok(*answer)
                                 : RequestResult<QString>::failure(QStringLiteral("offline"));
            },
            [this](qint64 id, QString text) -> QCoro::Task<> {
                calls << QStringLiteral("store %1 \"%2\"").arg(id).arg(text);
                offline.insert(id, text);
                co_return;
            },
            [this](qint64 id) -> QCoro::Task<QString> {
                calls << QStringLiteral("words %1").arg(id);
                co_return words.value(id);
            },
        };
    }
};

// Builds a new record on every call, even for the same ids. A negative score id leaves the record
// without a score, while 0 still gives it one with the id 0.
MusicPtr musicOf(qint64 musicId, qint64 scoreId)
{
    Music music;
    music.musicId = musicId;
    if (scoreId >= 0) {
        music.scoreEntry = SongPtr::create();
        music.scoreEntry->id = scoreId;
    }
    return makeMusicItem(music);
}

QStringList textsOf(const LyricsViewController& controller)
{
    QStringList texts;
    for (const LrcLine& line : controller.shownLines())
        texts << line.text;
    return texts;
}

const QString kNotice = QString::fromUtf16(LyricsViewController::kNoTimedLyrics);
} // namespace

class LyricsViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loadOrderAndFallback_data();
    void loadOrderAndFallback();
    void aSlowerEarlierSongIsDropped();
    void loadsOncePerRecord();
    void litRowFollowsThePositionAndScrollsToTheMiddle();
    void tapSeeksOnlyTimedLines();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<LyricsViewController> m_controller;
    // The controller's callables point into this member, so it has to outlive their use. cleanup()
    // drops the controller while this still exists.
    RecordingSources m_sources;
};

void LyricsViewTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // Assigning in place empties the hashes and the call log but keeps the address that make()
    // hands out next.
    m_sources = RecordingSources();
    m_controller = std::make_unique<LyricsViewController>();
    m_controller->setSources(m_sources.make());
}

void LyricsViewTest::cleanup()
{
    m_controller.reset();
    m_env.reset();
}

void LyricsViewTest::loadOrderAndFallback_data()
{
    // The calls column is compared exactly, so it fixes the order of the reads and also proves
    // which sources were not asked. The timed column says whether the controller holds a parsed
    // LRC.
    QTest::addColumn<QString>("offline");
    QTest::addColumn<std::optional<QString>>("download");
    QTest::addColumn<QString>("words");
    QTest::addColumn<qint64>("scoreId");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("timed");

    const QString lrc = QStringLiteral("[00:04.00]一\n[00:05.00]二");
    QTest::newRow("download replaces the offline copy and is stored")
        << QStringLiteral("[00:04.00]旧") << std::optional<QString>(lrc) << QString() << qint64(9)
        << QStringList{"offline 7", "download 7", "store 7 \"" + lrc + "\""} << QStringList{"一", "二"}
        << true;
    // After a failure nothing is stored, and the words are not asked for because the offline copy
    // already has lines.
    QTest::newRow("a failed download keeps the offline copy")
        << lrc << std::optional<QString>() << QStringLiteral("词") << qint64(9)
        << QStringList{"offline 7", "download 7"} << QStringList{"一", "二"} << true;
    // The words are looked up by the score id 9, not by the music id 7. Carriage returns go, but
    // the blank line and the spaces around 第二句 stay, unlike in timed lyrics.
    QTest::newRow("no copy and no network show the words under the notice")
        << QString() << std::optional<QString>() << QStringLiteral("第一句\r\n\r\n 第二句 ") << qint64(9)
        << QStringList{"offline 7", "download 7", "words 9"}
        << QStringList{kNotice, "", "第一句", "", " 第二句 "} << false;
    // An empty answer counts as a success: it overwrites the good offline copy and removes its
    // lines. Without any words the notice stands alone, with no blank line under it.
    QTest::newRow("an empty download is stored and falls back")
        << lrc << std::optional<QString>(QString()) << QString() << qint64(9)
        << QStringList{"offline 7", "download 7", "store 7 \"\"", "words 9"} << QStringList{kNotice} << false;
    QTest::newRow("a bad offset still shows the timed lines")
        << QString() << std::optional<QString>(QStringLiteral("[offset:x]\n[00:01.00]a"))
        << QStringLiteral("词") << qint64(9)
        << QStringList{"offline 7", "download 7", "store 7 \"[offset:x]\n[00:01.00]a\""} << QStringList{"a"}
        << true;
    // Joins several loose forms in one text: a placeholder offset, a three-digit fraction, a
    // one-digit minute without a fraction, and a colon before the fraction with word timings.
    const QString field =
        QStringLiteral("[Offset:+/- 毫秒]\n[ti:题]\n[00:01.234]一\n[0:02]二\n[00:03:50]<00:03.50>三");
    QTest::newRow("lyrics in the forms of the field show as timed lines")
        << QString() << std::optional<QString>(field) << QStringLiteral("词") << qint64(9)
        << QStringList{"offline 7", "download 7", "store 7 \"" + field + "\""}
        << QStringList{"一", "二", "三"} << true;
    // The music does have a score here, but its id 0 is not used for a lookup, so no words call
    // appears.
    QTest::newRow("a score of id 0 reads no words")
        << QString() << std::optional<QString>() << QString() << qint64(0)
        << QStringList{"offline 7", "download 7"} << QStringList{kNotice} << false;
    // What counts is whether the text is empty, not whether it has lines: headers alone still give
    // a parsed LRC with no lines, so the words are not read.
    QTest::newRow("headers only show an empty list, not the words")
        << QString() << std::optional<QString>(QStringLiteral("[ti:题]")) << QStringLiteral("词") << qint64(9)
        << QStringList{"offline 7", "download 7", "store 7 \"[ti:题]\""} << QStringList{} << true;
}

void LyricsViewTest::loadOrderAndFallback()
{
    QFETCH(QString, offline);
    QFETCH(std::optional<QString>, download);
    QFETCH(QString, words);
    QFETCH(qint64, scoreId);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, shown);
    QFETCH(bool, timed);
    if (!offline.isEmpty())
        m_sources.offline.insert(7, offline);
    m_sources.downloads.insert(7, download);
    // The words are stored under the score id, while the two lyrics sources above use the music
    // id.
    m_sources.words.insert(scoreId, words);

    QCoro::waitFor(m_controller->loadLrcForMusic(musicOf(7, scoreId)));
    QCOMPARE(m_sources.calls, calls);
    QCOMPARE(textsOf(*m_controller), shown);
    QCOMPARE(m_controller->parsed().has_value(), timed);
}

void LyricsViewTest::aSlowerEarlierSongIsDropped()
{
    m_sources.downloads.insert(1, QStringLiteral("[00:04.00]慢"));
    m_sources.downloadDelayMs.insert(1, 80);
    m_sources.downloads.insert(2, QStringLiteral("[00:04.00]快"));
    // Runs up to the delayed download of song 1 and stops there, so the load of song 2 starts and
    // ends while this one is pending.
    auto first = m_controller->loadLrcForMusic(musicOf(1, 5));
    QCoro::waitFor(m_controller->loadLrcForMusic(musicOf(2, 6)));
    // The late answer has to arrive before the checks, or they would pass without having tested
    // anything.
    QCoro::waitFor(std::move(first));
    QCOMPARE(textsOf(*m_controller), QStringList{"快"});
    // The outdated text is not stored either, so dropping it covers more than the display.
    QVERIFY(!m_sources.calls.contains(QStringLiteral("store 1 \"[00:04.00]慢\"")));
}

void LyricsViewTest::loadsOncePerRecord()
{
    m_sources.downloads.insert(3, QStringLiteral("[00:04.00]a"));
    const MusicPtr music = musicOf(3, 5);
    QCoro::waitFor(m_controller->loadLrcForMusic(music));
    QCoro::waitFor(m_controller->loadLrcForMusic(music));
    QCOMPARE(m_sources.calls.count(QStringLiteral("download 3")), 1);
    // A new record with the same music id loads again: the controller remembers the record and not
    // the id.
    QCoro::waitFor(m_controller->loadLrcForMusic(musicOf(3, 5)));
    QCOMPARE(m_sources.calls.count(QStringLiteral("download 3")), 2);
}

void LyricsViewTest::litRowFollowsThePositionAndScrollsToTheMiddle()
{
    QString lrc;
    // Row i starts at i + 4 seconds, so the 30 rows cover 4 s to 33 s and row 15 starts at 19 s.
    for (int i = 0; i < 30; ++i)
        lrc += QStringLiteral("[00:%1.00]行%2\n").arg(i + 4, 2, 10, QLatin1Char('0')).arg(i);
    m_sources.downloads.insert(1, lrc);
    QCoro::waitFor(m_controller->loadLrcForMusic(musicOf(1, 5)));

    LyricsView view(m_controller.get(), std::function<void(qint64)>());
    view.resize(320, 400);
    view.show();
    // The scroll numbers below count on the full 400 pixels, so a frame or a margin that took some
    // of them would show up here first.
    QCOMPARE(view.viewport()->height(), 400);

    // One millisecond before the first line no row is lit, and at 4000 exactly row 0 is.
    view.setPositionMs(3999);
    QCOMPARE(view.highlightedRow(), -1);
    view.setPositionMs(4000);
    QCOMPARE(view.highlightedRow(), 0);
    QCOMPARE(view.scrollTarget(), -1); // the first row never scrolls
    view.setPositionMs(19500);
    QCOMPARE(view.highlightedRow(), 15);
    // Rows are 40 pixels high, so row 15 begins at 600. Taking off half of the viewport leaves
    // 400, which puts the top of the row in the middle.
    QCOMPARE(view.scrollTarget(), 15 * 40 - 200);
    // The target is set at once, but the bar may take time to get there, so it is given up to two
    // seconds.
    QVERIFY(waitUntil([&] { return view.verticalScrollBar()->value() == 15 * 40 - 200; }, 2000));
    // Near the end the target is held at the end of the list.
    view.setPositionMs(33000);
    QCOMPARE(view.highlightedRow(), 29);
    // Centring row 29 would need 29 * 40 - 200 = 960, but the list ends at 1200 - 400 = 800.
    QCOMPARE(view.scrollTarget(), 30 * 40 - 400);
}

// The line at time 0 counts as untimed and does not seek, although its tag is valid.
void LyricsViewTest::tapSeeksOnlyTimedLines()
{
    m_sources.downloads.insert(1, QStringLiteral("[00:00.00]零\n[00:04.50]一\n[00:06.00]二"));
    QCoro::waitFor(m_controller->loadLrcForMusic(musicOf(1, 5)));
    QList<qint64> seeks;
    LyricsView view(m_controller.get(), [&](qint64 ms) { seeks << ms; });
    view.resize(320, 400);
    view.show();
    // The three rows fill only 120 of the 400 pixels, so nothing scrolls and row * 40 + 20 is the
    // middle of a row. Row 5 would be at 220, below the last line, and must be ignored.
    for (int row : {0, 1, 2, 5})
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(100, row * 40 + 20));
    QCOMPARE(seeks, (QList<qint64>{4500, 6000}));
}

QTEST_MAIN(LyricsViewTest)
#include "tst_lyrics_view.moc"
