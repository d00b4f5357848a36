/*
 * Tests sharing a score, from the single pieces of ScoreShare (link text, menu labels, copy names,
 * QR layout) through the merged picture and the short code request to the full path from toolbar
 * button to share sheet. Link text and layout are compared directly; the other tests start from a
 * TestEnvironment with loaded preferences. In the last test RecordedShareSheet collects what the
 * app hands over, and the copy name, link and picture size expected there follow the rules the
 * earlier tests pin down. Reading a QR code back needs the zbarimg tool, and a test skips that
 * step when the tool is absent.
 */
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/library/song_book_store.h"
#include "app/platform/share_sheet.h"
#include "app/service/config_cipher.h"
#include "app/service/online_config_keys.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_share.h"
#include "app/viewer/ui/score_toolbar.h"
#include "tests/support/fake_platform.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/menu_texts.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/recording_server.h"
#include "tests/support/score_pages.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
SongPtr score(qint64 no, const QString& title, bool appendix = false)
{
    auto song = SongPtr::create();
    // A fixed id that the short code test expects back in the imageId header.
    song->id = 77;
    song->no = no;
    song->name = title;
    song->isAddendum = appendix;
    song->bookName = QStringLiteral("赞美诗");
    return song;
}

// Creates the folders on the way and returns the path, so a call can directly fill a field of a
// song. The local QFile closes on return, which puts the bytes on disk before the caller goes on.
QString writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, so two missing files would compare equal;
    // the last test checks that the shared file exists before it compares contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The system share sheet, as far as the app can tell: what it was handed.
class RecordedShareSheet : public ShareSheet
{
    Q_OBJECT
public:
    using ShareSheet::ShareSheet;
    struct Share
    {
        QString title; // files only
        QString path;  // files only
        QString text;  // texts only
    };
    // Kept in the order of the calls. Whoever expects one share compares the size, so that a
    // second hand-over is noticed too.
    QList<Share> shares;
    bool shareFile(const QString& title, const QString& path) override
    {
        shares.append({title, path, QString()});
        return true;
    }
    bool shareText(const QString& text) override
    {
        // Title and path stay empty for a text, as the text stays empty for a file; that is how a
        // test tells the two calls apart.
        shares.append({QString(), QString(), text});
        return true;
    }
};

QString zbarRead(const QString& path)
{
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        return QString();
    QProcess process;
    // With --raw the tool prints the bare content without the code type in front, and -q drops its
    // statistics. Once trimmed takes off the line end, the result can be compared with a link as
    // it is.
    process.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
} // namespace

class ScoreShareTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linkText_data();
    void linkText();
    void menuLabels_data();
    void menuLabels();
    void copyNamesStayInTheShareFolder();
    void qrLayout_data();
    void qrLayout();
    void mergedImageCarriesTheLink();
    void mergeOfNoImageLeavesNoFile();
    void eachShareImageGetsItsOwnName();
    void shortCode_data();
    void shortCode();
    void eachShareMenuEntryHandsOverWhatItNames_data();
    void eachShareMenuEntryHandsOverWhatItNames();
};

void ScoreShareTest::linkText_data()
{
    QTest::addColumn<bool>("appendix");
    QTest::addColumn<bool>("accompaniment");
    QTest::addColumn<QString>("text");
    // Three lines: book, then number and title, then the link. The appendix flag puts 附录 before
    // the number and the accompaniment flag puts 伴奏 after the title.
    QTest::newRow("appendix accompaniment")
        << true << true << QStringLiteral("赞美诗\n附录第3首 T 伴奏\nhttp://s/ab");
    // Without the accompaniment word the blank that would separate it remains, so the second line
    // ends in a space. The text is compared exactly, and trimming it would fail here.
    QTest::newRow("song keeps the blank")
        << false << false << QStringLiteral("赞美诗\n第3首 T \nhttp://s/ab");
}

void ScoreShareTest::linkText()
{
    QFETCH(bool, appendix);
    QFETCH(bool, accompaniment);
    QFETCH(QString, text);
    QCOMPARE(ScoreShare::linkText(*score(3, QStringLiteral("T"), appendix), accompaniment,
                                  QStringLiteral("http://s/ab")),
             text);
}

