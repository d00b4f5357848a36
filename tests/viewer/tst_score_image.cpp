/*
 * Runs the score image model against a local HTTP service and checks which file it shows, when it
 * downloads and which toast appears. A typical test loads the preferences, puts an image in the
 * service's content folder, starts the service, and then hands a score to a notifier that the
 * model listens to. The outcome is read back from the model's path, revision and downloading flag,
 * from the recorded toasts, from the files on disk and from the service's request count. Starting
 * the service writes its address into the preferences, so it has to come after they are loaded and
 * before a score is set.
 */
#include "app/core/app_environment.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/library/song_book_store.h"
#include "app/library/song_notifier.h"
#include "app/service/config_cipher.h"
#include "app/service/online_config_keys.h"
#include "app/viewer/score_image_model.h"
#include "tests/library/library_test_support.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/score_pages.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"
#include "tests/viewer/viewer_fakes.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A small JPEG in the service's content folder under the score's id.
void putContentImage(const QString& contentDir, qint64 id, const QColor& colour)
{
    // QImage::save() does not create folders, so the images folder must exist first.
    QDir().mkpath(contentDir + QStringLiteral("/images"));
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(contentDir + QStringLiteral("/images/%1.jpg").arg(id), "JPG"));
}

// Each call builds a new book and a new score. A test that needs two views on the same score must
// therefore share one returned pointer, not call this twice.
SongPtr catalogueScore(qint64 id, qint64 no, const QString& title = QStringLiteral("奇异恩典"))
{
    auto book = SongBookPtr::create(3, QStringLiteral("赞美诗"), 0);
    return makeScore(book, id, no, QString(), false, title);
}

// The service serves "/download/image" from a content folder; the default download host points at it.
struct Service
{
    // The launcher is built in the body because its options need the path of the temporary folder,
    // which exists only once the members before it are constructed.
    Service()
    {
        LocalServiceLauncher::Options options;
        options.contentDir = content.path();
        launcher = std::make_unique<LocalServiceLauncher>(options);
    }
    // The base URL is read only after the launcher has started. It is stored encrypted under the
    // online config key, the form in which the test supplies the default download host.
    bool start()
    {
        QString error;
        if (!launcher->start(&error)) {
            qWarning() << error;
            return false;
        }
        setPref(QStringLiteral("OnlineConfig_") + OnlineConfigKeys::DefaultDownloadHost,
                prefText(encryptConfigValue(launcher->baseUrl())));
        return true;
    }
    int downloads() { return launcher->requestCount(QStringLiteral("/download/image")); }
    // Declaration order matters: members are destroyed in reverse, so the launcher goes first,
    // then the content folder it serves from, and the state last.
    ServiceTestState state;
    QTemporaryDir content;
    std::unique_ptr<LocalServiceLauncher> launcher;
};
} // namespace

class ScoreImageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init() and cleanup() around each test function and each data row, so no row
    // inherits the state object of the one before.
    void init() { m_serviceState.emplace(); }
    void cleanup() { m_serviceState.reset(); }
    void imagePath_data();
    void imagePath();
    void downloadThenShow();
    void missing404Toasts();
    void noRequest_data();
    void noRequest();
    void twoViewsOfOneMissingFileAskOnce();
    void lateDownloadOnlyStoresTheFile();
    void sizeMismatchFetchesAgain_data();
    void sizeMismatchFetchesAgain();
    void failedRefreshKeepsTheImage();
    void interruptedCopyIsFetchedWhole();

private:
    // An optional lets the state be built and destroyed per test while the test object itself
    // lives for the whole run.
    std::optional<ServiceTestState> m_serviceState;
};

