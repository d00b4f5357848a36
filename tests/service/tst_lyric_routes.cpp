/*
 * Follows one uploaded text at a time, timed lyrics in one test and plain words in the other, from
 * submission by "writer" to approval by "checker". init() starts a new service per test and makes
 * it the client's API host, so an upload from one test is not waiting in the other. Both tests try
 * the refused approval before the accepted one, because the upload must still be waiting for the
 * refusal to mean anything.
 */
#include "app/core/preference_keys.h"
#include "app/service/lyric_api.h"
#include "app/songs/model/lrc_task_item.h"
#include "app/songs/model/lyric_info.h"
#include "app/songs/model/lyrics_task.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QTest>

// The lyric and words routes of the local service, through the client's own calls: an upload
// waits for an auditor and is what "/lrc" and "/SongWords" answer meanwhile; only an auditor
// checks it, after which the download gives the same text.
class LyricRoutesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void lrcUploadWaitsForAnAuditor();
    void wordsUploadWaitsForAnAuditor();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::optional<ServiceTestState> m_state;
    std::unique_ptr<LocalServiceLauncher> m_service;
};

void LyricRoutesTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
    m_state.emplace();
    LocalServiceLauncher::Options options;
    // Uses the SQL files of the source tree, so the tests take their ids from the service's task
    // lists instead of relying on fixed rows.
    options.catalogueSqlDir = QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql");
    // This one list grants both roles: checker is accepted as auditor for lyrics and for words,
    // and writer is refused for both.
    options.auditors = {QStringLiteral("checker")};
    m_service = std::make_unique<LocalServiceLauncher>(options);
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(m_service->apiUrl());
}

void LyricRoutesTest::cleanup()
{
    // Reverse order of init(): the service goes before the state and environment it was started
    // in.
    m_service.reset();
    m_state.reset();
    m_env.reset();
}

void LyricRoutesTest::lrcUploadWaitsForAnAuditor()
{
    QVERIFY(QCoro::waitFor(isLrcAuditor(QStringLiteral("checker"))).data());
    QVERIFY(!QCoro::waitFor(isLrcAuditor(QStringLiteral("writer"))).data());

    const auto todo = QCoro::waitFor(fetchLrcTaskList(QStringLiteral("/lrc/todo"), 1));
    const auto done = QCoro::waitFor(fetchLrcTaskList(QStringLiteral("/lrc/done"), 1));
    QVERIFY2(todo.success() && done.success(), qPrintable(requestResultErrorText(todo)));
    // The next line calls first(), which needs a list that is not empty.
    QVERIFY(!todo.data().isEmpty() || !done.data().isEmpty());
    // Prefers a song from the done list and falls back to one still to do.
    const qint64 id = (done.data().isEmpty() ? todo.data() : done.data()).first().musicId;

    // Has a tag, a space inside a line, an empty line and a line without a time. The exact
    // comparisons below fail if the service tidies any of these.
    const QString text = QStringLiteral("[ti:新]\n[00:04.00]第一 句\n\n未标时间\n[00:05.50]第二句\n");
    QVERIFY(QCoro::waitFor(submitLrc(QStringLiteral("writer"), id, text)).success());
    const auto waiting = QCoro::waitFor(fetchLyricInfo(id));
    QVERIFY(waiting.success() && waiting.data());
    QCOMPARE(waiting.data()->content, text);
    QCOMPARE(waiting.data()->editor, QStringLiteral("writer"));
    const auto toCheck = QCoro::waitFor(fetchLrcTaskList(QStringLiteral("/lrc/toCheck"), 1));
    QVERIFY(std::any_of(toCheck.data().cbegin(), toCheck.data().cend(),
                        [id](const LrcTaskItem& item) { return item.musicId == id; }));
    // Until approval, the download must not give the new text, though fetchLyricInfo() already
    // shows it.
    QVERIFY(QCoro::waitFor(fetchLrcText(id)).data() != text);

    QVERIFY(!QCoro::waitFor(checkLrc(QStringLiteral("writer"), id)).success());
    QVERIFY(QCoro::waitFor(checkLrc(QStringLiteral("checker"), id)).success());
    QCOMPARE(QCoro::waitFor(fetchLrcText(id)).data(), text);
    const auto checked = QCoro::waitFor(fetchLyricInfo(id));
    // Approval adds the auditor and leaves the editor as it was.
    QCOMPARE(checked.data()->auditor, QStringLiteral("checker"));
    QCOMPARE(checked.data()->editor, QStringLiteral("writer"));
}

void LyricRoutesTest::wordsUploadWaitsForAnAuditor()
{
    QVERIFY(QCoro::waitFor(isWordsAuditor(QStringLiteral("checker"))).data());
    const auto todo = QCoro::waitFor(fetchWordsTaskIds(QStringLiteral("/SongWords/Todo"), 1));
    QVERIFY2(todo.success(), qPrintable(requestResultErrorText(todo)));
    // Falls back to score 1001 when no words are waiting to be written.
    const qint64 id = todo.data().isEmpty() ? 1001 : todo.data().first();
    const QString words = QStringLiteral("1.\n第一段\n\n(副歌)\n");
    QVERIFY(QCoro::waitFor(submitSongWords(QStringLiteral("writer"), id, words)).success());
    const auto waiting = QCoro::waitFor(fetchSongWords(id));
    QVERIFY(waiting.success());
    QCOMPARE(waiting.data().content, words);
    // An empty auditor marks the upload as not yet approved; the last check expects checker here.
    QCOMPARE(waiting.data().auditor, QString());
    QVERIFY(QCoro::waitFor(fetchWordsTaskIds(QStringLiteral("/SongWords/ToCheck"), 1)).data().contains(id));
    QVERIFY(!QCoro::waitFor(checkSongWords(QStringLiteral("writer"), id)).success());
    QVERIFY(QCoro::waitFor(checkSongWords(QStringLiteral("checker"), id)).success());
    // The download matches the upload to the last line break, so approval publishes the text
    // unchanged.
    QCOMPARE(QCoro::waitFor(fetchDownloadText(id)).data(), words);
    QCOMPARE(QCoro::waitFor(fetchSongWords(id)).data().auditor, QStringLiteral("checker"));
}

QTEST_GUILESS_MAIN(LyricRoutesTest)
#include "tst_lyric_routes.moc"
