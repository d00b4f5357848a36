/*
 * Checks how SongWordsViewController picks a score's words and how it handles font size, alignment
 * and copying. The controller is fed through setSources(), in this order: offline words, download,
 * save, and a text file read by path. The loading cases put lambdas there, call setShown(true),
 * since a hidden view loads nothing, and wait for loadSongWords(). The font and alignment cases go
 * through PrefKeys instead, on the preferences that init() has loaded.
 */
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/library/model/song.h"
#include "app/songs/song_words_view_controller.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTest>

// Lets QVariant hold the optional, which addColumn and QFETCH need for the download column.
Q_DECLARE_METATYPE(std::optional<QString>)

class SongWordsViewTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loadsOfflineThenDownloaded_data();
    void loadsOfflineThenDownloaded();
    void selfMadeScoreReadsItsTextFile();
    void fontSteps_data();
    void fontSteps();
    void unknownAlignKeepsTheTextCentred();
    void copyPutsTheWordsOnTheClipboard();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

void SongWordsViewTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->loadPrefs();
}

void SongWordsViewTest::cleanup()
{
    // Emptied while the environment still stands, since some cases leave a controller in the
    // registry.
    Registry::clear();
    m_env.reset();
}

void SongWordsViewTest::loadsOfflineThenDownloaded_data()
{
    QTest::addColumn<QString>("offline");
    QTest::addColumn<std::optional<QString>>("download");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("stored");

    // In the download column an empty optional means the fetch failed, while an optional holding
    // "" means it arrived without words. The last row expects that empty text to be stored all the
    // same, though the view shows the notice.
    const QString none = QString::fromUtf16(SongWordsViewController::kNoWords);
    QTest::newRow("the download replaces the offline words and is stored")
        << "旧词" << std::optional<QString>("新词") << "新词" << QStringList{"新词"};
    QTest::newRow("no network keeps the offline words")
        << "旧词" << std::optional<QString>() << "旧词" << QStringList{};
    QTest::newRow("no words anywhere shows the notice")
        << "" << std::optional<QString>("") << none << QStringList{""};
}

void SongWordsViewTest::loadsOfflineThenDownloaded()
{
    QFETCH(QString, offline);
    QFETCH(std::optional<QString>, download);
    QFETCH(QString, shown);
    QFETCH(QStringList, stored);
    // The lambdas below hold references to these and to the fetched columns, so they are declared
    // before the controller and outlive it.
    QStringList saved;
    int downloads = 0;
    SongWordsViewController controller;
    controller.setSources({[&](qint64) -> QCoro::Task<QString> { co_return offline; },
                           [&](qint64) -> QCoro::Task<RequestResult<QString>> {
                               ++downloads;
                               co_return download
                                   ? RequestResult<QString>::ok(*download)
                                   : RequestResult<QString>::failure(QStringLiteral("offline"));
                           },
                           [&](qint64, QString words) -> QCoro::Task<> {
                               saved << words;
                               co_return;
                           },
                           [](const QString&) { return QString(); }});
    auto score = SongPtr::create();
    score->id = 5;
    // Hidden, the view loads nothing.
    QCoro::waitFor(controller.loadSongWords(score));
    QCOMPARE(downloads, 0);
    controller.setShown(true);
    QCoro::waitFor(controller.loadSongWords(score));
    QCOMPARE(controller.words(), shown);
    QCOMPARE(saved, stored);
    // Showing the same score again does not load again.
    QCoro::waitFor(controller.loadSongWords(score));
    QCOMPARE(downloads, 1);
}