void ScoreShareTest::menuLabels_data()
{
    QTest::addColumn<qint64>("songId");
    QTest::addColumn<qint64>("accompanimentId");
    QTest::addColumn<bool>("files");
    QTest::addColumn<QStringList>("labels");
    // An id above zero brings the two link entries of its kind (分享, plain and with QR code), while
    // a local file brings the 发送 entry. The score image entry stands first in each row, here even
    // for a song whose image path is not set.
    QTest::newRow("image only, ids") << qint64(5) << qint64(0) << false
                                     << QStringList{"发送歌谱", "分享歌曲", "分享歌曲（二维码）"};
    QTest::newRow("accompaniment id")
        << qint64(0) << qint64(6) << false << QStringList{"发送歌谱", "分享伴奏", "分享伴奏（二维码）"};
    QTest::newRow("files, no ids") << qint64(0) << qint64(0) << true
                                   << QStringList{"发送歌谱", "发送歌曲", "发送伴奏", "发送录音"};
    // With ids and files together the entries are grouped by kind: image, song, accompaniment,
    // recording. Within a group sending the file comes before sharing the link.
    QTest::newRow("everything") << qint64(5) << qint64(6) << true
                                << QStringList{"发送歌谱",           "发送歌曲", "分享歌曲",
                                               "分享歌曲（二维码）", "发送伴奏", "分享伴奏",
                                               "分享伴奏（二维码）", "发送录音"};
}

void ScoreShareTest::menuLabels()
{
    QFETCH(qint64, songId);
    QFETCH(qint64, accompanimentId);
    QFETCH(bool, files);
    QFETCH(QStringList, labels);
    TestEnvironment env;
    env.loadPrefs();
    auto song = score(3, QStringLiteral("T"));
    song->gId = songId;
    song->bId = accompanimentId;
    // Real files are written, not just paths set, so the labels hold whether the code tests the
    // path or the file behind it.
    if (files) {
        song->songPath = writeFile(env.root() + QStringLiteral("/s.mp3"));
        song->accompanimentPath = writeFile(env.root() + QStringLiteral("/a.mp3"));
        song->recordingPath = writeFile(env.root() + QStringLiteral("/r.m4a"));
    }
    QCOMPARE(ScoreShare::menuLabels(*song), labels);
}

void ScoreShareTest::copyNamesStayInTheShareFolder()
{
    TestEnvironment env;
    env.loadPrefs();
    // The title tries to climb out of the folder with ../ and has a slash in the middle as well.
    // Used unchanged in a path, it would place the copy somewhere else.
    auto song = score(12, QStringLiteral("../../主/恩"), true);
    song->multiTag = QStringLiteral("a");
    const QString name = ScoreShare::copyName(*song, true);
    QVERIFY(!name.contains(u'/'));
    // Appendix mark, number and letters run together and a blank ends them: 附录, 12 and a give
    // 附录12a before the title.
    QVERIFY(name.startsWith(QStringLiteral("附录12a ")));
    QVERIFY(name.endsWith(QStringLiteral(" 伴奏.mp3")));
    // Checks the joined path too, since a name without slashes could still lead upwards if it were
    // just two dots.
    QVERIFY(isPathUnder(joinPath(ScoreShare::shareFolder(), name), ScoreShare::shareFolder()));
}

void ScoreShareTest::qrLayout_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("drawn");
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("total");
    // The drawn width is capped at 1200 and the height follows: 3508 x 1200 / 2480 = 1697. The
    // code's side is 15 percent of the drawn width, 180, centred at (1200 - 180) / 2 = 510
    // directly under the page. Another 20 pixels below it make 1697 + 180 + 20 = 1897.
    QTest::newRow("A4 at 300 dpi") << QSize(2480, 3508) << QSize(1200, 1697) << 180 << QPoint(510, 1697)
                                   << QSize(1200, 1897);
    // Below the cap nothing is enlarged: 800 stays 800, the side is 120, x is (800 - 120) / 2 =
    // 340 and the total height 1000 + 120 + 20 = 1140.
    QTest::newRow("narrow keeps its width")
        << QSize(800, 1000) << QSize(800, 1000) << 120 << QPoint(340, 1000) << QSize(800, 1140);
    // 64-bit arithmetic: width x height would overflow 32 bits.
    QTest::newRow("huge") << QSize(60000, 90000) << QSize(1200, 1800) << 180 << QPoint(510, 1800)
                          << QSize(1200, 2000);
}

