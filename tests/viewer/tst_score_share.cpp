#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/viewer/score_share.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
SongPtr score(qint64 no, const QString& title, bool appendix = false)
{
    auto song = SongPtr::create();
    song->id = 77;
    song->no = no;
    song->name = title;
    song->isAddendum = appendix;
    song->bookName = QStringLiteral("赞美诗");
    return song;
}

QString writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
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
};

void ScoreShareTest::linkText_data()
{
    QTest::addColumn<bool>("appendix");
    QTest::addColumn<bool>("accompaniment");
    QTest::addColumn<QString>("text");
    QTest::newRow("appendix accompaniment") << true << true << QStringLiteral("赞美诗\n附录第3首 T 伴奏\nhttp://s/ab");
    QTest::newRow("song keeps the blank") << false << false << QStringLiteral("赞美诗\n第3首 T \nhttp://s/ab");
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
    QTest::newRow("image only, ids") << qint64(5) << qint64(0) << false
                                     << QStringList{"发送歌谱", "分享歌曲", "分享歌曲（二维码）"};
    QTest::newRow("accompaniment id") << qint64(0) << qint64(6) << false
                                      << QStringList{"发送歌谱", "分享伴奏", "分享伴奏（二维码）"};
    QTest::newRow("files, no ids") << qint64(0) << qint64(0) << true
                                   << QStringList{"发送歌谱", "发送歌曲", "发送伴奏", "发送录音"};
    QTest::newRow("everything") << qint64(5) << qint64(6) << true
                                << QStringList{"发送歌谱", "发送歌曲", "分享歌曲", "分享歌曲（二维码）", "发送伴奏",
                                               "分享伴奏", "分享伴奏（二维码）", "发送录音"};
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
    auto song = score(12, QStringLiteral("../../主/恩"), true);
    song->multiTag = QStringLiteral("a");
    const QString name = ScoreShare::copyName(*song, true);
    QVERIFY(!name.contains(u'/'));
    QVERIFY(name.startsWith(QStringLiteral("附录12a ")));
    QVERIFY(name.endsWith(QStringLiteral(" 伴奏.mp3")));
    QVERIFY(isPathUnder(joinPath(ScoreShare::shareFolder(), name), ScoreShare::shareFolder()));
}

void ScoreShareTest::qrLayout_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("drawn");
    QTest::addColumn<int>("side");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("total");
    QTest::newRow("A4 at 300 dpi") << QSize(2480, 3508) << QSize(1200, 1697) << 180 << QPoint(510, 1697)
                                   << QSize(1200, 1897);
    QTest::newRow("narrow keeps its width") << QSize(800, 1000) << QSize(800, 1000) << 120 << QPoint(340, 1000)
                                            << QSize(800, 1140);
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
    page.fill(QColor(200, 200, 255));
    QVERIFY(page.save(source, "JPEG"));
    const QString link = QStringLiteral("http://127.0.0.1:47820/s/k3x9");
    const QString path = ScoreShare::mergeQrCode(source, link);
    QVERIFY(!path.isEmpty());
    QVERIFY(isPathUnder(path, cacheDirPath()));
    const QImage merged(path);
    QCOMPARE(merged.size(), QSize(1200, 1897));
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
    const QString bad = writeFile(env.root() + QStringLiteral("/bad.jpg"), "not an image");
    QCOMPARE(ScoreShare::mergeQrCode(bad, QStringLiteral("http://s/a")), QString());
    QCOMPARE(ScoreShare::mergeQrCode(env.root() + QStringLiteral("/missing.jpg"), QStringLiteral("http://s/a")),
             QString());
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
    for (int i = 0; i < 5; ++i)
        paths << ScoreShare::mergeQrCode(source, QStringLiteral("http://s/%1").arg(i));
    paths.removeDuplicates();
    QCOMPARE(paths.size(), 5);
    // A file that cannot be written is reported as such.
    QVERIFY(!ScoreShare::writeFileBytes(env.root() + QStringLiteral("/score.jpg/inside.png"), "x"));
    QVERIFY(ScoreShare::writeFileBytes(env.root() + QStringLiteral("/new/dir/x.png"), "x"));
}

void ScoreShareTest::shortCode_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("toasts");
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
    server.setReply("POST", QStringLiteral("/shorten/music"), reply);
    RecordedToasts shown;
    auto song = score(3, QStringLiteral("T"));
    song->gId = 5;
    QCoro::waitFor(ScoreShare::shareScoreLink(5, song, false));
    QCOMPARE(shown.texts(), toasts);
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests.constFirst().header("musicId"), QByteArray("5"));
    QCOMPARE(server.requests.constFirst().header("imageId"), QByteArray("77"));
}

QTEST_MAIN(ScoreShareTest)
#include "tst_score_share.moc"
