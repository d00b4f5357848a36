#include "app/core/paths.h"
#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/songs/play_controller.h"
#include "app/songs/score_audio.h"
#include "tests/support/player_rig.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Creates the file with its folders, or overwrites it. The three bytes are no playable audio; they
// only make the file exist with some content.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("mp3");
}
} // namespace

class ScoreAudioTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void playByModeAndAudio_data();
    void playByModeAndAudio();
    void switchingModeFromTheSheetPlaysTheOtherAudio();
    void closingTheSongSheetFallsBackToTheSameTitle();
    void accompanimentModeListsOnlyAccompaniments();
    void entryOutsideTheBookPlaysNothing();
    void sameNameItemPlaysTheRowSongForTheShownScore();
    void copySameNameSong_data();
    void copySameNameSong();

private:
    SongPtr entry(qint64 id, qint64 gId, qint64 bId);
    ScoreAudio::ScreenPtr screen();

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PlayerRig> m_rig;
    PlayController* m_controller = nullptr;
    RecordedToasts m_toasts;
    ScriptedSheets m_sheets;
    // Rebuilt for each test. entry() appends to it, so the order of the entry() calls is the book
    // order that the playlist follows.
    SongBookPtr m_book;
    // Read and toggled by the screen object, so a mode switch made from a sheet shows up here.
    bool m_songMode = true;
    // What the screen answers when asked to show same-name songs: true means that the pop-up
    // appeared.
    bool m_sameNameShows = false;
    // Scores for which the same-name pop-up was requested, in order of the requests.
    QList<SongPtr> m_sameNameAsked;
};

void ScoreAudioTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    // The recorders are members that live for the whole run, so what an earlier row left in them
    // must be cleared.
    m_toasts.toasts.clear();
    m_sheets.sheets.clear();
    ToastUtil::setPresenter(&m_toasts);
    SheetService::setInstance(&m_sheets);
    m_rig = std::make_unique<PlayerRig>(PlayerRig::Start::no);
    m_controller = m_rig->controller();
    PlayController::Lookups lookups;
    lookups.bookNameOf = [](qint64) { return QStringLiteral("赞美诗"); };
    lookups.musicInfo = [](qint64, QString) -> QCoro::Task<RequestResult<Music>> {
        // Any online lookup fails, so a test that plays something shows that the files on disk
        // were enough.
        co_return RequestResult<Music>::failure(QStringLiteral("no service here"));
    };
    m_controller->setLookups(lookups);
    m_book = SongBookPtr::create(7, QStringLiteral("赞美诗"), 0);
    m_songMode = true;
    m_sameNameShows = false;
    m_sameNameAsked.clear();
}

void ScoreAudioTest::cleanup()
{
    // The controller goes first, while the sheet and toast recorders are still installed; the
    // environment, which the others run in, goes last.
    m_rig.reset();
    m_controller = nullptr;
    SheetService::setInstance(nullptr);
    ToastUtil::setPresenter(nullptr);
    m_env.reset();
}

// Adds a score to the book. The id is also its number and part of its name, so entry(4, 0, 204) is
// "歌4". A gId or bId of 0 means that it has no song or no accompaniment.
SongPtr ScoreAudioTest::entry(qint64 id, qint64 gId, qint64 bId)
{
    auto song = SongPtr::create();
    song->id = id;
    song->bookId = 7;
    song->no = id;
    song->name = QStringLiteral("歌%1").arg(id);
    song->bookName = QStringLiteral("赞美诗");
    song->gId = gId;
    song->bId = bId;
    // Every online audio of these tests is on disk already, so playing needs no network.
    if (gId > 0)
        touch(SongBookStore::songAudioPathFor(gId, dataRootPath()));
    if (bId > 0)
        touch(SongBookStore::songAudioPathFor(bId, dataRootPath()));
    m_book->songs << song;
    return song;
}

ScoreAudio::ScreenPtr ScoreAudioTest::screen()
{
    // The test's own mode, book and same-name answer.
    class TestScreen : public ScoreAudio::Screen
    {
    public:
        explicit TestScreen(ScoreAudioTest* test) : m_test(test) {}
        bool songMode() const override { return m_test->m_songMode; }
        void toggleSongMode() override { m_test->m_songMode = !m_test->m_songMode; }
        SongBookPtr book() const override { return m_test->m_book; }
        QObject* context() const override { return nullptr; }
        QCoro::Task<bool> showSameNameSongs(SongPtr entry) override
        {
            m_test->m_sameNameAsked << entry;
            co_return m_test->m_sameNameShows;
        }

    private:
        ScoreAudioTest* m_test;
    };
    // Each call makes a new object, but the state sits in the test, so a sheet callback that holds
    // an earlier screen still sees the current mode.
    return std::make_shared<TestScreen>(this);
}