void ScoreShareTest::qrLayout()
{
    QFETCH(QSize, image);
    QFETCH(QSize, drawn);
    QFETCH(int, side);
    QFETCH(QPoint, at);
    QFETCH(QSize, total);
    const auto layout = ScoreShare::qrLayout(image);
    QCOMPARE(layout.score, drawn);
    QCOMPARE(layout.qrSide, side);
    QCOMPARE(layout.qrAt, at);
    QCOMPARE(layout.total, total);
}

void ScoreShareTest::mergedImageCarriesTheLink()
{
    TestEnvironment env;
    env.loadPrefs();
    const QString source = env.root() + QStringLiteral("/score.jpg");
    QImage page(2480, 3508, QImage::Format_RGB32);
    // A bluish page, so that the white strip added below can be told from the page itself.
    page.fill(QColor(200, 200, 255));
    QVERIFY(page.save(source, "JPEG"));
    const QString link = QStringLiteral("http://127.0.0.1:47820/s/k3x9");
    const QString path = ScoreShare::mergeQrCode(source, link);
    QVERIFY(!path.isEmpty());
    QVERIFY(isPathUnder(path, cacheDirPath()));
    const QImage merged(path);
    QCOMPARE(merged.size(), QSize(1200, 1897));
    // The code covers rows 1697 to 1876, so row 1890 lies in the 20 pixel margin under it, which
    // has to be white.
    QCOMPARE(merged.pixelColor(600, 1890), QColor(Qt::white));
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        QSKIP("zbarimg is not installed (scripts/deps.sh installs zbar-tools)");
    QProcess process;
    process.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), link);
}

void ScoreShareTest::mergeOfNoImageLeavesNoFile()
{
    TestEnvironment env;
    env.loadPrefs();
    // An existing file that is no image and a file that is not there must end alike: an empty path
    // as the result and nothing written.
    const QString bad = writeFile(env.root() + QStringLiteral("/bad.jpg"), "not an image");
    QCOMPARE(ScoreShare::mergeQrCode(bad, QStringLiteral("http://s/a")), QString());
    QCOMPARE(
        ScoreShare::mergeQrCode(env.root() + QStringLiteral("/missing.jpg"), QStringLiteral("http://s/a")),
        QString());
    // The environment is new, so a picture found in the cache folder could only stem from the two
    // failed merges.
    QCOMPARE(QDir(cacheDirPath()).entryList({QStringLiteral("*.png")}, QDir::Files), QStringList{});
}

void ScoreShareTest::eachShareImageGetsItsOwnName()
{
    TestEnvironment env;
    env.loadPrefs();
    const QString source = env.root() + QStringLiteral("/score.jpg");
    QImage page(400, 500, QImage::Format_RGB32);
    page.fill(Qt::gray);
    QVERIFY(page.save(source, "JPEG"));
    QStringList paths;
    // Five merges of one source in quick succession: a name built from the source, or from a clock
    // that counts seconds, would repeat. removeDuplicates leaves five paths only if all of them
    // differ.
    for (int i = 0; i < 5; ++i)
        paths << ScoreShare::mergeQrCode(source, QStringLiteral("http://s/%1").arg(i));
    paths.removeDuplicates();
    QCOMPARE(paths.size(), 5);
    // A file that cannot be written is reported as such.
    QVERIFY(!ScoreShare::writeFileBytes(env.root() + QStringLiteral("/score.jpg/inside.png"), "x"));
    // The folders new and dir do not exist yet, so the write has to create them. In the case above
    // it cannot, because score.jpg is a file and not a folder.
    QVERIFY(ScoreShare::writeFileBytes(env.root() + QStringLiteral("/new/dir/x.png"), "x"));
}

void ScoreShareTest::shortCode_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("toasts");
    // An error code and a success without a code end in the same message: a link cannot be built
    // from an empty result, so code 200 alone is not enough.
    QTest::newRow("failure") << QByteArray(R"({"code":500,"msg":"busy","result":null})")
                             << QStringList{QStringLiteral("生成分享地址失败")};
    QTest::newRow("empty code") << QByteArray(R"({"code":200,"msg":"","result":""})")
                                << QStringList{QStringLiteral("生成分享地址失败")};
    QTest::newRow("code") << QByteArray(R"({"code":200,"msg":"","result":"k3x9"})") << QStringList{};
}

