// The local service's uploads through the client's own calls: what is stored, listed and
// served again, and what is refused.

#include "app/core/preference_keys.h"
#include "app/service/download_urls.h"
#include "app/service/image_api.h"
#include "app/service/music_api.h"
#include "app/service/rest_client.h"
#include "app/service/upload_api.h"
#include "app/transfer/score_image_upload.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/server_test_rig.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

namespace {
using TestFiles::writeFile;

// Waits in a local event loop until the reply finishes. A network error gives an empty array, just
// as an empty file would, so callers compare against bytes that are not empty.
QByteArray fetch(const QString& url)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return bytes;
}

// The code is computed from the same stamp and id that go into the query, so the two must change
// together. For id 7 and "/download/image" the result is the base followed by
// "/download/image?id=7&timestamp=500000000&code=" and the code for that pair.
QString signedUrl(const QString& base, const QString& path, qint64 id)
{
    const qint64 stamp = 500000000;
    return QStringLiteral("%1%2?id=%3&timestamp=%4&code=%5")
        .arg(base, path)
        .arg(id)
        .arg(stamp)
        .arg(DownloadUrls::downloadCode(stamp, id));
}
} // namespace

// Each test drives the client's upload calls against a service started for it alone and reads the
// result back through the listing calls or a plain download. QCoro::waitFor runs the event loop
// until a call is done, so the steps of a test happen strictly one after another.
class UploadRoutesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and again before each data row, so every row gets a new rig
    // and a new service start. The state database is placed under the rig's own root, which is why
    // the rig has to exist before the options are filled in.
    void init()
    {
        m_rig.emplace();
        m_rig->env.loadPrefs();
        LocalServiceLauncher::Options options = ServerTestRig::catalogueOptions();
        options.statePath = QDir(m_rig->env.root()).filePath(QStringLiteral("service/state.db"));
        QString error;
        QVERIFY2(m_rig->startService(&error, options), qPrintable(error));
    }
    void cleanup() { m_rig.reset(); }

    // Follows one score through its whole life: upload, listing, replacement, a song for it, an
    // edit and two reviews. Each stage uses the ids returned by an earlier one, so the order
    // matters.
    void scoreImageIsStoredListedAndServed()
    {
        const QByteArray first("first image bytes");
        const QString file = writeFile(m_rig->env.root(), QStringLiteral("12ab 主啊.jpg"), first);
        auto book = SongBookPtr::create(3, QStringLiteral("赞美诗"), 0);
        Song entry;
        entry.name = QStringLiteral("主啊");
        entry.no = 12;
        entry.multiTag = QStringLiteral("ab");
        entry.category = QStringLiteral("新年");
        const auto added = QCoro::waitFor(ScoreImageUpload::uploadScoreImage(
            m_rig->service->baseUrl(), QStringLiteral("ann"), book, entry, file));
        QVERIFY2(added.success(), qPrintable(requestResultErrorText(added)));
        // toLongLong gives 0 for an answer that is not a number, so the check for a positive id
        // also covers an unreadable answer.
        const qint64 id = added.data().toLongLong();
        QVERIFY(id > 0);

        const auto mine = QCoro::waitFor(fetchMyImages(QStringLiteral("ann"), 3));
        QVERIFY(mine.success());
        QCOMPARE(mine.data().size(), 1);
        const SongPtr row = mine.data().constFirst();
        QCOMPARE(row->id, id);
        QCOMPARE(row->name, QStringLiteral("主啊"));
        QCOMPARE(row->no, qint64(12));
        QCOMPARE(row->multiTag, QStringLiteral("ab"));
        QCOMPARE(row->category, QStringLiteral("新年"));
        // The list belongs to the login name: the same book asked for as bob has no rows.
        QVERIFY(QCoro::waitFor(fetchMyImages(QStringLiteral("bob"), 3)).data().isEmpty());
        QCOMPARE(fetch(signedUrl(m_rig->service->baseUrl(), QStringLiteral("/download/image"), id)), first);

        // A replaced image is served from then on; only its uploader may replace it.
        const QByteArray second("second image bytes");
        // The replacement is a .png where the first file was a .jpg. It goes in under the same id,
        // so the same download address must give the new bytes.
        const QString replacement = writeFile(m_rig->env.root(), QStringLiteral("new.png"), second);
        QVERIFY(!QCoro::waitFor(
                     uploadImageFile(m_rig->service->baseUrl(), QStringLiteral("bob"), id, replacement))
                     .success());
        QVERIFY(
            QCoro::waitFor(uploadImageFile(m_rig->service->baseUrl(), QStringLiteral("ann"), id, replacement))
                .success());
        QCOMPARE(fetch(signedUrl(m_rig->service->baseUrl(), QStringLiteral("/download/image"), id)), second);

        // A song for it waits for review and shows on the score; the edit keeps both ids.
        const QString mp3 = writeFile(m_rig->env.root(), QStringLiteral("song.mp3"), QByteArray("ID3 song"));
        const auto song =
            QCoro::waitFor(uploadSongFile(m_rig->service->baseUrl(), QStringLiteral("ann"), id, 0, mp3));
        QVERIFY2(song.success(), qPrintable(requestResultErrorText(song)));
        const auto songs = QCoro::waitFor(fetchMySongs(QStringLiteral("ann")));
        QVERIFY(songs.success());
        QCOMPARE(songs.data().size(), 1);
        QCOMPARE(songs.data().constFirst().musicId, song.data());
        // State 2 is an upload still waiting for review; further down, setReviewState moves the
        // same song to 0.
        QCOMPARE(songs.data().constFirst().state, 2);
        QCOMPARE(fetch(signedUrl(m_rig->service->baseUrl(), QStringLiteral("/download/music"), song.data())),
                 QByteArray("ID3 song"));

        // The edit is sent with its book, gId and bId all zero. Zero must not overwrite what is
        // stored: afterwards the row is still in book 3 and its gId is still the id of the song
        // uploaded above, while the name has changed.
        Song edited = *row;
        edited.bookId = 0;
        edited.gId = 0;
        edited.bId = 0;
        edited.name = QStringLiteral("主啊新");
        QVERIFY(QCoro::waitFor(modifyUploadedImage(QStringLiteral("ann"), edited)).success());
        // value(0) gives a null pointer for an empty list, so a missing row fails the next check
        // instead of reading past the end.
        const SongPtr after = QCoro::waitFor(fetchMyImages(QStringLiteral("ann"), 3)).data().value(0);
        QVERIFY(after);
        QCOMPARE(after->name, QStringLiteral("主啊新"));
        QCOMPARE(after->bookId, qint64(3));
        QCOMPARE(after->gId, song.data());

        QVERIFY(m_rig->service->setReviewState(QStringLiteral("music"), song.data(), 0));
        QCOMPARE(QCoro::waitFor(fetchMySongs(QStringLiteral("ann"))).data().constFirst().state, 0);
        // A score whose review state is 0 stays in its uploader's list and is marked there as
        // deleted.
        QVERIFY(m_rig->service->setReviewState(QStringLiteral("image"), id, 0));
        QVERIFY(QCoro::waitFor(fetchMyImages(QStringLiteral("ann"), 3)).data().constFirst()->isDeleted);
    }

    // The entry asks for number 5, but a score in the personal book is stored with -1.
    void personalBookScoreHasNoNumber()
    {
        const QString file = writeFile(m_rig->env.root(), QStringLiteral("歌.png"), QByteArray("png"));
        Song entry;
        entry.name = QStringLiteral("歌");
        entry.no = 5;
        const auto added = QCoro::waitFor(
            ScoreImageUpload::uploadScoreImage(m_rig->service->baseUrl(), QStringLiteral("ann"),
                                               ScoreImageUpload::personalUploadBook(), entry, file));
        QVERIFY(added.success());
        const auto mine =
            QCoro::waitFor(fetchMyImages(QStringLiteral("ann"), ScoreImageUpload::kPersonalBookId));
        QCOMPARE(mine.data().size(), 1);
        QCOMPARE(mine.data().constFirst()->no, qint64(-1));
    }

    void badRequestsAreRefusedWithAMessage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("ext");
        QTest::addColumn<QString>("msg");
        // A complete ext, so that the absent file is the one thing wrong in the first row.
        const QByteArray goodExt =
            QByteArray(R"({"ln":"ann","bookId":3,"name":"a","r":"","c":""})").toBase64();
        QTest::newRow("add without a file part")
            << QStringLiteral("/image/add") << goodExt << QStringLiteral("缺少上传的文件");
        // "%" is not in the Base64 alphabet, so this fails while decoding. The next row decodes
        // well and is valid JSON, but holds a list where an object is needed; both get the same
        // message.
        QTest::newRow("add with broken Base64")
            << QStringLiteral("/image/add") << QByteArray("%%%") << QStringLiteral("ext参数错误");
        QTest::newRow("add with a JSON list")
            << QStringLiteral("/image/add") << QByteArray("[1]").toBase64() << QStringLiteral("ext参数错误");
        QTest::newRow("song for no score")
            << QStringLiteral("/music/upload") << QByteArray() << QStringLiteral("参数错误");
        QTest::newRow("cover of no list")
            << QStringLiteral("/music/FrontCover/77") << QByteArray() << QStringLiteral("歌单不存在");
    }
    // Every row sends the same login, image id and type as headers with a plain JSON body instead
    // of a multipart one. An empty ext column means that the header is left out, not sent empty.
    // The refusal is read from the envelope's message.
    void badRequestsAreRefusedWithAMessage()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, ext);
        QFETCH(QString, msg);
        RequestParams headers = RequestParams::object();
        headers["loginName"] = "ann";
        headers["imageId"] = 999999999;
        headers["type"] = 0;
        if (!ext.isEmpty())
            headers["ext"] = ext.toStdString();
        RestClient client(m_rig->service->baseUrl());
        const auto envelope = QCoro::waitFor(
            client.restPost(RequestBody::json("no multipart"), path, RequestParams::object(), headers));
        QCOMPARE(envelope.msg, msg);
    }

private:
    // Optional, so that init can build a rig and cleanup can destroy it around each test while the
    // test object itself lives on.
    std::optional<ServerTestRig> m_rig;
};

QTEST_GUILESS_MAIN(UploadRoutesTest)
#include "tst_upload_routes.moc"