void ScoreAudioTest::playByModeAndAudio_data()
{
    QTest::addColumn<bool>("songMode");
    QTest::addColumn<bool>("hasSong");
    QTest::addColumn<bool>("hasAccompaniment");
    // Holds "play", or "sheet " or "toast " followed by the expected text. Both prefixes are 6
    // characters long, so mid(6) in the test gives the text for either.
    QTest::addColumn<QString>("outcome");
    const QString switchToAccompaniment =
        QStringLiteral("sheet 此歌曲尚未收录，但伴奏存在，是否切换到伴奏模式？");
    const QString switchToSong = QStringLiteral("sheet 此伴奏尚未收录，但歌曲存在，是否切换到歌曲模式？");
    QTest::newRow("song mode, song and accompaniment") << true << true << true << "play";
    QTest::newRow("song mode, song only") << true << true << false << "play";
    QTest::newRow("song mode, accompaniment only") << true << false << true << switchToAccompaniment;
    QTest::newRow("song mode, neither") << true << false << false << "toast 此歌曲尚未收录,请到网上搜索.";
    QTest::newRow("accompaniment mode, both") << false << true << true << "play";
    QTest::newRow("accompaniment mode, accompaniment only") << false << false << true << "play";
    QTest::newRow("accompaniment mode, song only") << false << true << false << switchToSong;
    QTest::newRow("accompaniment mode, neither")
        << false << false << false << "toast 此伴奏尚未收录,请到网上搜索.";
}

void ScoreAudioTest::playByModeAndAudio()
{
    QFETCH(bool, songMode);
    QFETCH(bool, hasSong);
    QFETCH(bool, hasAccompaniment);
    QFETCH(QString, outcome);
    m_songMode = songMode;
    // A first entry with both kinds of audio stands ahead of the shown one, so that starting at
    // the top of the list would be noticed.
    entry(1, 101, 201);
    const SongPtr shown = entry(2, hasSong ? 102 : 0, hasAccompaniment ? 202 : 0);
    const bool played = QCoro::waitFor(ScoreAudio::playScoreAudio(m_controller, screen(), shown));
    QCOMPARE(played, outcome == QLatin1String("play"));
    if (outcome == QLatin1String("play")) {
        QCOMPARE(m_controller->currentMusic()->scoreEntry, shown);
        // The mode picks the id: 102 is the song's gId and 202 the accompaniment's bId.
        QCOMPARE(m_controller->currentMusic()->musicId, songMode ? qint64(102) : qint64(202));
        QCOMPARE(m_controller->playSource(), PlaySource::main);
        QVERIFY(m_controller->isPlayerPlaying());
        QVERIFY(m_sheets.texts(QStringLiteral("confirm")).isEmpty() && m_toasts.texts().isEmpty());
    } else if (outcome.startsWith(QLatin1String("sheet "))) {
        QCOMPARE(m_sheets.texts(QStringLiteral("confirm")), QStringList({outcome.mid(6)}));
        QCOMPARE(m_sheets.sheets.constFirst().actionLabels,
                 QStringList({songMode ? QStringLiteral("切换到伴奏") : QStringLiteral("切换到歌曲")}));
        // While the sheet is only asking, the playlist must not have been touched.
        QVERIFY(m_controller->playList()->items().isEmpty());
    } else {
        QCOMPARE(m_toasts.texts(), QStringList({outcome.mid(6)}));
        QVERIFY(m_sheets.texts(QStringLiteral("confirm")).isEmpty());
        // In song mode the same-name pop-up is tried first, and the toast follows because the
        // screen answers false. In accompaniment mode the toast comes without that attempt.
        QCOMPARE(m_sameNameAsked.size(), songMode ? 1 : 0);
    }
}

void ScoreAudioTest::switchingModeFromTheSheetPlaysTheOtherAudio()
{
    const SongPtr shown = entry(3, 0, 203);
    // The result is false because a sheet was shown and nothing is playing yet.
    QVERIFY(!QCoro::waitFor(ScoreAudio::playScoreAudio(m_controller, screen(), shown)));
    // Presses the sheet's first button, which switches the mode and then plays entry 3 by its
    // accompaniment id, 203.
    QVERIFY(QCoro::waitFor(m_sheets.sheets.constFirst().onAction(0)));
    QVERIFY(!m_songMode);
    QCOMPARE(m_controller->currentMusic()->musicId, qint64(203));
    QCOMPARE(m_controller->currentMusic()->type, Music::kTypeAccompaniment);
}

void ScoreAudioTest::closingTheSongSheetFallsBackToTheSameTitle()
{
    const SongPtr shown = entry(4, 0, 204);
    m_sameNameShows = true;
    QCoro::waitFor(ScoreAudio::playScoreAudio(m_controller, screen(), shown));
    // The pop-up must wait for the sheet to be closed without a choice; asking earlier would put
    // both on screen.
    QVERIFY(m_sameNameAsked.isEmpty());
    m_sheets.sheets.constFirst().onClose();
    // onClose() returns nothing to await, so the request is waited for by polling.
    QVERIFY(waitUntil([&]() { return m_sameNameAsked.size() == 1; }));
    QCOMPARE(m_sameNameAsked.constFirst(), shown);
    QVERIFY(m_toasts.texts().isEmpty()); // the pop-up showed
    QVERIFY(m_songMode);
}

