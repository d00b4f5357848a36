// The LAN server spoken to over raw sockets: hostile paths, the upload checks in their order,
// the listing, the multipart stream and the connection rules.

#include "app/transfer/lan_address.h"
#include "app/transfer/lan_local_listing.h"
#include "app/transfer/lan_multipart_parser.h"
#include "app/transfer/lan_paths.h"
#include "app/transfer/lan_transfer_controller.h"
#include "tests/support/data_tree.h"
#include "tests/support/event_loop_probe.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <nlohmann/json.hpp>

namespace {
using TestFiles::filesUnder;
using TestFiles::readFile;
using TestFiles::writeFile;

// What came back on one connection. A status of 0 means no complete head arrived; closed tells
// whether the server hung up or the wait ran out. A connection dropped without an answer is
// therefore status 0 with closed true.
struct Reply
{
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false;
};

// Splits raw bytes into head and body at the first blank line. Without one, the reply keeps status
// 0 and empty fields but still carries the closed flag.
Reply parseReply(const QByteArray& raw, bool closed)
{
    Reply reply;
    reply.closed = closed;
    QByteArray rest = raw;
    // Skip an interim "100 Continue".
    while (rest.startsWith("HTTP/1.1 100")) {
        const qsizetype end = rest.indexOf("\r\n\r\n");
        // A cut interim head leaves nothing to parse, which also ends the loop.
        rest = end < 0 ? QByteArray() : rest.mid(end + 4);
    }
    const qsizetype end = rest.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    reply.head = rest.left(end);
    // Everything after the head is taken, without regard to Content-Length, so surplus bytes from
    // the server make a body comparison fail.
    reply.body = rest.mid(end + 4);
    // "HTTP/1.1 " is nine characters long, so the three after it are the code: "HTTP/1.1 404 Not
    // Found" gives 404. Text that is no number gives 0.
    reply.status = reply.head.mid(9, 3).toInt();
    return reply;
}

// Sends the bytes and reads until the server closes.
Reply exchange(quint16 port, const QByteArray& request, int timeoutMs = 10000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write(request); // sent once connected
    QByteArray raw;
    const bool closed = waitUntil(
        [&]() {
            // Read on every poll, so a large reply is collected while it is still arriving.
            raw += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
    // Takes up bytes that came in between the last poll and the disconnect. After a timeout,
    // whatever has arrived is still parsed, with closed false.
    raw += socket.readAll();
    return parseReply(raw, closed);
}

// The target goes out exactly as given, with no encoding, so a test can send bytes that a proper
// client never would. Each header in extra must bring its own CRLF, because the blank line ending
// the head follows directly.
QByteArray get(const QByteArray& target, const QByteArray& extra = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:1218\r\n" + extra + "\r\n";
}

// Builds a body with a single file part. The CRLF before the closing delimiter belongs to the
// delimiter, so the stored file must equal content with no line break added.
QByteArray multipart(const QByteArray& boundary, const QByteArray& content)
{
    return "--" + boundary +
           "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"1.txt\"\r\n"
           "Content-Type: application/octet-stream\r\n\r\n" +
           content + "\r\n--" + boundary + "--\r\n";
}

// Builds an upload whose target path travels in a "path" header while the request line names only
// "/". Content-Length is that of the full body, so a test that sends only part of the result
// leaves the server waiting for the rest.
QByteArray post(const QByteArray& pathHeader, const QByteArray& body, const QByteArray& contentType,
                const QByteArray& extra = {})
{
    QByteArray head =
        "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    // Tested with isNull, not isEmpty: QByteArray() leaves the header out, while QByteArray("")
    // sends it with no value. The rows "no path" and "empty path" of uploadChecks differ only in
    // this.
    if (!pathHeader.isNull())
        head += "path: " + pathHeader + "\r\n";
    return head + extra + "\r\n" + body;
}

QByteArray b64(const QByteArray& utf8)
{
    return utf8.toBase64();
}

// The key order and the lack of spaces are part of the expected bytes, as the listing is compared
// as text. Nothing is escaped, so names with quotes or backslashes cannot be used here. The
// three-argument arg() fills all places in one pass, so a percent sign in a name is not taken for
// a place marker.
QString entryJson(const QString& name, const char* type, const QString& path)
{
    return QStringLiteral("{\"name\":\"%1\",\"type\":\"%2\",\"path\":\"%3\"}")
        .arg(name, QLatin1String(type), path);
}

QString jsonArray(const QStringList& items)
{
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

const QByteArray kBoundary = "----VelmoraBoundary7MA4YWxk";
// Uses kBoundary at start-up, so it has to stay below it in the same file.
const QByteArray kMultipartType = "multipart/form-data; boundary=" + kBoundary;
} // namespace

// Lets addressChoice carry a list of interfaces through a test-data column.
Q_DECLARE_METATYPE(QList<LanInterface>)

class TestLanServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // The temporary folder that holds both the served root and the outside folder, so one snapshot
    // of it shows a file written to either.
    std::unique_ptr<QTemporaryDir> m_top;
    std::unique_ptr<LanTransferController> m_lan;
    // The folder the server serves.
    QString m_root;
    // Sits beside the served root, so a path reaches it only by climbing out with ".." or through
    // the link made in init().
    QString m_outside;
    // The port picked for the server started in init(). It no longer applies once a test restarts
    // the server, which is why those tests ask for serverPort() again.
    quint16 m_port = 0;

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so each row gets a new
    // tree, an empty log and a server with its default switches.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_top = std::make_unique<QTemporaryDir>();
        m_root = m_top->path() + QStringLiteral("/data");
        m_outside = m_top->path() + QStringLiteral("/outside");
        // A real file outside the root: if a hostile path did get through, it would find something
        // to serve and the test would notice.
        writeFile(m_outside + QStringLiteral("/secret.txt"), "secret");
        writeFile(m_root + QStringLiteral("/root.txt"), "root file");
        writeFile(m_root + QStringLiteral("/书/一.txt"), "one");
        writeFile(m_root + QStringLiteral("/书/子/二 #.txt"), "two");
        writeFile(m_root + QStringLiteral("/.hidden/x.txt"), "hidden");
        // An entry that lies inside the root by name but leads out of it on disk, for the rows
        // called "link out".
        QVERIFY(QFile::link(m_outside, m_root + QStringLiteral("/link")));
        // Port 0 asks the system for a free port, so runs side by side do not collide.
        m_lan = std::make_unique<LanTransferController>(m_root, 0);
        // Set before the start, so that the first connection is already judged by it. Peer rules
        // are tested on their own in refusedPeerIsClosedAtOnce and peerRanges.
        m_lan->setPeerClassifier([](const QHostAddress&) { return true; });
        QVERIFY(m_lan->startLanServer());
        m_port = m_lan->serverPort();
        QVERIFY(m_port != 0);
    }
    // The server goes first, while its folder still exists, and the environment goes last because
    // the controller was made inside it.
    void cleanup()
    {
        m_lan.reset();
        m_top.reset();
        m_env.reset();
    }

    void hostileGetIsRefused_data()
    {
        QTest::addColumn<QByteArray>("target");
        // %2e%2e decodes to "..", so a check made before decoding would miss it. From the root,
        // the path would lead to the sibling folder outside.
        QTest::newRow("encoded dots") << QByteArray("/%2e%2e/outside/secret.txt");
        QTest::newRow("encoded slash") << QByteArray("/..%2foutside/secret.txt");
        QTest::newRow("backslashes") << QByteArray("/书/..\\..\\outside\\secret.txt");
        QTest::newRow("drive") << QByteArray("/C:/x");
        QTest::newRow("nul") << QByteArray("/书/%00");
        // C0 AE is a two-byte spelling of "." that UTF-8 forbids. A lax decoder would turn the
        // segment into "..".
        QTest::newRow("overlong dot") << QByteArray("/%C0%AE%C0%AE/outside/secret.txt");
        QTest::newRow("stray percent") << QByteArray("/%zz");
        QTest::newRow("dot entry") << QByteArray("/.hidden/x.txt");
        QTest::newRow("link out") << QByteArray("/link/secret.txt");
        // The file exists, but files directly in the root are not served. They are missing from
        // the server's listing too.
        QTest::newRow("root-level file") << QByteArray("/root.txt");
        // An honest miss gets the same status and text as a forbidden path, so the reply does not
        // reveal which of the two it was.
        QTest::newRow("missing") << QByteArray("/书/nothing.txt");
        // The target has no leading slash, although the rest of it names a file that exists.
        QTest::newRow("relative") << QByteArray("书/一.txt");
    }
    void hostileGetIsRefused()
    {
        QFETCH(QByteArray, target);
        const Reply reply = exchange(m_port, get(target));
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.body, QByteArray("Not found"));
        QVERIFY(reply.closed);
        // A refused request leaves no line in the transfer log.
        QVERIFY(m_lan->log().isEmpty());
    }