void SongWordsViewTest::selfMadeScoreReadsItsTextFile()
{
    QStringList paths;
    SongWordsViewController controller;
    // The first three sources are left empty, so the words of this score, whose id is 0, can come
    // from the text file alone.
    controller.setSources({{}, {}, {}, [&](const QString& path) {
                               paths << path;
                               return QStringLiteral("自己的词");
                           }});
    controller.setShown(true);
    auto score = SongPtr::create();
    score->id = 0;
    score->no = 3;
    score->isAddendum = true;
    score->multiTag = QStringLiteral("a");
    // Both names try to climb out of their folder with "../".
    score->name = QStringLiteral("../标题");
    score->bookName = QStringLiteral("../我的歌本");
    QCoro::waitFor(controller.loadSongWords(score));
    QCOMPARE(controller.words(), QStringLiteral("自己的词"));
    QCOMPARE(paths.size(), 1);
    // Names from outside stay one component each, inside the data folder.
    QVERIFY2(isPathUnder(paths.first(), dataRootPath()), qPrintable(paths.first()));
    QVERIFY(paths.first().endsWith(QStringLiteral(".txt")));
    const QString relative = QDir(dataRootPath()).relativeFilePath(paths.first());
    // One folder plus one file name gives two parts; a slash left over from either name would give
    // more.
    QCOMPARE(relative.split(QLatin1Char('/')).size(), 2);
}

void SongWordsViewTest::fontSteps_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<bool>("larger");
    QTest::addColumn<QList<double>>("sizes");
    // Two presses per row show both the step and the stop. 6 goes to 4 and stays there; 5 is still
    // above 4, so it goes to 3 and then stays, which fits a limit compared before the step of 2 is
    // taken.
    QTest::newRow("smaller stops at 4") << 6.0 << false << QList<double>{4, 4};
    QTest::newRow("larger stops at 120") << 118.0 << true << QList<double>{120, 120};
    QTest::newRow("an odd stored size still goes below 4") << 5.0 << false << QList<double>{3, 3};
}

void SongWordsViewTest::fontSteps()
{
    QFETCH(double, stored);
    QFETCH(bool, larger);
    QFETCH(QList<double>, sizes);
    PrefKeys::WordsFontSize.set(stored);
    auto* controller = Registry::putInstance(new SongWordsViewController());
    for (double size : sizes) {
        // Both calls are made for their effect. Size and preference are compared after each press,
        // so a change has to be stored at once and not when the view closes.
        larger ? controller->enlargeWordsFont() : controller->shrinkWordsFont();
        QCOMPARE(controller->fontSize(), size);
        QCOMPARE(PrefKeys::WordsFontSize.get(), size);
    }
}

void SongWordsViewTest::unknownAlignKeepsTheTextCentred()
{
    PrefKeys::WordsAlign.set(7);
    auto* controller = Registry::putInstance(new SongWordsViewController());
    // The stored 7 is kept as it is; just the alignment derived from it falls back to the centre.
    QCOMPARE(controller->align(), 7);
    QCOMPARE(controller->textAlignment(), Qt::AlignHCenter);
    controller->setWordsAlign(2);
    QCOMPARE(controller->textAlignment(), Qt::AlignRight);
    QCOMPARE(PrefKeys::WordsAlign.get(), 2);
}

void SongWordsViewTest::copyPutsTheWordsOnTheClipboard()
{
    RecordedToasts toasts;
    SongWordsViewController controller;
    controller.setSources({[](qint64) -> QCoro::Task<QString> { co_return QStringLiteral("主的恩典"); },
                           [](qint64) -> QCoro::Task<RequestResult<QString>> {
                               // The failed download leaves the offline words in place, and since
                               // nothing is stored then, the save source can be empty.
                               co_return RequestResult<QString>::failure(QStringLiteral("x"));
                           },
                           {},
                           {}});
    controller.setShown(true);
    auto score = SongPtr::create();
    score->id = 8;
    QCoro::waitFor(controller.loadSongWords(score));
    controller.copyWords();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("主的恩典"));
    QCOMPARE(toasts.last(), QStringLiteral("歌词已复制"));
}

// The clipboard needs a GUI application, which a guiless main would not create.
QTEST_MAIN(SongWordsViewTest)
#include "tst_song_words_view.moc"