void ScoreShareTest::shortCode()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, toasts);
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    RecordingServer server;
    PrefKeys::TestApiHost.set(server.start());
    // The reply must be in place before the request goes out, and the host preference set above is
    // what leads the client to this server.
    server.setReply("POST", QStringLiteral("/shorten/music"), reply);
    RecordedToasts shown;
    auto song = score(3, QStringLiteral("T"));
    song->gId = 5;
    // waitFor keeps the event loop running until the coroutine ends, so the local server can
    // answer on this thread and the toasts and requests are complete when it returns.
    QCoro::waitFor(ScoreShare::shareScoreLink(5, song, false));
    QCOMPARE(shown.texts(), toasts);
    // One request even after a failure: the error is reported, not retried.
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests.constFirst().header("musicId"), QByteArray("5"));
    // The audio id goes into musicId and the id of the score into imageId; together they are the
    // pair the code stands for.
    QCOMPARE(server.requests.constFirst().header("imageId"), QByteArray("77"));
}

void ScoreShareTest::eachShareMenuEntryHandsOverWhatItNames_data()
{
    QTest::addColumn<QString>("entry");
    // What the share sheet gets: "file" (a title and a path) or "link" (a text).
    QTest::addColumn<QString>("kind");
    // Empty for links, because shareText passes no title. The third kind, "qr", also arrives as a
    // file with a title, but its path leads to a merged picture in the cache whose code is read
    // back.
    QTest::addColumn<QString>("title");
    QTest::newRow("发送歌谱 sends the score image") << "发送歌谱"
                                                    << "file"
                                                    << "奇异恩典";
    QTest::newRow("发送歌曲 sends a copy of the song") << "发送歌曲"
                                                       << "file"
                                                       << "奇异恩典";
    QTest::newRow("分享歌曲 shares the song's link") << "分享歌曲"
                                                     << "link"
                                                     << "";
    // The QR picture is titled with number and name, unlike the plain files, and the
    // accompaniment's picture below has the same title. The two differ in the link inside the
    // code.
    QTest::newRow("分享歌曲（二维码） shares the image with the song's QR code") << "分享歌曲（二维码）"
                                                                                 << "qr"
                                                                                 << "附录第3首 奇异恩典";
    QTest::newRow("发送伴奏 sends a copy of the accompaniment") << "发送伴奏"
                                                                << "file"
                                                                << "奇异恩典 伴奏";
    QTest::newRow("分享伴奏 shares the accompaniment's link") << "分享伴奏"
                                                              << "link"
                                                              << "";
    QTest::newRow("分享伴奏（二维码） shares the image with the accompaniment's QR code")
        << "分享伴奏（二维码）"
        << "qr"
        << "附录第3首 奇异恩典";
    QTest::newRow("发送录音 sends the recording") << "发送录音"
                                                  << "file"
                                                  << "奇异恩典 录音";
}

