/*
 * Checks SongWordsEditController, and in one case its panel, against a service made of lambdas.
 * FakeWordsService holds the answers in hashes that a case fills, and make() wraps them in
 * coroutines that read those hashes when called. Changes made after init() therefore still take
 * effect, as the lambdas hold a pointer to the fake and not a copy. A case shows a score, waits
 * for the coroutine, then compares the controller's text, readiness or header, or the uploads and
 * scores the fake wrote down.
 */
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/songs/song_words_edit_controller.h"
#include "app/songs/ui/song_words_edit_panel.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"

#include <QCoroTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
SongPtr scoreOf(qint64 id, qint64 bookId)
{
    auto song = SongPtr::create();
    song->id = id;
    song->bookId = bookId;
    song->no = id % 100;
    return song;
}

// A service whose words answers can be held back per score, and whose uploads are written down.
struct FakeWordsService
{
    // An id with no entry counts as a failed fetch as well, since value() then returns a default,
    // empty optional.
    QHash<qint64, std::optional<QString>> words; // nullopt: the fetch fails
    QHash<qint64, int> delayMs;
    QList<qint64> todo;
    QStringList uploads;
    QList<SongPtr> shown;
    QHash<qint64, SongBookPtr> books;
    QHash<qint64, SongPtr> scores;

    // The order of the lambdas has to follow the fields of Service. They capture this, so the fake
    // must stay in place and outlive the controller that holds them.
    SongWordsEditController::Service make()
    {
        return {
            [this](qint64 id) -> QCoro::Task<RequestResult<LyricsTask>> {
                // An id without an entry gives 0 and skips the wait. Otherwise the coroutine
                // suspends on the timer, and a later request can overtake this one.
                if (const int delay = delayMs.value(id)) {
                    QTimer timer;
                    timer.setSingleShot(true);
                    timer.start(delay);
                    co_await timer;
                }
                const auto text = words.value(id);
                if (!text)
                    co_return RequestResult<LyricsTask>::failure(QStringLiteral("offline"));
                co_return RequestResult<LyricsTask>::ok(LyricsTask{*text, QStringLiteral("甲"), QString()});
            },
            [this](QString path, qint64) -> QCoro::Task<RequestResult<QList<qint64>>> {
                co_return RequestResult<QList<qint64>>::ok(
                    path.endsWith(QLatin1String("Todo")) ? todo : QList<qint64>{});
            },
            [](QString) -> QCoro::Task<RequestResult<bool>> { co_return RequestResult<bool>::ok(false); },
            [this](QString, qint64 id, QString text) -> QCoro::Task<RequestResult<QString>> {
                // The text is inserted last, so a percent marker inside it is left as it is.
                uploads << QStringLiteral("%1 %2").arg(id).arg(text);
                co_return RequestResult<QString>::ok(QString());
            },
            [](QString, qint64) -> QCoro::Task<RequestResult<QString>> {
                co_return RequestResult<QString>::ok({});
            },
            [this](qint64 bookId) { return books.value(bookId); },
            [this](qint64 id) -> QCoro::Task<SongPtr> { co_return scores.value(id); },
            []() { return true; },
            [this](const SongPtr& score) { shown << score; },
        };
    }
};
} // namespace

class SongWordsEditTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void failedFetchHoldsTheUpload();
    void lateReplyForThePreviousScoreIsDropped();
    void nextWrapsAndTheHeaderCountsTheBook();
    void aLongTextReachesTheUploadWhole();

private:
    std::unique_ptr<TestEnvironment> m_env;
    FakeWordsService m_service;
    std::unique_ptr<SongWordsEditController> m_controller;
};

void SongWordsEditTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // One test object serves all cases, so the fake is emptied here. The assignment keeps its
    // address, which make() hands to the lambdas.
    m_service = FakeWordsService();
    auto book = QSharedPointer<SongBook>::create(1, QStringLiteral("晨星诗歌"), 0);
    m_service.books.insert(1, book);
    for (qint64 id : {1001, 1002, 1003})
        m_service.scores.insert(id, scoreOf(id, 1));
    m_controller = std::make_unique<SongWordsEditController>();
    m_controller->setService(m_service.make());
    m_controller->setPanelShown(true);
}