    void hostilePathHeaderIsRefused_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("dots") << b64("/../outside/evil.txt");
        QTest::newRow("inner dots") << b64("/书/../../outside/evil.txt");
        QTest::newRow("backslashes") << b64("\\..\\outside\\evil.txt");
        QTest::newRow("drive") << b64("/C:/evil.txt");
        // The explicit length keeps the zero byte: 1 for "/", 3 for 书, then "/", "a", the zero and
        // "b" make 8. Without it the array would end at "a" and the path would be an ordinary one.
        QTest::newRow("nul") << b64(QByteArray("/书/a\0b", 8));
        QTest::newRow("dot entry") << b64("/.hidden/evil.txt");
        QTest::newRow("link out") << b64("/link/evil.txt");
        // Exclamation marks are not in the base64 alphabet. A lenient decoder would skip them and
        // carry on.
        QTest::newRow("bad base64") << QByteArray("L+Jm!!==");
        // "L2E" is "/a" with its closing "=" missing. The path itself would be acceptable, so only
        // the strict check on padding refuses it.
        QTest::newRow("unpadded") << QByteArray("L2E");
        QTest::newRow("not utf-8") << b64("/\xC0\xAE\xC0\xAE/evil.txt");
        // Names the root folder, which leaves no file name to write to.
        QTest::newRow("the root") << b64("/");
    }
    void hostilePathHeaderIsRefused()
    {
        QFETCH(QByteArray, header);
        // Receiving and overwriting are both on, so neither switch can be the cause of the
        // refusal.
        m_lan->setReceiveSwitch(true);
        m_lan->setServerOverwrite(true);
        // Taken over the whole temporary folder and not just the root, so a file that escaped to
        // outside would show up in the second snapshot.
        const QStringList before = filesUnder(m_top->path());
        const Reply reply = exchange(m_port, post(header, multipart(kBoundary, "evil"), kMultipartType));
        QCOMPARE(reply.status, 400);
        QCOMPARE(filesUnder(m_top->path()), before);
        QVERIFY(m_lan->log().isEmpty());
    }

    void otherMethodsAre405_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("PUT") << QByteArray(
            "PUT /书/一.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\nnew");
        QTest::newRow("HEAD") << QByteArray("HEAD / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        // Method names are case-sensitive in HTTP, so "get" is a different method from GET.
        QTest::newRow("lower-case get") << QByteArray("get / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    void otherMethodsAre405()
    {
        QFETCH(QByteArray, request);
        const Reply reply = exchange(m_port, request);
        QCOMPARE(reply.status, 405);
        QVERIFY(reply.closed);
        // The PUT row carries a body for this file; a 405 has to mean that nothing was written.
        QCOMPARE(readFile(m_root + QStringLiteral("/书/一.txt")), QByteArray("one"));
    }

    void malformedHeadsAre400_data()
    {
        QTest::addColumn<QByteArray>("request");
        // A carriage return without a line feed could be read as a line end by one parser and as
        // part of the value by another, so the head is refused whole.
        QTest::newRow("bare CR in a header") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\rX: y\r\n\r\n");
        QTest::newRow("empty header name") << QByteArray("GET / HTTP/1.1\r\n : y\r\n\r\n");
        // Two spaces in a row leave nothing between the method and the version.
        QTest::newRow("empty target") << QByteArray("GET  HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    void malformedHeadsAre400()
    {
        QFETCH(QByteArray, request);
        const Reply reply = exchange(m_port, request);
        QCOMPARE(reply.status, 400);
        QVERIFY(reply.closed);
        QVERIFY(m_lan->log().isEmpty());
    }

    void largeFirstListingKeepsTheLoopRunning()
    {
        QVERIFY(DataTree::write(m_root));
        // Started before the request and read right after it, so the measured stall covers the
        // walk and the reply but not the JSON parsing below.
        EventLoopProbe probe;
        const Reply reply = exchange(m_port, get("/"), 30000);
        const qint64 stall = probe.longestStallMs();
        QCOMPARE(reply.status, 200);
        // The walk on the loop's thread held it about 200 ms at this size in a debug build.
        QVERIFY2(stall <= 100, qPrintable(QStringLiteral("event loop held for %1 ms").arg(stall)));
        const auto listing = nlohmann::ordered_json::parse(reply.body.toStdString());
        // A set folds repeated paths together, so the exact count below also fails if entries went
        // missing and others came twice.
        QSet<QString> paths;
        for (const auto& entry : listing)
            paths.insert(QString::fromStdString(entry.at("path").get<std::string>()));
        // The fixture's two folders and two files besides the big tree; the root file is not listed.
        QCOMPARE(paths.size(), DataTree::kFolders * (DataTree::kFilesPerFolder + 1) + 4);
        // Steps of 7 and 53 sample the tree; the count above already covers the total.
        for (int folder = 0; folder < DataTree::kFolders; folder += 7) {
            QVERIFY(paths.contains(QLatin1Char('/') + DataTree::folderName(folder)));
            for (int file = 0; file < DataTree::kFilesPerFolder; file += 53)
                QVERIFY(paths.contains(QLatin1Char('/') + DataTree::relativePath(folder, file)));
        }
        QVERIFY(!paths.contains(QStringLiteral("/root.txt")));
        // The second asking is answered from the first walk.
        QCOMPARE(exchange(m_port, get("/")).body, reply.body);
    }

    void stoppedServerDropsTheLateListing()
    {
        QVERIFY(DataTree::write(m_root));
        QTcpSocket early;
        early.connectToHost(QHostAddress::LocalHost, m_port);
        early.write(get("/"));
        // A busy pool thread shows that the walk for the first request has begun. Stopping earlier
        // would leave no late result to drop.
        QVERIFY(waitUntil([]() { return QThreadPool::globalInstance()->activeThreadCount() > 0; }, 10000));
        m_lan->stopLanServer();
        // Written after the stop, so only a walk begun by the restarted server is sure to include
        // it.
        writeFile(m_root + QStringLiteral("/书/晚到.txt"), "late");
        QVERIFY(m_lan->startLanServer());
        // Lets the old walk finish. The short wait after it gives its result time to reach this
        // thread, so the new request is made when a wrongly kept listing would already be in
        // place.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        QVERIFY(waitUntil([&]() { return early.state() == QAbstractSocket::UnconnectedState; }));
        // The connection of the stopped server must end without a successful answer, even though
        // its walk ran to the end.
        QVERIFY(!early.readAll().startsWith("HTTP/1.1 200"));
        // Had the walk of the stopped server been kept, this listing would miss the new file.
        const Reply reply = exchange(m_lan->serverPort(), get("/"), 30000);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body.contains(QStringLiteral("/书/晚到.txt").toUtf8()));
    }

    void listingIsGoldenAndCached()
    {
        const Reply root = exchange(m_port, get("/"));
        QCOMPARE(root.status, 200);
        QVERIFY(root.head.toLower().contains("content-type: text/plain; charset=utf-8"));
        const QString dir = entryJson(QStringLiteral("书"), "dir", QStringLiteral("/书"));
        const QString sub = entryJson(QStringLiteral("子"), "dir", QStringLiteral("/书/子"));
        const QString two = entryJson(QStringLiteral("二 #.txt"), "file", QStringLiteral("/书/子/二 #.txt"));
        const QString one = entryJson(QStringLiteral("一.txt"), "file", QStringLiteral("/书/一.txt"));
        // A folder comes before its contents, and its files before its subfolders: 书, then 一.txt,
        // then 子 with 二 #.txt. The root's own file, the dot folder and the link are absent.
        const QStringList whole{dir, one, sub, two};
        QCOMPARE(QString::fromUtf8(root.body), jsonArray(whole));
        const Reply folder = exchange(m_port, get(LanPaths::encodeLanUrlPath(QStringLiteral("/书"))));
        // Asked for a folder, the server lists what is inside and leaves out the folder itself.
        // The paths still count from the root, so the expected entries can be reused.
        const QStringList inside{one, sub, two};
        QCOMPARE(QString::fromUtf8(folder.body), jsonArray(inside));

        m_lan->setReceiveSwitch(true);
        const Reply upload =
            exchange(m_port, post(b64("/书/新.txt"), multipart(kBoundary, "new"), kMultipartType));
        QCOMPARE(upload.status, 200);
        QCOMPARE(readFile(m_root + QStringLiteral("/书/新.txt")), QByteArray("new"));
        // The new file is on disk, yet both listings are unchanged, byte for byte: they are kept
        // from the first request. In stoppedServerDropsTheLateListing a restart brings a new walk.
        QCOMPARE(exchange(m_port, get("/")).body, root.body);
        QCOMPARE(exchange(m_port, get(LanPaths::encodeLanUrlPath(QStringLiteral("/书")))).body, folder.body);
    }

    void fileIsServedWithItsLength()
    {
        const Reply reply =
            exchange(m_port, get(LanPaths::encodeLanUrlPath(QStringLiteral("/书/子/二 #.txt"))));
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.head.toLower().contains("content-type: application/octet-stream"));
        QVERIFY(reply.head.toLower().contains("content-length: 3"));
        QCOMPARE(reply.body, QByteArray("two"));
        // A served file makes exactly one log line, with the decoded path and the direction for
        // sending.
        QCOMPARE(m_lan->log().size(), 1);
        QCOMPARE(m_lan->log().first().text, QStringLiteral("/书/子/二 #.txt"));
        QCOMPARE(m_lan->log().first().direction, QStringLiteral("发送"));
        // fromString gives an invalid date when the text does not fit the pattern, so this checks
        // the format without knowing the time.
        QVERIFY(QDateTime::fromString(m_lan->log().first().time, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    .isValid());
    }

    void uploadChecks_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("content"); // of /书/一.txt afterwards
        QTest::addColumn<QString>("logText");    // "" for no line

        // Most rows aim at this existing file, so its content afterwards tells whether the upload
        // was stored.
        const QByteArray path = b64("/书/一.txt");
        const QByteArray body = multipart(kBoundary, "fresh");
        QTest::newRow("no path") << true << true << QByteArray() << kMultipartType << body << 400
                                 << QByteArray("one") << QString();
        QTest::newRow("empty path") << true << true << QByteArray("") << kMultipartType << body << 400
                                    << QByteArray("one") << QString();
        // The status is the one used for a method that is not allowed, because the server takes no
        // uploads in this state. Unlike the malformed requests, this one leaves a log line for the
        // user.
        QTest::newRow("switch off") << false << true << path << kMultipartType << body << 405
                                    << QByteArray("one")
                                    << QStringLiteral("/书/一.txt 因未勾选接收数据，此文件不会保存。");
        // Skipping counts as success for the sender, hence 200; only the log tells that the old
        // file stayed.
        QTest::newRow("exists, skip") << true << false << path << kMultipartType << body << 200
                                      << QByteArray("one") << QStringLiteral("/书/一.txt 文件已存在，跳过。");
        QTest::newRow("no boundary") << true << true << path << QByteArray("multipart/form-data") << body
                                     << 400 << QByteArray("one") << QString();
        QTest::newRow("no content type")
            << true << true << path << QByteArray() << body << 400 << QByteArray("one") << QString();
        // The parameter name is matched without regard to case, and the quotes are not part of the
        // boundary.
        QTest::newRow("quoted boundary")
            << true << true << path << QByteArray("multipart/form-data; BOUNDARY=\"" + kBoundary + "\"")
            << body << 200 << QByteArray("fresh") << QStringLiteral("/书/一.txt");
        // Delimiter-like bytes that are not a delimiter: a cut boundary, one dash short, no line break.
        const QByteArray tricky =
            "a\r\n--" + kBoundary.left(10) + "\r\n-" + kBoundary + "x--" + "--" + kBoundary;
        // All the near misses have to come out as file content, so the stored bytes must equal the
        // tricky text to the last one.
        QTest::newRow("boundary-like content")
            << true << true << path << kMultipartType << multipart(kBoundary, tricky) << 200 << tricky
            << QStringLiteral("/书/一.txt");
        // An empty part is still a file: the old content is replaced by nothing, and the upload is
        // not treated as missing its file.
        QTest::newRow("empty file") << true << true << path << kMultipartType << multipart(kBoundary, "")
                                    << 200 << QByteArray("") << QStringLiteral("/书/一.txt");
        // Text before the first delimiter and after the last is ignored, and so is the part
        // without a Content-Disposition. Of the two remaining parts, the later one is what ends up
        // in the file.
        const QByteArray two = "preamble\r\n--" + kBoundary +
                               "\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nfirst\r\n--" +
                               kBoundary + "\r\nContent-Type: text/plain\r\n\r\nno disposition\r\n--" +
                               kBoundary +
                               "\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nsecond\r\n--" +
                               kBoundary + "--\r\nepilogue";
        QTest::newRow("last part wins") << true << true << path << kMultipartType << two << 200
                                        << QByteArray("second") << QStringLiteral("/书/一.txt");
        // The multipart framing is sound but no part has a Content-Disposition. That is answered
        // with 417 and a failure line in the log, and the old file survives.
        QTest::newRow("no file part")
            << true << true << path << kMultipartType
            << QByteArray("--" + kBoundary + "\r\nContent-Type: text/plain\r\n\r\nx\r\n--" + kBoundary +
                          "--\r\n")
            << 417 << QByteArray("one") << QStringLiteral("接收文件异常 /书/一.txt");
        // Transport padding is judged the same whether the body comes whole or in pieces.
        QTest::newRow("long padding after a delimiter")
            << true << true << path << kMultipartType
            << QByteArray("--" + kBoundary + QByteArray(300, ' ') +
                          "\r\nContent-Disposition: form-data\r\n\r\nx\r\n--" + kBoundary + "--\r\n")
            << 417 << QByteArray("one") << QStringLiteral("接收文件异常 /书/一.txt");
        // The bytes of the part did arrive, but without the closing delimiter nothing proves it is
        // complete, so "half" must not replace the old file.
        QTest::newRow("no closing delimiter")
            << true << true << path << kMultipartType
            << QByteArray("--" + kBoundary + "\r\nContent-Disposition: form-data\r\n\r\nhalf") << 417
            << QByteArray("one") << QStringLiteral("接收文件异常 /书/一.txt");
    }
    void uploadChecks()
    {
        QFETCH(bool, receive);
        QFETCH(bool, overwrite);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, content);
        QFETCH(QString, logText);
        m_lan->setReceiveSwitch(receive);
        m_lan->setServerOverwrite(overwrite);
        const Reply reply = exchange(m_port, post(header, body, contentType));
        QCOMPARE(reply.status, status);
        QVERIFY(reply.closed);
        // Checked for every row, failed uploads included: the target holds either its old content
        // or the complete new one.
        QCOMPARE(readFile(m_root + QStringLiteral("/书/一.txt")), content);
        // An empty text in the data means that no line may be logged, not a line without text.
        if (logText.isEmpty()) {
            QVERIFY(m_lan->log().isEmpty());
        } else {
            QCOMPARE(m_lan->log().size(), 1);
            QCOMPARE(m_lan->log().first().text, logText);
            QCOMPARE(m_lan->log().first().direction, QStringLiteral("接收"));
        }
        // No part file is left behind, whatever the outcome.
        QCOMPARE(filesUnder(m_root + QStringLiteral("/书")),
                 QStringList({QStringLiteral("/一.txt"), QStringLiteral("/子/二 #.txt")}));
    }

    void uploadMakesFoldersAndAcceptsRootFiles()
    {
        m_lan->setReceiveSwitch(true);
        QCOMPARE(
            exchange(m_port, post(b64("/新 书/深/a+b%.txt"), multipart(kBoundary, "deep"), kMultipartType))
                .status,
            200);
        QCOMPARE(readFile(m_root + QStringLiteral("/新 书/深/a+b%.txt")), QByteArray("deep"));
        // Uploads may go straight into the root, although a GET for a root-level file is refused
        // with 404.
        QCOMPARE(exchange(m_port, post(b64("/顶层.txt"), multipart(kBoundary, "top"), kMultipartType)).status,
                 200);
        QCOMPARE(readFile(m_root + QStringLiteral("/顶层.txt")), QByteArray("top"));
    }

    void skippedUploadIsAnsweredDespiteUnreadBody()
    {
        m_lan->setReceiveSwitch(true);
        // Overwriting is left off, so the server can answer as soon as it has seen the head while
        // 50 MiB are still on their way. Closing a socket with unread input can make TCP reset the
        // connection and lose the reply; the status below shows that it got through.
        const QByteArray big = multipart(kBoundary, QByteArray(50 * 1024 * 1024, 'z'));
        const Reply reply = exchange(m_port, post(b64("/书/一.txt"), big, kMultipartType), 60000);
        QCOMPARE(reply.status, 200);
        QCOMPARE(readFile(m_root + QStringLiteral("/书/一.txt")), QByteArray("one"));
    }

    void chunkedBodyAfterContinue()
    {
        m_lan->setReceiveSwitch(true);
        m_lan->setServerOverwrite(true);
        const QByteArray body = multipart(kBoundary, "chunked content");
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        // The handshake is completed by the system while the server's socket is listening, so this
        // blocking wait does not depend on the server's code taking its turn.
        QVERIFY(socket.waitForConnected(5000));
        // Only the head is sent. With no Content-Length, the end of the body has to be found from
        // the chunks.
        socket.write(
            "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\nExpect: 100-continue\r\n"
            "Content-Type: " +
            kMultipartType + "\r\npath: " + b64("/书/一.txt") + "\r\n\r\n");
        QByteArray raw;
        // The body is held back until the interim reply is there, as a client that sends Expect
        // does.
        QVERIFY(waitUntil([&]() {
            raw += socket.readAll();
            return raw.contains("100 Continue\r\n\r\n");
        }));
        // Pieces of 7 bytes cut the boundary and the part header across chunks, so the parser has
        // to carry its state from one to the next. The last piece may be shorter.
        for (qsizetype at = 0; at < body.size(); at += 7) {
            const QByteArray piece = body.mid(at, 7);
            // The chunk size is written in hexadecimal. The extension after the semicolon has to
            // be skipped and must not end up in the file.
            socket.write(QByteArray::number(piece.size(), 16) + ";ext=1\r\n" + piece + "\r\n");
        }
        // A chunk of size zero followed by an empty line ends the body.
        socket.write("0\r\n\r\n");
        QVERIFY(waitUntil([&]() {
            raw += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }));
        raw += socket.readAll();
        // The collected bytes still begin with the interim reply, which parseReply skips. Closed
        // is passed as true because the wait above succeeded only on the disconnect.
        QCOMPARE(parseReply(raw, true).status, 200);
        QCOMPARE(readFile(m_root + QStringLiteral("/书/一.txt")), QByteArray("chunked content"));
    }

    void cutUploadKeepsOldFile()
    {
        m_lan->setReceiveSwitch(true);
        m_lan->setServerOverwrite(true);
        const QByteArray body = multipart(kBoundary, QByteArray(4 * 1024 * 1024, 'n'));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(socket.waitForConnected(5000));
        const QByteArray request = post(b64("/书/一.txt"), body, kMultipartType);
        // Half of 4 MiB leaves the server inside the file part, with no closing delimiter ever
        // sent.
        socket.write(request.left(request.size() / 2));
        // The part file appears beside the target while the body streams in.
        QVERIFY(waitUntil([&]() { return filesUnder(m_root + QStringLiteral("/书")).size() == 3; }));
        // abort() drops the connection at once, without sending what is still buffered.
        socket.abort();
        QVERIFY(waitUntil([&]() { return !m_lan->log().isEmpty(); }));
        // A cut connection is logged as a failed receipt even though no reply can be delivered.
        QCOMPARE(m_lan->log().first().text, QStringLiteral("接收文件异常 /书/一.txt"));
        QCOMPARE(readFile(m_root + QStringLiteral("/书/一.txt")), QByteArray("one"));
        // Back to the two original files: the part file is gone.
        QCOMPARE(filesUnder(m_root + QStringLiteral("/书")).size(), 2);
    }

    void stopDropsUploadInProgress()
    {
        m_lan->setReceiveSwitch(true);
        m_lan->setServerOverwrite(true);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(socket.waitForConnected(5000));
        const QByteArray request =
            post(b64("/书/一.txt"), multipart(kBoundary, QByteArray(1 << 20, 's')), kMultipartType);
        socket.write(request.left(request.size() / 2));
        QVERIFY(waitUntil([&]() { return filesUnder(m_root + QStringLiteral("/书")).size() == 3; }));
        m_lan->stopLanServer();
        QVERIFY(!m_lan->serviceRunning());
        // Checked straight after the stop without waiting, so the part file has to be removed
        // before stopLanServer() returns.
        QCOMPARE(filesUnder(m_root + QStringLiteral("/书")).size(), 2);
        QCOMPARE(readFile(m_root + QStringLiteral("/书/一.txt")), QByteArray("one"));
        QVERIFY(waitUntil([&]() { return socket.state() == QAbstractSocket::UnconnectedState; }));
    }

    void browserPagesAndRefusedPeers_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        // A request with an Origin header is refused even though its host is an IP address,
        // because browsers add that header for pages.
        QTest::newRow("origin") << get("/", "Origin: http://127.0.0.1:1218\r\n") << 403;
        QTest::newRow("named host") << QByteArray("GET / HTTP/1.1\r\nHost: nas.local:1218\r\n\r\n") << 403;
        // The name begins with a full IP address but goes on as a domain, so comparing only the
        // start of the header would let it pass.
        QTest::newRow("rebinding host")
            << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1.evil.example\r\n\r\n") << 403;
        // Any IPv4 literal will do; it does not have to be the address the server was reached at.
        QTest::newRow("literal host") << QByteArray("GET / HTTP/1.1\r\nHost: 192.168.1.9\r\n\r\n") << 200;
        // HTTP/1.0 does not require a Host header, so its absence is no reason to refuse.
        QTest::newRow("no host") << QByteArray("GET / HTTP/1.0\r\n\r\n") << 200;
    }
    void browserPagesAndRefusedPeers()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QCOMPARE(exchange(m_port, request).status, status);
    }

    void refusedPeerIsClosedAtOnce()
    {
        // Replaces the classifier of a running server, so the next connection is judged by the new
        // one.
        m_lan->setPeerClassifier([](const QHostAddress&) { return false; });
        const Reply reply = exchange(m_port, get("/"));
        QVERIFY(reply.closed);
        // The peer gets no HTTP answer at all, just a closed connection. The refusal is visible
        // only in the application's log, which names the address.
        QCOMPARE(reply.status, 0);
        QVERIFY(reply.head.isEmpty());
        QVERIFY(m_env->logLines.join(QLatin1Char('\n')).contains(QStringLiteral("127.0.0.1")));
    }

    void declaredLengthAboveFreeSpaceIs413()
    {
        m_lan->setReceiveSwitch(true);
        m_lan->setServerOverwrite(true);
        // Replaces the disk query. The delimiters and part header alone are longer than 10 bytes,
        // so the declared length is over the limit.
        m_lan->setFreeSpaceForTests([]() { return qint64(10); });
        QCOMPARE(
            exchange(m_port, post(b64("/书/一.txt"), multipart(kBoundary, "too big"), kMultipartType)).status,
            413);
        QCOMPARE(readFile(m_root + QStringLiteral("/书/一.txt")), QByteArray("one"));
    }

    void idleConnectionCloses()
    {
        m_lan->stopLanServer();
        // A new controller is made so that the idle time is set before it starts. It begins with
        // defaults, so the classifier has to be set again as well.
        m_lan = std::make_unique<LanTransferController>(m_root, 0);
        m_lan->setPeerClassifier([](const QHostAddress&) { return true; });
        m_lan->setIdleMillisForTests(300);
        QVERIFY(m_lan->startLanServer());
        // The request line is never finished, so only the idle timer can end the connection. The
        // wait of 3000 ms is ten times the limit of 300.
        const Reply reply = exchange(m_lan->serverPort(), "GET / HT", 3000);
        QVERIFY(reply.closed);
        QCOMPARE(reply.status, 0);
    }

    void bindFailureToasts()
    {
        RecordedToasts toasts;
        // Aims at the port the server from init() is holding, so that binding must fail.
        LanTransferController second(m_root, m_port);
        QVERIFY(!second.startLanServer());
        QVERIFY(!second.serviceRunning());
        QVERIFY(toasts.last().startsWith(QStringLiteral("无法开启服务 ")));
        // The prefix checked above is 7 characters long with its space, so a longer toast must
        // also give a reason.
        QVERIFY(toasts.last().size() > 7);
    }

    void multipartAtEverySplitPoint()
    {
        // The content holds the delimiter with its last character missing, followed by a blank
        // line like the one that ends a part's header. Neither may end the part.
        const QByteArray content = "x\r\n--" + kBoundary.left(kBoundary.size() - 1) + "\r\n\r\ny";
        // Covers two more liberties of the format: two spaces of padding after the first delimiter
        // and no line break after the closing one.
        const QByteArray body = "\r\n--" + kBoundary + "  \r\nContent-Disposition: form-data\r\n\r\n" +
                                content + "\r\n--" + kBoundary + "--";
        // Both ends are included, so at split 0 and at the full size one of the two feeds is empty
        // and still has to succeed.
        for (qsizetype split = 0; split <= body.size(); ++split) {
            QByteArray out;
            int parts = 0;
            // The first callback announces a part and is counted only when its argument is not
            // empty; the second gets content in pieces of any size, hence the append. The third is
            // left unset, so the parser has to cope without it.
            LanMultipartParser parser(kBoundary,
                                      {[&](const QByteArray& d) { parts += d.isEmpty() ? 0 : 1; },
                                       [&](const char* data, qsizetype size) { out.append(data, size); },
                                       {}});
            QVERIFY(parser.feed(body.constData(), split));
            QVERIFY(parser.feed(body.constData() + split, body.size() - split));
            QVERIFY2(parser.isComplete(), qPrintable(QString::number(split)));
            QCOMPARE(parts, 1);
            QCOMPARE(out, content);
        }
        QByteArray out;
        // Here the first callback is unset as well. Feeding single bytes puts a cut between all
        // neighbouring bytes in one run, where the loop above tries one cut at a time.
        LanMultipartParser bytewise(kBoundary,
                                    {{}, [&](const char* d, qsizetype s) { out.append(d, s); }, {}});
        for (char c : body)
            QVERIFY(bytewise.feed(&c, 1));
        QVERIFY(bytewise.isComplete());
        QCOMPARE(out, content);
    }

    void boundaryParameter_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("boundary");
        QTest::newRow("plain") << QByteArray("multipart/form-data; boundary=abc") << QByteArray("abc");
        // The quotes go and the space inside them stays.
        QTest::newRow("quoted") << QByteArray("multipart/form-data; boundary=\"a b\"") << QByteArray("a b");
        // The parameter is found in any letter case and need not come first.
        QTest::newRow("case, later") << QByteArray("multipart/form-data; charset=x; Boundary=z9")
                                     << QByteArray("z9");
        QTest::newRow("none") << QByteArray("multipart/form-data") << QByteArray();
        QTest::newRow("empty") << QByteArray("multipart/form-data; boundary=") << QByteArray();
        // Stands where the media type belongs and not after a semicolon, so it is no parameter.
        QTest::newRow("in the type") << QByteArray("boundary=abc") << QByteArray();
    }
    void boundaryParameter()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, boundary);
        QCOMPARE(LanMultipartParser::boundaryOf(contentType), boundary);
    }

    void listingStripsRootOnceAndSkipsLinksOut()
    {
        // A folder chain inside the root that repeats the root's own path.
        const QString mirror = m_root + m_root;
        // With the root at /tmp/x/data this file lies at /tmp/x/data/tmp/x/data/deep.txt. Removing
        // the root once gives /tmp/x/data/deep.txt; removing every occurrence would wrongly give
        // /deep.txt.
        writeFile(mirror + QStringLiteral("/deep.txt"), "d");
        // The link points back to a folder that contains it, so a walk that followed it would
        // never end.
        QVERIFY(QFile::link(m_root + QStringLiteral("/书"), m_root + QStringLiteral("/书/子/loop")));
        QStringList paths;
        for (const RemoteEntryPtr& entry : listLocalEntries(m_root, m_root))
            paths << entry->path;
        QVERIFY(paths.contains(m_root + QStringLiteral("/deep.txt")));
        // By default the root's own files are included; the server's listing leaves them out, as
        // the third argument does below.
        QVERIFY(paths.contains(QStringLiteral("/root.txt")));
        QVERIFY(!paths.contains(QStringLiteral("/link")));
        QVERIFY(!paths.join(QLatin1Char(' ')).contains(QStringLiteral(".hidden")));
        // The slash matters: the check is that nothing beneath the link is listed, and it says
        // nothing about the link's own entry.
        QVERIFY(!paths.join(QLatin1Char(' ')).contains(QStringLiteral("loop/")));
        QVERIFY(!listLocalEntries(m_root, m_root, true).isEmpty());
        // Skipping the root's files keeps those of its folders.
        QStringList skipped;
        for (const RemoteEntryPtr& entry : listLocalEntries(m_root, m_root, true))
            skipped << entry->path;
        QVERIFY(!skipped.contains(QStringLiteral("/root.txt")));
        QVERIFY(skipped.contains(QStringLiteral("/书/一.txt")));
        // A folder that does not exist gives an empty list, not an error.
        QVERIFY(listLocalEntries(m_root, m_root + QStringLiteral("/none")).isEmpty());
    }

    void peerRanges_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("10/8") << "10.200.1.1" << true;
        QTest::newRow("172.16/12 low") << "172.16.0.1" << true;
        QTest::newRow("172.16/12 high") << "172.31.255.254" << true;
        QTest::newRow("172.32") << "172.32.0.1" << false;
        QTest::newRow("192.168/16") << "192.168.3.4" << true;
        QTest::newRow("192.169") << "192.169.0.1" << false;
        QTest::newRow("link local") << "169.254.9.9" << true;
        QTest::newRow("carrier nat") << "100.127.0.1" << true;
        QTest::newRow("100.128") << "100.128.0.1" << false;
        QTest::newRow("public") << "8.8.8.8" << false;
        // An IPv4 address wrapped in IPv6 form is judged by the IPv4 address inside it, which is
        // the form a dual-stack socket reports.
        QTest::newRow("mapped private") << "::ffff:192.168.1.2" << true;
        QTest::newRow("v6 loopback") << "::1" << true;
        QTest::newRow("v6 public") << "2001:db8::1" << false;
    }
    void peerRanges()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(LanPaths::isPrivatePeer(QHostAddress(address)), accepted);
    }

    void hostHeaders_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ip") << QByteArray("192.168.1.5") << true;
        QTest::newRow("ip port") << QByteArray("10.0.0.1:1218") << true;
        QTest::newRow("name") << QByteArray("localhost:1218") << false;
        QTest::newRow("octet 256") << QByteArray("256.1.1.1") << false;
        QTest::newRow("three groups") << QByteArray("1.2.3") << false;
        // Only IPv4 literals pass, so even the loopback address in IPv6 form is refused.
        QTest::newRow("v6") << QByteArray("[::1]:1218") << false;
        // The port may be left out, but a colon has to be followed by one.
        QTest::newRow("empty port") << QByteArray("1.2.3.4:") << false;
    }
    void hostHeaders()
    {
        QFETCH(QByteArray, host);
        QFETCH(bool, accepted);
        QCOMPARE(LanPaths::isIpv4HostHeader(host), accepted);
    }

    void addressChoice_data()
    {
        QTest::addColumn<QList<LanInterface>>("interfaces");
        QTest::addColumn<QString>("chosen");
        // The first flag tells whether the interface is up, the second whether it is the loopback.
        const LanInterface lo{true, true, {QHostAddress(QStringLiteral("127.0.0.1"))}};
        const LanInterface ten{
            true, false, {QHostAddress(QStringLiteral("fe80::1")), QHostAddress(QStringLiteral("10.1.2.3"))}};
        const LanInterface home{true, false, {QHostAddress(QStringLiteral("192.168.0.8"))}};
        const LanInterface down{false, false, {QHostAddress(QStringLiteral("192.168.9.9"))}};
        // The 192.168 address wins although its interface comes last; order decides only when
        // there is none.
        QTest::newRow("192 wins") << QList<LanInterface>{lo, ten, home} << QStringLiteral("192.168.0.8");
        QTest::newRow("first otherwise") << QList<LanInterface>{lo, ten} << QStringLiteral("10.1.2.3");
        // An interface that is down is left out before the preference applies, so its 192.168
        // address does not win.
        QTest::newRow("down skipped") << QList<LanInterface>{down, ten} << QStringLiteral("10.1.2.3");
        QTest::newRow("loopback only") << QList<LanInterface>{lo} << QString();
        QTest::newRow("none") << QList<LanInterface>{} << QString();
    }
    void addressChoice()
    {
        QFETCH(QList<LanInterface>, interfaces);
        QFETCH(QString, chosen);
        QCOMPARE(chooseLanAddress(interfaces), chosen);
    }
};

// Nothing here needs widgets, so a QCoreApplication is enough and no display is required.
QTEST_GUILESS_MAIN(TestLanServer)
#include "tst_lan_server.moc"