// The user presses "分享" on the score toolbar, picks the entry from the menu that opens, and the
// share sheet gets what the entry names; links carry the service's short code of the pair.
void ScoreShareTest::eachShareMenuEntryHandsOverWhatItNames()
{
    QFETCH(QString, entry);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    TestEnvironment env;
    env.loadPrefs();
    ServiceTestState state;
    FakePlatform platform;
    PluginRegistrar::setMainRegistrar(&platform.registrar);
    auto* sheet = new RecordedShareSheet(&platform.owner);
    // Registered under the base type the app asks for; the raw pointer is kept to read the
    // recorded shares afterwards.
    platform.registrar.provide<ShareSheet>(sheet);
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    const QString base = service.baseUrl() + QStringLiteral("/s");
    // The base of the short links is written as an online setting, in the encrypted form such
    // values are stored in. It points to the local service, so a shared link can be rebuilt below
    // from base and code.
    setPref(QStringLiteral("OnlineConfig_") + OnlineConfigKeys::ShortenUrl,
            prefText(encryptConfigValue(base)));
    RecordedToasts toasts;

    auto song = score(3, QStringLiteral("奇异恩典"), true);
    // Two different ids, so that a link made for the wrong audio gets another code and fails the
    // comparison.
    song->gId = 5001;
    song->bId = 5002;
    const QString image = SongBookStore::scoreImagePath(*song);
    // 800 pixels is below the width cap of the QR layout, so the merged picture keeps this size
    // and only grows in height.
    QVERIFY(ScorePages::writePage(image, 800, 1000));
    song->imagePath = image;
    song->songPath = writeFile(env.root() + QStringLiteral("/audio/song.mp3"), "ID3 the song");
    song->accompanimentPath =
        writeFile(env.root() + QStringLiteral("/audio/accompaniment.mp3"), "ID3 the accompaniment");
    song->recordingPath = writeFile(env.root() + QStringLiteral("/audio/take.m4a"), "the take");

    // The toolbar as a platform with a share sheet would show it: the start that drops "分享"
    // on the desktop has not run.
    ScoreController controller;
    controller.setDisplayedScore(song);
    QWidget window;
    window.resize(400, 300);
    ScoreToolbar toolbar(&controller, &window);
    window.show();
    auto* share = qobject_cast<QAbstractButton*>(toolbar.entry(QStringLiteral("分享")));
    QVERIFY(share);
    QTest::mouseClick(share, Qt::LeftButton);
    QMenu* menu = toolbar.findChild<QMenu*>(QStringLiteral("shareMenu"));
    QVERIFY(menu);
    // The menu has to be visible before it is clicked, since the geometry of its entries is used
    // to aim.
    QVERIFY(waitUntil([menu]() { return menu->isVisible(); }));
    // What the user sees must be the list that menuLabels computes, in the same order.
    QCOMPARE(menuTexts(menu), ScoreShare::menuLabels(*song));
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == entry)
            chosen = action;
    QVERIFY2(chosen, qPrintable(entry));
    // Clicks the spot where the entry is drawn instead of triggering the action, so the way
    // through the real menu is tested too.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    // Up to 10 seconds, because the link entries first fetch a code from the service. The 50 ms
    // after it give a mistaken second share time to turn up before the count is checked.
    QVERIFY(waitUntil([sheet]() { return !sheet->shares.isEmpty(); }, 10000));
    QTest::qWait(50);
    QCOMPARE(sheet->shares.size(), 1);
    QCOMPARE(toasts.texts(), QStringList());
    const auto shared = sheet->shares.constFirst();
    QCOMPARE(shared.title, title);

    // The entry's own text decides which audio is expected: bId goes with 伴奏, gId with the rest.
    const bool accompaniment = entry.contains(QStringLiteral("伴奏"));
    const qint64 audioId = accompaniment ? song->bId : song->gId;
    if (kind == QStringLiteral("file")) {
        QVERIFY(shared.text.isEmpty());
        QVERIFY(QFileInfo(shared.path).isFile());
        if (entry == QStringLiteral("发送歌谱")) {
            // Image and recording are handed over at their own paths. The song and the
            // accompaniment are shared as copies, because their stored names say nothing about the
            // song.
            QCOMPARE(shared.path, image);
        } else if (entry == QStringLiteral("发送录音")) {
            QCOMPARE(shared.path, *song->recordingPath);
        } else {
            // A copy under the song's own name in the share folder, byte for byte.
            QCOMPARE(shared.path,
                     joinPath(ScoreShare::shareFolder(), ScoreShare::copyName(*song, accompaniment)));
            // Spelled out as well, since the path above is computed with copyName and would follow
            // a mistake made there.
            QCOMPARE(QFileInfo(shared.path).fileName(), accompaniment
                                                            ? QStringLiteral("附录3 奇异恩典 伴奏.mp3")
                                                            : QStringLiteral("附录3 奇异恩典.mp3"));
            QCOMPARE(readFile(shared.path),
                     readFile(accompaniment ? *song->accompanimentPath : *song->songPath));
        }
        return;
    }
    // The service hands out one code per (score, audio) pair: asking again gives the one shared.
    const QString code = QCoro::waitFor(ScoreShare::getShortCode(song->id, audioId));
    QVERIFY(!code.isEmpty());
    // The link is the stored base, a slash and the code, for example /s/ followed by k3x9.
    const QString link = base + u'/' + code;
    if (kind == QStringLiteral("link")) {
        // The blank after the title is there for both kinds; only the accompaniment has its word
        // between the blank and the line break.
        QCOMPARE(shared.text, QStringLiteral("赞美诗\n附录第3首 奇异恩典 ") +
                                  (accompaniment ? QStringLiteral("伴奏") : QString()) + u'\n' + link);
        return;
    }
    QVERIFY(isPathUnder(shared.path, cacheDirPath()));
    const QImage merged(shared.path);
    // The page height, the QR side (15 percent of 800 is 120) and the 20 pixel margin.
    QCOMPARE(merged.size(), QSize(800, 1000 + 120 + 20));
    const QString read = zbarRead(shared.path);
    if (read.isEmpty())
        QSKIP("zbarimg is not installed (scripts/deps.sh installs zbar-tools)");
    QCOMPARE(read, link);
}

QTEST_MAIN(ScoreShareTest)
#include "tst_score_share.moc"