void ScoreAudioTest::accompanimentModeListsOnlyAccompaniments()
{
    m_songMode = false;
    // Has a song but no accompaniment, so it must be missing from the list in this mode.
    entry(1, 101, 0);
    const SongPtr second = entry(2, 102, 202);
    entry(3, 0, 203);
    QVERIFY(QCoro::waitFor(ScoreAudio::playScoreAudio(m_controller, screen(), second)));
    QList<qint64> ids;
    for (const auto& item : m_controller->playList()->items())
        ids << item->musicId;
    QCOMPARE(ids, QList<qint64>({202, 203}));
    // The list is 202, 203 and playback began at 202, so the next one is 203.
    QCoro::waitFor(m_controller->playNext());
    QCOMPARE(m_controller->currentMusic()->musicId, qint64(203));
}

void ScoreAudioTest::entryOutsideTheBookPlaysNothing()
{
    entry(1, 101, 0);
    auto outsider = SongPtr::create();
    outsider->id = 99;
    outsider->gId = 199;
    QVERIFY(!QCoro::waitFor(ScoreAudio::playScoreAudio(m_controller, screen(), outsider)));
    // The list was still built from the book and holds entry 1, but the outsider is not in it, so
    // no item becomes current.
    QCOMPARE(m_controller->playList()->items().size(), 1);
    QVERIFY(!m_controller->currentMusic());
}

void ScoreAudioTest::sameNameItemPlaysTheRowSongForTheShownScore()
{
    const SongPtr row = entry(5, 105, 0);
    const SongPtr shown = entry(6, 0, 0);
    // Combines two scores: the audio id comes from the row that was picked, while image, name and
    // score entry come from the score on screen.
    const MusicPtr item = ScoreAudio::sameNameItem(row, shown);
    QCOMPARE(item->musicId, qint64(105));
    QCOMPARE(item->imageId, qint64(6));
    QCOMPARE(item->name, shown->name);
    QCOMPARE(item->scoreEntry, shown);
    QVERIFY(!item->localFile);
    // The shown score has neither song nor accompaniment, so it is not offered as a row.
    QCOMPARE(ScoreAudio::sameNameRows({row, shown}), QList<SongPtr>({row}));
}

void ScoreAudioTest::copySameNameSong_data()
{
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<QString>("bookName");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("file"); // under the data root; "" for none
    QTest::newRow("downloaded song is copied") << true << "赞美诗"
                                               << "复制完成"
                                               << "赞美诗/歌曲/f12b歌6.mp3";
    QTest::newRow("song not on this device") << false << "赞美诗"
                                             << "歌曲尚未下载过来，无法复制。"
                                             << "";
    // The slash in "../外面" becomes an underscore. The result ".._外面" is a single folder name and
    // cannot climb out of the data root.
    QTest::newRow("book name cannot leave the data folder") << true << "../外面"
                                                            << "复制完成"
                                                            << ".._外面/歌曲/f12b歌6.mp3";
}

void ScoreAudioTest::copySameNameSong()
{
    QFETCH(bool, downloaded);
    QFETCH(QString, bookName);
    QFETCH(QString, toast);
    QFETCH(QString, file);
    const SongPtr row = entry(5, 105, 0);
    // entry() has just created this file, so the case of a song not downloaded needs it deleted
    // again.
    if (!downloaded)
        QFile::remove(SongBookStore::songAudioPathFor(105, dataRootPath()));
    const SongPtr shown = entry(6, 0, 0);
    // Replaces the number 6 set by entry(). Addendum flag, number, tag and name then give "f",
    // "12", "b" and "歌6", hence "f12b歌6.mp3".
    shown->no = 12;
    shown->multiTag = QStringLiteral("b");
    shown->isAddendum = true;
    shown->bookName = bookName;
    const bool closes = ScoreAudio::copySameNameSong(row, shown);
    // The return value tells whether to close the pop-up, which in these rows happens exactly when
    // the copy was made.
    QCOMPARE(closes, downloaded);
    QCOMPARE(m_toasts.texts(), QStringList({toast}));
    if (file.isEmpty()) {
        // A refused copy must not leave a song path on the score.
        QVERIFY(!shown->songPath);
        return;
    }
    const QString target = QDir(dataRootPath()).filePath(file);
    QVERIFY2(QFile::exists(target), qPrintable(target));
    QCOMPARE(shown->songPath.value_or(QString()), QDir::cleanPath(target));
    QVERIFY(isPathUnder(target, dataRootPath()));
    // The copy has to be the only file in its folder, so leftovers or a second name would be
    // noticed.
    QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files),
             QStringList({QFileInfo(target).fileName()}));
}

// Runs on a QCoreApplication without a display, which is enough because sheets and toasts are
// recorded here and not drawn.
QTEST_GUILESS_MAIN(ScoreAudioTest)
#include "tst_score_audio.moc"