void ScoreImageTest::imagePath_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<qint64>("no");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("appendix");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("relative");
    // The file name is built as "f" for an appendix, then number, letters and title: f + 12 + a +
    // 主啊.
    QTest::newRow("appendix with letters") << "赞美诗" << qint64(12) << "a" << true << "主啊"
                                           << "赞美诗/歌谱/f12a主啊.jpg";
    QTest::newRow("plain number") << "赞美诗" << qint64(5) << "" << false << "恩典"
                                  << "赞美诗/歌谱/5恩典.jpg";
    QTest::newRow("title with slash stays in the book folder")
        << "赞美诗" << qint64(3) << "" << false << "天/地"
        << "赞美诗/歌谱/3天_地.jpg";
    // Only the slashes change: "/../.." becomes "_.._..", and with the number 4 in front and
    // ".jpg" behind that gives "4_.._...jpg". Dots left inside a longer name cannot climb out of
    // the folder.
    QTest::newRow("title of dots stays in the book folder")
        << "赞美诗" << qint64(4) << "" << false << "/../.."
        << "赞美诗/歌谱/4_.._...jpg";
    // A folder named exactly ".." would mean the parent, so here the dots themselves are replaced.
    // In the next row they stay, because "a_.._b" is an ordinary name.
    QTest::newRow("book name with dots is one folder") << ".." << qint64(1) << "" << false << "t"
                                                       << "__/歌谱/1t.jpg";
    QTest::newRow("book name with slash is one folder") << "a/../b" << qint64(1) << "" << false << "t"
                                                        << "a_.._b/歌谱/1t.jpg";
    QTest::newRow("no book, no path") << "" << qint64(1) << "" << false << "t"
                                      << "";
}

void ScoreImageTest::imagePath()
{
    QFETCH(QString, book);
    QFETCH(qint64, no);
    QFETCH(QString, letters);
    QFETCH(bool, appendix);
    QFETCH(QString, title);
    QFETCH(QString, relative);
    TestEnvironment env;
    env.loadPrefs();
    Song score;
    score.bookName = book;
    score.no = no;
    score.multiTag = letters;
    score.isAddendum = appendix;
    score.name = title;
    const QString path = SongBookStore::scoreImagePath(score);
    // An empty expected path stands for a score without a book. It ends the test here, since there
    // is no location to compare.
    if (relative.isEmpty()) {
        QVERIFY(path.isEmpty());
        return;
    }
    QCOMPARE(path, dataRootPath() + QLatin1Char('/') + relative);
    // Checked apart from the exact path, so that an expected string which itself led out of the
    // data root could not pass.
    QVERIFY(isPathUnder(path, dataRootPath()));
}

void ScoreImageTest::downloadThenShow()
{
    TestEnvironment env;
    env.loadPrefs();
    Service service;
    putContentImage(service.content.path(), 42, Qt::red);
    QVERIFY(service.start());
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    const SongPtr score = catalogueScore(42, 1);
    notifier.setCurrentSong(score);
    // The flag must be set by the time setCurrentSong() returns, before any reply can have been
    // handled.
    QVERIFY(model.downloading());
    QVERIFY(waitUntil([&model]() { return !model.pathText().isEmpty(); }, 10000));
    const QString expected = SongBookStore::scoreImagePath(*score);
    QCOMPARE(model.pathText(), expected);
    // The path is also written to the shared score object, not just to the model.
    QCOMPARE(score->imagePath.value_or(QString()), expected);
    QVERIFY(!QImage(expected).isNull());
    QVERIFY(!model.downloading());
    QCOMPARE(service.downloads(), 1);
    // No part file is left beside the image.
    QCOMPARE(QDir(QFileInfo(expected).path()).entryList(QDir::Files),
             QStringList{QFileInfo(expected).fileName()});
}

// The content folder stays empty, so the request for id 43 finds no file. The failure must give
// exactly one toast, leave the path empty and clear the downloading flag.
void ScoreImageTest::missing404Toasts()
{
    TestEnvironment env;
    env.loadPrefs();
    RecordedToasts toasts;
    Service service;
    QVERIFY(service.start());
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    notifier.setCurrentSong(catalogueScore(43, 2));
    QVERIFY(waitUntil([&toasts]() { return !toasts.texts().isEmpty(); }, 10000));
    QCOMPARE(toasts.texts(), QStringList{QStringLiteral("下载失败,服务器上不存在此文件")});
    QVERIFY(model.pathText().isEmpty());
    QVERIFY(!model.downloading());
}

void ScoreImageTest::noRequest_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("toast");
    // Id 42 does have an image on the service, so a count of zero downloads comes from being
    // offline and not from a missing file.
    QTest::newRow("offline") << qint64(42) << false << "未联网，无法下载。";
    QTest::newRow("self-added score whose file is gone")
        << qint64(0) << true << "此歌谱为自行添加，且已被删除。";
}