void SongWordsEditTest::cleanup()
{
    m_controller.reset();
    m_env.reset();
}

void SongWordsEditTest::failedFetchHoldsTheUpload()
{
    // Words are set for 1001 alone; 1002 has no entry, so its fetch fails.
    m_service.words.insert(1001, QStringLiteral("第一首的词"));
    QCoro::waitFor(m_controller->showSongWords(m_service.scores.value(1001)));
    QVERIFY(m_controller->ready());
    // The next score's words cannot be fetched: the field still holds the first score's words,
    // and they must not go out as the second score's.
    QCoro::waitFor(m_controller->showSongWords(m_service.scores.value(1002)));
    QCOMPARE(m_controller->text(), QStringLiteral("第一首的词"));
    QVERIFY(!m_controller->ready());
    QCoro::waitFor(m_controller->uploadWords());
    QVERIFY(m_service.uploads.isEmpty());
}

void SongWordsEditTest::lateReplyForThePreviousScoreIsDropped()
{
    m_service.words.insert(1001, QStringLiteral("慢的词"));
    m_service.delayMs.insert(1001, 80);
    m_service.words.insert(1002, QStringLiteral("第二首的词"));
    // The task starts at once and suspends on the 80 ms timer. Waiting for 1002 next lets that one
    // answer first, and waiting for the moved task then brings in the late reply for 1001, which
    // must change nothing.
    auto first = m_controller->showSongWords(m_service.scores.value(1001));
    QCoro::waitFor(m_controller->showSongWords(m_service.scores.value(1002)));
    QCoro::waitFor(std::move(first));
    QCOMPARE(m_controller->text(), QStringLiteral("第二首的词"));
    QCoro::waitFor(m_controller->uploadWords());
    QCOMPARE(m_service.uploads, QStringList{QStringLiteral("1002 第二首的词")});
}

void SongWordsEditTest::nextWrapsAndTheHeaderCountsTheBook()
{
    RecordedToasts toasts;
    m_service.todo = {1002, 1003, 4040};
    // An empty string is a successful fetch with no words, unlike a missing entry.
    m_service.words.insert(1001, QString());
    m_service.words.insert(1002, QString());
    m_service.words.insert(1003, QString());
    QCoro::waitFor(m_controller->showSongWords(m_service.scores.value(1001)));
    // An id the catalogue lacks is skipped.
    QCOMPARE(m_controller->header(), QStringLiteral("《晨星诗歌》2首尚未录入"));
    // Not in the list: the first entry; then on, and from the last back to the first.
    for (qint64 expected : {1002, 1003, 1002}) {
        QCoro::waitFor(m_controller->nextWordsScore());
        QCOMPARE(m_controller->currentScore()->id, expected);
        QCOMPARE(m_service.shown.last()->id, expected);
    }
    m_controller->toggleProofMode();
    QCoro::waitFor(m_controller->nextWordsScore());
    QCOMPARE(toasts.last(), QStringLiteral("没有未校对歌词"));
    // The field is empty at this point, so the upload asks for words instead of sending.
    QCoro::waitFor(m_controller->uploadWords());
    QCOMPARE(toasts.last(), QStringLiteral("请输入歌词"));
}

void SongWordsEditTest::aLongTextReachesTheUploadWhole()
{
    QStringList lines;
    for (int i = 1; i <= 1500; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    const QString words = lines.join(QLatin1Char('\n'));
    m_service.words.insert(1001, words);
    SongWordsEditPanel panel(m_controller.get(), {});
    panel.resize(360, 640);
    panel.show();
    QCoro::waitFor(m_controller->showSongWords(m_service.scores.value(1001)));
    // 1500 lines joined by 1499 line breaks make 1500 blocks.
    QCOMPARE(panel.textField()->blockCount(), 1500);
    QTRY_VERIFY(panel.uploadButton()->isEnabled());
    panel.uploadButton()->click();
    // The click hands back no task to wait for, so the list is polled. Comparing the full text
    // catches a cut anywhere in it.
    QTRY_COMPARE(m_service.uploads, QStringList{QStringLiteral("1001 ") + words});
}

QTEST_MAIN(SongWordsEditTest)
#include "tst_song_words_edit.moc"
