// The one multipart uploader: what reaches the server, and how each kind of reply ends.

#include "app/core/preference_keys.h"
#include "app/service/multipart_upload.h"
#include "app/service/upload_api.h"
#include "app/transfer/song_list_cover_upload.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_files.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

namespace {
using TestFiles::writeFile;

// Builds a complete HTTP/1.1 reply as the server is to send it. Content-Length is counted from the
// body in bytes, so "disk full" announces 9, and the blank line before the body ends the headers.
// A test can then choose a status and a phrase of its own.
QByteArray rawReply(int status, const QByteArray& phrase, const QByteArray& body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + phrase +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// The file name of the one part as it came on the wire.
QString sentFileName(const QByteArray& body)
{
    // The second alternative takes a backslash together with the character after it, so an escaped
    // quote inside the name does not end the match. The capture keeps the escapes as sent.
    static const QRegularExpression name(QStringLiteral("filename=\"((?:[^\"\\\\]|\\\\.)*)\""));
    const auto match = name.match(QString::fromUtf8(body));
    // The marker keeps a body without any file name apart from one whose file name is empty.
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<none>");
}
} // namespace

// Each test registers a reply for a path, runs an upload coroutine to its end with QCoro::waitFor,
// then checks the result, the requests the server recorded and the log lines or toasts. One server
// serves the whole run, while the environment, the state and the sample file are rebuilt before
// each test and each data row.
class MultipartUploadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(!m_server.start().isEmpty()); }
    void init()
    {
        // The environment comes first because the sample file below is written under its root and
        // the state is rebuilt while it exists. emplace() destroys the state left by the previous
        // test before it constructs the new one.
        m_env = std::make_unique<TestEnvironment>();
        m_state.emplace();
        PrefKeys::TestApiHost.set(m_server.url());
        // The server outlives single tests, so old requests must go: later checks rely on an empty
        // list, on a count of exactly 1 or on the first entry.
        m_server.requests.clear();
        // The name holds a space and a non-ASCII character, so uploads of this file also cover
        // opening such a path.
        m_file = writeFile(m_env->root(), QStringLiteral("12 主.jpg"), QByteArray(5000, 'x'));
    }
    void cleanup() { m_env.reset(); }

    void replyEndsAsTheEnvelopeSays_data()
    {
        // Keep a raw body to one line, as the log check takes only the text after the last line
        // feed.
        QTest::addColumn<QByteArray>("raw"); // a whole HTTP reply, or empty for a 200 with body
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<qint64>("data");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("apiLogged");

        QTest::newRow("200 code 200 result 17")
            << QByteArray() << QByteArray(R"({"code":200,"msg":"","result":17})") << true << qint64(17)
            << QString() << false;
        // The HTTP status is fine here, but the code inside the JSON is not: the upload fails with
        // msg as its error text, and no api line is logged.
        QTest::newRow("200 other code")
            << QByteArray() << QByteArray(R"({"code":500,"msg":"图片太大","result":null})") << false
            << qint64(0) << QStringLiteral("图片太大") << false;
        QTest::newRow("200 plain text") << QByteArray() << QByteArray("saved") << false << qint64(0)
                                        << QStringLiteral("上传成功，返回数据有问题。") << false;
        // The result is the string "17" where qint64 is asked for. It is not converted: the upload
        // counts as failed and data stays 0.
        QTest::newRow("200 result of another type")
            << QByteArray() << QByteArray(R"({"code":200,"msg":"","result":"17"})") << false << qint64(0)
            << QStringLiteral("上传成功，返回数据有问题。") << false;
        // For an HTTP error the user-facing text is the reason phrase, while the body "disk full"
        // shows up only in the log.
        QTest::newRow("500 with a body")
            << rawReply(500, "Internal Server Error", "disk full") << QByteArray() << false << qint64(0)
            << QStringLiteral("Internal Server Error") << true;
        QTest::newRow("413 with a body") << rawReply(413, "Payload Too Large", "too big") << QByteArray()
                                         << false << qint64(0) << QStringLiteral("Payload Too Large") << true;
    }
    void replyEndsAsTheEnvelopeSays()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(qint64, data);
        QFETCH(QString, error);
        QFETCH(bool, apiLogged);
        // A path per row: the server keeps every reply it was given.
        const QString path = QStringLiteral("/case/%1").arg(++m_case);
        if (raw.isEmpty())
            m_server.setReply("POST", path, body);
        else
            m_server.setRawReply("POST", path, raw);

        // The template argument sets the type that the result field must have. waitFor runs an
        // event loop until the task is done, so the checks below see the final state.
        const auto result = QCoro::waitFor(uploadFileMultipart<qint64>(
            createRestClient(), m_server.url() + path, m_file, RequestParams::object()));
        QCOMPARE(result.success(), success);
        QCOMPARE(result.data(), data);
        QCOMPARE(requestResultErrorText(result), error);
        // Only the start of the entry is fixed, since what follows "result: " differs per reply.
        // The path is unique to the row, so an entry from another row cannot match.
        const QString expectedLine =
            QStringLiteral("api: ") + m_server.url() + path + QStringLiteral("\nresult: ");
        bool logged = false;
        for (const QString& line : m_env->logLines)
            logged = logged || line.startsWith(expectedLine);
        // Compared in both directions: rows with apiLogged false also prove that no such entry was
        // written.
        QCOMPARE(logged, apiLogged);
        // The headers end in a line feed, so the last piece of the split is the body, such as "too
        // big".
        if (apiLogged)
            QVERIFY(
                m_env->logLines.join(QLatin1Char('\n')).contains(QString::fromUtf8(raw.split('\n').last())));
    }

    void refusedPortFailsWithTheClientMessage()
    {
        // Listening on port 0 lets the system pick a free port. The number has to be read before
        // close(), because a closed server reports port 0; after that nothing listens there and
        // the connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QString url = QStringLiteral("http://127.0.0.1:%1/image/add").arg(probe.serverPort());
        probe.close();
        const auto result = QCoro::waitFor(
            uploadFileMultipart<QString>(createRestClient(), url, m_file, RequestParams::object()));
        QVERIFY(!result.success());
        // The error text must carry the network client's own wording, matched without regard to
        // case.
        QVERIFY(requestResultErrorText(result).contains(QStringLiteral("refused"), Qt::CaseInsensitive));
        QVERIFY(m_env->logLines.join(QLatin1Char('\n')).contains(url));
    }

    // gone.png is never created, so the upload has to end with a non-empty error before any
    // request reaches the server.
    void missingFileFailsWithoutSending()
    {
        const auto result = QCoro::waitFor(uploadFileMultipart<QString>(
            createRestClient(), m_server.url() + QStringLiteral("/image/add"),
            QDir(m_env->root()).filePath(QStringLiteral("gone.png")), RequestParams::object()));
        QVERIFY(!result.success());
        QVERIFY(!requestResultErrorText(result).isEmpty());
        QVERIFY(m_server.requests.isEmpty());
    }

    void fileNameIsStampAndExtension_data()
    {
        QTest::addColumn<QString>("local");
        // The expected ending as it stands in the header, with its dot and after escaping; empty
        // when the name has no extension.
        QTest::addColumn<QString>("suffix");
        QTest::newRow("a.b.png") << QStringLiteral("a.b.png") << QStringLiteral(".png");
        QTest::newRow("README") << QStringLiteral("README") << QString();
        // A leading dot alone does not start an extension, so the name is just the stamp.
        QTest::newRow(".bashrc") << QStringLiteral(".bashrc") << QString();
        QTest::newRow("dir/..") << QStringLiteral("sub/..") << QString();
        // Quotes and backslashes gain a backslash, because the name is sent inside a quoted
        // string: .p"g becomes .p\"g and .a\b becomes .a\\b.
        QTest::newRow("quote") << QStringLiteral("x.p\"g") << QStringLiteral(".p\\\"g");
        QTest::newRow("backslash") << QStringLiteral("x.a\\b") << QStringLiteral(".a\\\\b");
        // Carriage return and line feed are dropped, which keeps the name on one header line.
        QTest::newRow("line break") << QStringLiteral("x.p\r\nng") << QStringLiteral(".png");
        QTest::newRow("path with backslash dir")
            << QStringLiteral("C:\\dir\\f1.jpg") << QStringLiteral(".jpg");
    }
    void fileNameIsStampAndExtension()
    {
        QFETCH(QString, local);
        QFETCH(QString, suffix);
        // With a fixed stamp the outcome is exact: a.b.png gives 1700000000123.png, so only the
        // part after the last dot survives and the local base name is not sent.
        QCOMPARE(multipartFileName(1700000000123, QStringLiteral("/tmp/") + local),
                 QStringLiteral("1700000000123") + suffix);
    }

    void partArrivesWithStampNameAndBytes()
    {
        // The content has a byte above 127 and a line break followed by two dashes, which
        // resembles a part delimiter. It must arrive unchanged.
        const QByteArray bytes("\x89PNG-bytes\r\n--not-a-boundary");
        const QString file = writeFile(m_env->root(), QStringLiteral("a.b.png"), bytes);
        m_server.setReply("POST", QStringLiteral("/image/add"), R"({"code":200,"msg":"","result":"ok"})");
        // Taken before the upload so that the stamp in the sent name can be bounded from both
        // sides.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto result = QCoro::waitFor(
            uploadFileMultipart<QString>(createRestClient(), m_server.url() + QStringLiteral("/image/add"),
                                         file, RequestParams::object()));
        QVERIFY(result.success());
        QCOMPARE(m_server.requests.size(), 1);
        const auto& seen = m_server.requests.constFirst();
        QVERIFY(seen.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(seen.body.contains("name=\"file\""));
        QVERIFY(seen.body.contains(bytes));
        const QString name = sentFileName(seen.body);
        QVERIFY2(name.endsWith(QStringLiteral(".png")), qPrintable(name));
        // Cutting the four characters of ".png" leaves the digits. Anything else converts to 0 and
        // fails the lower bound.
        const qint64 stamp = name.chopped(4).toLongLong();
        QVERIFY(stamp >= before && stamp <= QDateTime::currentMSecsSinceEpoch());
    }

    void parametersTravelBesideTheBaseHeaders()
    {
        m_server.setReply("POST", QStringLiteral("/image/upload"), R"({"code":200,"msg":"","result":"ok"})");
        QList<QPair<qint64, qint64>> progress;
        // Only the server's base address is passed in; the function adds /image/upload itself. The
        // callback captures the list by reference, which holds because waitFor returns only after
        // the upload has ended.
        const auto result = QCoro::waitFor(uploadImageFile(m_server.url(), QStringLiteral("ann"), 42, m_file,
                                                           [&progress](qint64 sent, qint64 total) {
                                                               progress.append({sent, total});
                                                           }));
        QVERIFY(result.success());
        QCOMPARE(result.data(), QStringLiteral("ok"));
        const auto& seen = m_server.requests.constFirst();
        QCOMPARE(seen.path, QStringLiteral("/image/upload"));
        // The parameters travel as request headers, so the number 42 arrives as the text "42".
        QCOMPARE(seen.header("imageId"), QByteArray("42"));
        QCOMPARE(seen.header("loginName"), QByteArray("ann"));
        // Only presence is checked for these four, not their values.
        for (const char* base : {"appid", "timestamp", "token", "os"})
            QVERIFY2(!seen.header(base).isEmpty(), base);
        QVERIFY(!progress.isEmpty());
        // The last report must have sent equal to total, so a progress display ends at its full
        // value.
        QCOMPARE(progress.constLast().first, progress.constLast().second);
    }

    void songUploadSendsTypeAndReadsTheMusicId()
    {
        m_server.setReply("POST", QStringLiteral("/music/upload"), R"({"code":200,"msg":"","result":901})");
        const auto result =
            QCoro::waitFor(uploadSongFile(m_server.url(), QStringLiteral("ann"), 7, 1, m_file));
        // A failed upload would give 0 here, so the value also shows that the reply was accepted.
        QCOMPARE(result.data(), qint64(901));
        const auto& seen = m_server.requests.constFirst();
        QCOMPARE(seen.header("imageId"), QByteArray("7"));
        QCOMPARE(seen.header("type"), QByteArray("1"));
    }

    void coverGoesAsA200SquarePng_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // The image id the list holds afterwards: the accepted row takes 321 from the reply, the
        // refused row keeps the 5 it started with.
        QTest::addColumn<qint64>("imageId");
        QTest::addColumn<QString>("toast");
        QTest::newRow("accepted") << QByteArray(R"({"code":200,"msg":"","result":321})") << qint64(321)
                                  << QStringLiteral("上传成功");
        QTest::newRow("refused") << QByteArray(R"({"code":400,"msg":"歌单不存在","result":null})")
                                 << qint64(5) << QStringLiteral("上传失败：歌单不存在");
    }
    void coverGoesAsA200SquarePng()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, imageId);
        QFETCH(QString, toast);
        RecordedToasts toasts;
        PrefKeys::LoginName.set(QStringLiteral("ann"));
        m_server.setReply("POST", QStringLiteral("/music/FrontCover/9"), reply);
        auto list = QSharedPointer<SongList>::create();
        list->id = 9;
        list->imageId = 5;
        // Neither square nor 200 wide, and encoded as JPEG below, so a 200 by 200 PNG at the
        // server proves both the resizing and the conversion.
        QImage crop(640, 480, QImage::Format_RGB32);
        crop.fill(Qt::darkGreen);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        crop.save(&buffer, "JPEG");
        QCoro::waitFor(uploadSongListCover(list, jpeg));
        QCOMPARE(toasts.texts().constFirst(), QStringLiteral("正在处理，请稍候..."));
        QCOMPARE(toasts.last(), toast);
        QCOMPARE(list->imageId, imageId);
        const auto& seen = m_server.requests.constLast();
        QCOMPARE(seen.header("loginName"), QByteArray("ann"));
        // Finds the PNG signature inside the multipart body. The part's headers come before it, so
        // a valid position is above 0, and -1 for not found fails too.
        const qsizetype start = seen.body.indexOf("\x89PNG");
        QVERIFY(start > 0);
        QImage sent;
        // The image ends where the closing delimiter begins. Searching from the back matters, as
        // compressed data could contain the same bytes earlier.
        QVERIFY(sent.loadFromData(seen.body.mid(start, seen.body.lastIndexOf("\r\n--") - start), "PNG"));
        QCOMPARE(sent.size(), QSize(200, 200));
        // The PNG made for the upload is gone from the cache.
        QVERIFY(QDir(m_env->cacheDir()).entryList({QStringLiteral("upload-*.png")}, QDir::Files).isEmpty());
    }

    // Bytes that do not decode as an image make the task yield false: the progress toast stays the
    // only one and nothing is sent.
    void undecodableCoverEndsAfterTheFirstToast()
    {
        RecordedToasts toasts;
        auto list = QSharedPointer<SongList>::create();
        list->id = 9;
        QVERIFY(!QCoro::waitFor(uploadSongListCover(list, QByteArray("not an image"))));
        QCOMPARE(toasts.texts(), QStringList{QStringLiteral("正在处理，请稍候...")});
        QVERIFY(m_server.requests.isEmpty());
    }

    void percentRoundsHalvesAwayFromZero_data()
    {
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percent");
        // 1 of 200 is exactly 0.5 percent and must give 1; rounding halves to even would give 0.
        // The next row is 0.495 percent and gives 0.
        QTest::newRow("half of one percent") << qint64(1) << qint64(200) << 1;
        QTest::newRow("just below a half") << qint64(99) << qint64(20000) << 0;
        QTest::newRow("one third") << qint64(1) << qint64(3) << 33;
        QTest::newRow("two thirds") << qint64(2) << qint64(3) << 67;
        QTest::newRow("all") << qint64(5000) << qint64(5000) << 100;
        // A total of zero must yield 0 instead of a division by zero.
        QTest::newRow("empty total") << qint64(0) << qint64(0) << 0;
        // Both sizes exceed 32 bits, so the calculation has to stay in a wider type.
        QTest::newRow("large file") << qint64(3'000'000'000) << qint64(6'000'000'000) << 50;
    }
    void percentRoundsHalvesAwayFromZero()
    {
        QFETCH(qint64, sent);
        QFETCH(qint64, total);
        QFETCH(int, percent);
        QCOMPARE(uploadPercent(sent, total), percent);
    }

private:
    RecordingServer m_server;
    std::unique_ptr<TestEnvironment> m_env;
    std::optional<ServiceTestState> m_state;
    QString m_file;
    // Raised before use, so the rows get /case/1 to /case/6. init() must not reset it, or paths
    // would repeat.
    int m_case = 0;
};

// Runs the tests with an event loop but without a GUI application; QImage does not need one. The
// moc include after it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(MultipartUploadTest)
#include "tst_multipart_upload.moc"