void ScoreImageTest::noRequest()
{
    QFETCH(qint64, id);
    QFETCH(bool, online);
    QFETCH(QString, toast);
    TestEnvironment env;
    env.loadPrefs();
    RecordedToasts toasts;
    Service service;
    putContentImage(service.content.path(), 42, Qt::red);
    QVERIFY(service.start());
    AppEnvironment::currentConnectivity = {online ? ConnectivityKind::wifi : ConnectivityKind::none};
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    notifier.setCurrentSong(catalogueScore(id, 1));
    // A request that must not happen gives nothing to wait for, so a fixed pause gives a wrong one
    // time to reach the service before the count is read.
    QTest::qWait(300);
    QCOMPARE(toasts.texts(), QStringList{toast});
    QCOMPARE(service.downloads(), 0);
    QVERIFY(!model.downloading());
}

// Both models get the same score while its file is missing. The second must join the download
// already running: both end with the path, yet the service counts one request.
void ScoreImageTest::twoViewsOfOneMissingFileAskOnce()
{
    TestEnvironment env;
    env.loadPrefs();
    Service service;
    putContentImage(service.content.path(), 42, Qt::red);
    QVERIFY(service.start());
    SongNotifier first;
    SongNotifier second;
    ScoreImageModel a(&first);
    ScoreImageModel b(&second);
    const SongPtr score = catalogueScore(42, 1);
    first.setCurrentSong(score);
    second.setCurrentSong(score);
    QVERIFY(waitUntil([&]() { return !a.pathText().isEmpty() && !b.pathText().isEmpty(); }, 10000));
    QCOMPARE(a.pathText(), b.pathText());
    QCOMPARE(service.downloads(), 1);
}

void ScoreImageTest::lateDownloadOnlyStoresTheFile()
{
    TestEnvironment env;
    env.loadPrefs();
    RecordedToasts toasts;
    Service service;
    putContentImage(service.content.path(), 42, Qt::red);
    QVERIFY(service.start());
    // The next score has its file already: the view shows it while the first download runs on.
    const SongPtr later = catalogueScore(44, 3, QStringLiteral("平安夜"));
    // The different title and number give this score its own path, so its file cannot be mistaken
    // for that of the first score.
    QDir().mkpath(QFileInfo(SongBookStore::scoreImagePath(*later)).path());
    QImage(10, 10, QImage::Format_RGB32).save(SongBookStore::scoreImagePath(*later), "JPG");
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    const SongPtr first = catalogueScore(42, 1);
    notifier.setCurrentSong(first);
    // Set straight after the first score, with no waiting between, so the first download is still
    // open when the view moves on.
    notifier.setCurrentSong(later);
    QCOMPARE(model.pathText(), SongBookStore::scoreImagePath(*later));
    // The wait watches the first score and not the model, because the model no longer shows that
    // score and would give no sign of its download ending.
    QVERIFY(waitUntil([&first]() { return isFilePath(first->imagePath.value_or(QString())); }, 10000));
    // Compared again now that the late file has arrived: it must not replace the shown image,
    // raise a toast or leave the model marked as downloading.
    QCOMPARE(model.pathText(), SongBookStore::scoreImagePath(*later));
    QVERIFY(!model.downloading());
    QVERIFY(toasts.texts().isEmpty());
}

void ScoreImageTest::sizeMismatchFetchesAgain_data()
{
    QTest::addColumn<qint64>("catalogueSize"); // -1: the size of the image the service holds
    QTest::addColumn<int>("downloads");
    // The stored file is a 10x10 image and the served one 40x60, so their byte sizes differ and
    // one download is expected. With a catalogue size of 0 there is nothing to compare, and the
    // old file stays.
    QTest::newRow("size differs: fetched again") << qint64(-1) << 1;
    QTest::newRow("size unknown: no check") << qint64(0) << 0;
}

void ScoreImageTest::sizeMismatchFetchesAgain()
{
    QFETCH(qint64, catalogueSize);
    QFETCH(int, downloads);
    TestEnvironment env;
    env.loadPrefs();
    Service service;
    putContentImage(service.content.path(), 42, Qt::red);
    QVERIFY(service.start());
    const SongPtr score = catalogueScore(42, 1);
    // The download must bring the catalogue's size, or it is refused as not the asked file.
    score->fileSize = catalogueSize < 0
                          ? QFileInfo(service.content.path() + QStringLiteral("/images/42.jpg")).size()
                          : catalogueSize;
    const QString path = SongBookStore::scoreImagePath(*score);
    QDir().mkpath(QFileInfo(path).path());
    QImage old(10, 10, QImage::Format_RGB32);
    old.fill(Qt::blue);
    old.save(path, "JPG");
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    notifier.setCurrentSong(score);
    // The old image shows at once; a new copy replaces it about a second later.
    QCOMPARE(model.pathText(), path);
    // The path is the same before and after a new copy, so the revision is what tells a view that
    // the content changed.
    const int revision = model.revision();
    // The refetch starts only after a delay, and until then downloading() is false. Waiting on
    // that flag alone would end at once, before the refetch had begun.
    QTest::qWait(ScoreImageModel::kStaleRefetchMillis + 100);
    QVERIFY(waitUntil([&model]() { return !model.downloading(); }, 10000));
    QCOMPARE(service.downloads(), downloads);
    QCOMPARE(model.revision() > revision, downloads > 0);
    QCOMPARE(model.pathText(), path);
}

void ScoreImageTest::failedRefreshKeepsTheImage()
{
    TestEnvironment env;
    env.loadPrefs();
    RecordedToasts toasts;
    Service service;
    QVERIFY(service.start());
    const SongPtr score = catalogueScore(45, 1);
    const QString path = SongBookStore::scoreImagePath(*score);
    QDir().mkpath(QFileInfo(path).path());
    QImage(10, 10, QImage::Format_RGB32).save(path, "JPG");
    // Taken before either refresh, so the comparison at the end shows that neither failure removed
    // or overwrote the file.
    const qint64 size = QFileInfo(path).size();
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    notifier.setCurrentSong(score);
    // Offline the refresh asks nothing and keeps the file.
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    model.refresh(score);
    // Read without waiting, so the offline toast must come from within refresh() itself. value(0)
    // yields an empty string on an empty list, which fails the comparison instead of asserting.
    QCOMPARE(toasts.texts().value(0), QStringLiteral("未联网，无法下载。"));
    // Online with the file missing on the service: the toast, and the image stays.
    AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
    model.refresh(score);
    // The offline toast is still in the list, so the failed download is the second entry, at index
    // 1.
    QVERIFY(waitUntil([&toasts]() { return toasts.texts().size() == 2; }, 10000));
    QCOMPARE(toasts.texts().at(1), QStringLiteral("下载失败,服务器上不存在此文件"));
    QCOMPARE(QFileInfo(path).size(), size);
    QCOMPARE(model.pathText(), path);
}

void ScoreImageTest::interruptedCopyIsFetchedWhole()
{
    TestEnvironment env;
    env.loadPrefs();
    Service service;
    const QString served = service.content.filePath(QStringLiteral("images/46.jpg"));
    QDir().mkpath(QFileInfo(served).path());
    QVERIFY(ScorePages::writePage(served, 300, 400));
    QVERIFY(service.start());
    QFile servedFile(served);
    QVERIFY(servedFile.open(QIODevice::ReadOnly));
    const QByteArray whole = servedFile.readAll();
    const SongPtr score = catalogueScore(46, 1);
    score->fileSize = whole.size();
    const QString path = SongBookStore::scoreImagePath(*score);
    // The local copy is cut to half the served byte count while the catalogue holds the full size.
    // The file exists and is shown, but the size check has to notice the difference.
    QVERIFY(LibraryTest::writeFile(path, ScorePages::truncatedJpeg(300, 400, int(whole.size() / 2))));
    SongNotifier notifier;
    ScoreImageModel model(&notifier);
    notifier.setCurrentSong(score);
    QCOMPARE(model.pathText(), path);
    const int revision = model.revision();
    // Both conditions are needed: downloading() is also false before the delayed refetch starts,
    // and the raised revision shows that it has taken place.
    QVERIFY(waitUntil([&]() { return model.revision() > revision && !model.downloading(); }, 10000));
    QCOMPARE(service.downloads(), 1);
    QFile stored(path);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // Compared byte by byte, so a file of the right length with wrong content would fail too.
    QCOMPARE(stored.readAll(), whole);
}

// The guiless main creates a QCoreApplication, which gives the event loop the downloads need
// without a display; QImage works without a GUI application.
QTEST_GUILESS_MAIN(ScoreImageTest)
#include "tst_score_image.moc"
