// ctest-labels: transfer
// The WebDAV client and the backup controller against a scripted server: hostile listings,
// the path mapping, the form's checks and the headers every request carries.
#include "app/core/registry.h"
#include "app/platform/plugin_registrar.h"
#include "app/transfer/webdav_client.h"
#include "app/transfer/webdav_controller.h"
#include "app/transfer/webdav_validation.h"
#include "tests/support/fake_credential_store.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_dav_server.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {
// Builds one response the way a server answers a PROPFIND: a 200 propstat with the resource type
// and a 404 propstat for the display name. The display name is empty, so a reader can get an
// item's name from the href alone. The href goes in as given, so callers pass text that is
// percent-encoded already and needs no XML escaping.
QByteArray member(const QByteArray& href, bool folder)
{
    return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:resourcetype>" +
           (folder ? QByteArray("<d:collection/>") : QByteArray()) +
           "</d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
           "<d:propstat><d:prop><d:displayname/></d:prop><d:status>HTTP/1.1 404 Not "
           "Found</d:status></d:propstat>"
           "</d:response>";
}

// The root binds the prefix d to the DAV: namespace; the elements built by member() use that
// prefix and need this wrapper to be read.
QByteArray multiStatus(const QByteArray& responses)
{
    return "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">" + responses + "</d:multistatus>";
}

// Returns folders as well as files, relative to root, so that a stray empty folder fails a
// comparison as surely as a stray file.
QStringList filesUnder(const QString& root)
{
    QStringList files;
    // Hidden entries are asked for because a dot file would otherwise go unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // QDirIterator promises no order; sorted, the result can be compared with a fixed list.
    files.sort();
    return files;
}
} // namespace

// The parser, the address building and the validators are called directly and need no socket, so
// their rows use made-up hosts. The listing cap and the hostile listing go over HTTP to a
// ScriptedDavServer that each test starts for itself.
class TestWebdavClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row too, and also when a failed check returned early, so that no
    // controller stays registered for the next test.
    void cleanup() { Registry::clear(); }

    // Qt Test calls this first and then runs the test of the same name once per row. A row pairs a
    // service address with one href and the name it must give.
    void namesComeFromTheHref_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QByteArray>("href");
        QTest::addColumn<QString>("name"); // "" when the item is left out
        QTest::addColumn<bool>("folder");
        // E5 9C A3 are the UTF-8 bytes of 圣, %20 is a blank and %23 is #, so the decoded name is
        // "圣 a#.txt".
        QTest::newRow("upper-case escapes") << "http://h:1/" << QByteArray("/Velmora/%E5%9C%A3%20a%23.txt")
                                            << QStringLiteral("圣 a#.txt") << false;
        QTest::newRow("lower-case escapes")
            << "http://h:1/" << QByteArray("/Velmora/%e5%9c%a3%25.txt") << QStringLiteral("圣%.txt") << false;
        // The trailing slash must not lead to an empty last segment being taken as the name.
        QTest::newRow("folder with slash")
            << "http://h:1/" << QByteArray("/Velmora/sub%20dir/") << QStringLiteral("sub dir") << true;
        // A server may send whole URLs as hrefs. One with the service's own scheme, host and port
        // counts like a plain path; the next row changes the host and must be dropped.
        QTest::newRow("absolute URL of the same origin")
            << "http://h:1/" << QByteArray("http://h:1/Velmora/x.txt") << QStringLiteral("x.txt") << false;
        QTest::newRow("absolute URL of another host")
            << "http://h:1/" << QByteArray("http://evil:1/Velmora/x.txt") << QString() << false;
        // With the service at /dav, the href /dav/Velmora/x.txt is the item /Velmora/x.txt. The
        // next row lacks the prefix and so lies outside the service.
        QTest::newRow("base path stripped")
            << "http://h:1/dav" << QByteArray("/dav/Velmora/x.txt") << QStringLiteral("x.txt") << false;
        QTest::newRow("outside the base path")
            << "http://h:1/dav" << QByteArray("/Velmora/x.txt") << QString() << false;
        QTest::newRow("dot dot") << "http://h:1/" << QByteArray("/Velmora/..") << QString() << true;
        // %2e%2e%2f decodes to "../". Split at slashes before decoding, the href looks like one
        // harmless segment, so the decoded name has to be checked as well.
        QTest::newRow("encoded dot dot slash")
            << "http://h:1/" << QByteArray("/Velmora/%2e%2e%2fetc") << QString() << false;
        QTest::newRow("encoded slash") << "http://h:1/" << QByteArray("/Velmora/a%2Fb") << QString() << false;
        // The listing is one level deep, so b.txt inside a is no direct member of Velmora.
        QTest::newRow("deeper than a member")
            << "http://h:1/" << QByteArray("/Velmora/a/b.txt") << QString() << false;
        QTest::newRow("another folder") << "http://h:1/" << QByteArray("/Other/b.txt") << QString() << false;
    }

    void namesComeFromTheHref()
    {
        QFETCH(QString, service);
        QFETCH(QByteArray, href);
        QFETCH(QString, name);
        QFETCH(bool, folder);
        // The first response is the listed folder itself, which a server includes in its answer
        // and the reader must leave out. Its href carries the base path when the service has one.
        const QByteArray self = service.endsWith(QLatin1String("dav")) ? "/dav/Velmora/" : "/Velmora/";
        const WebdavMultiStatus read = readWebdavMultiStatus(
            multiStatus(member(self, true) + member(href, folder)), QUrl(service), QStringLiteral("Velmora"));
        // A dropped href is no error: the rest of the listing stays usable, so this holds for the
        // hostile rows as well.
        QCOMPARE(read.error, QString());
        const QList<WebdavItem>& items = read.items;
        if (name.isEmpty()) {
            QVERIFY(items.isEmpty());
            return;
        }
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().name, name);
        QCOMPARE(items.first().isDir, folder);
        // The path is decoded, starts below the service's base path and ends in a slash for a
        // folder: "sub%20dir/" gives "/Velmora/sub dir/".
        QCOMPARE(items.first().path,
                 QStringLiteral("/Velmora/") + name + (folder ? QStringLiteral("/") : QString()));
    }

    // A listing is read up to the cap and no further: a longer or endless body fails with a
    // message for the user, and the server is held back once the client stops reading.
    void listingIsReadUpToTheCap_data()
    {
        QTest::addColumn<qint64>("total"); // -1: without end
        QTest::addColumn<bool>("declareLength");
        QTest::addColumn<bool>("accepted");
        const qint64 cap = WebdavClient::kMaxListingBytes;
        // The rows sit on both sides of the limit, one byte apart. Each length comes once with a
        // declared length and once ended by the close, so a check of the declared length alone
        // would not pass.
        QTest::newRow("exactly the cap, length given") << cap << true << true;
        QTest::newRow("exactly the cap, to the close") << cap << false << true;
        QTest::newRow("one byte over, length given") << cap + 1 << true << false;
        QTest::newRow("one byte over, to the close") << cap + 1 << false << false;
        QTest::newRow("without end") << qint64(-1) << false << false;
    }

    void listingIsReadUpToTheCap()
    {
        QFETCH(qint64, total);
        QFETCH(bool, declareLength);
        QFETCH(bool, accepted);
        TestEnvironment env;
        ScriptedDavServer server;
        const QString url = server.start();
        ScriptedDavServer::Stream stream;
        stream.head = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">" + member("/Velmora/", true) +
                      member("/Velmora/a.txt", false);
        // Blanks between the elements keep the listing well-formed at any length; an endless
        // listing goes on naming members.
        stream.filler = total < 0 ? member("/Velmora/again.txt", false) : QByteArray(4096, ' ');
        stream.tail = "</d:multistatus>";
        stream.total = total;
        stream.declareLength = declareLength;
        server.replyStreamed("PROPFIND /Velmora/", 207, stream);

        WebdavClient client(url, QStringLiteral("u"), QStringLiteral("p"));
        const WebdavListing listing = QCoro::waitFor(client.readFolder(QStringLiteral("Velmora")));
        const qint64 cap = WebdavClient::kMaxListingBytes;
        if (accepted) {
            QVERIFY2(listing.result.ok, qPrintable(listing.result.error));
            // The folder itself is no item and the filler was blanks, so a.txt is all that
            // remains.
            QCOMPARE(listing.items.size(), 1);
            QCOMPARE(listing.items.first().name, QStringLiteral("a.txt"));
            QVERIFY(server.streamEnded("PROPFIND /Velmora/"));
            return;
        }
        QVERIFY(!listing.result.ok);
        QVERIFY(listing.unreadable);
        // Nothing partial is handed out: a.txt came at the very start of the body, and still the
        // list is empty.
        QVERIFY(listing.items.isEmpty());
        // The limit is spelled out in this text, so a new value of kMaxListingBytes that shows in
        // the message needs a change here too.
        QCOMPARE(listing.result.error, QStringLiteral("文件列表超过 32 MB，已停止读取"));
        // What the sockets on both sides hold is all the server got rid of beyond the cap.
        if (total < 0)
            QVERIFY(!server.streamEnded("PROPFIND /Velmora/"));
        // This bound tells something for the endless stream, whose count would keep growing if the
        // client read on. A body of one byte over the cap stays below it in any case.
        QVERIFY2(server.streamedBytes("PROPFIND /Velmora/") <= cap + 16 * 1024 * 1024,
                 qPrintable(QString::number(server.streamedBytes("PROPFIND /Velmora/"))));
    }

    void segmentsArePercentEncoded()
    {
        WebdavClient client(QStringLiteral("http://h:1/dav"), QStringLiteral("u"), QStringLiteral("p"));
        // Left as they are, # would start a fragment and ? a query, and the request would name
        // another file. FullyEncoded shows the form that is sent; the default form of toString()
        // may decode escapes.
        QCOMPARE(client.urlOf(QStringLiteral("/Velmora/a #%?.txt")).toString(QUrl::FullyEncoded),
                 QStringLiteral("http://h:1/dav/Velmora/a%20%23%25%3F.txt"));
        // The leading slash is optional, and the trailing slash of a folder is kept.
        QCOMPARE(client.urlOf(QStringLiteral("Velmora/圣/")).toString(QUrl::FullyEncoded),
                 QStringLiteral("http://h:1/dav/Velmora/%E5%9C%A3/"));
        // User info typed into the address never reaches the wire or the log.
        WebdavClient typed(QStringLiteral("http://me:pw@h:1/"), QStringLiteral("u"), QStringLiteral("p"));
        // toString() without options keeps a password, so one left in the URL would be seen here.
        QVERIFY(!typed.urlOf(QStringLiteral("/x")).toString().contains(QStringLiteral("pw")));
    }

    // Field 0 is the address, 1 the user name and 2 the password. An empty message means that the
    // text is accepted.
    void validators_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("address empty") << 0 << QString() << QStringLiteral("请输入服务地址");
        QTest::newRow("address blanks") << 0 << QStringLiteral("   ") << QStringLiteral("请输入服务地址");
        QTest::newRow("address without scheme")
            << 0 << QStringLiteral("dav.example/x") << QStringLiteral("格式错误");
        QTest::newRow("address ftp") << 0 << QStringLiteral("ftp://h/") << QStringLiteral("格式错误");
        QTest::newRow("address http") << 0 << QStringLiteral("http://") << QString();
        QTest::newRow("address https") << 0 << QStringLiteral("https://h/dav") << QString();
        QTest::newRow("user blanks") << 1 << QStringLiteral(" \t") << QStringLiteral("请输入用户名");
        QTest::newRow("user given") << 1 << QStringLiteral("u") << QString();
        QTest::newRow("password blanks") << 2 << QStringLiteral("  ") << QStringLiteral("请输入密码");
        // Blanks around a password are accepted, since they can be part of it; a text of blanks
        // alone is not.
        QTest::newRow("password given") << 2 << QStringLiteral(" p ") << QString();
    }

    void validators()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QString got = field == 0   ? WebdavValidation::requireServiceAddress(text)
                            : field == 1 ? WebdavValidation::requireUserName(text)
                                         : WebdavValidation::requirePassword(text);
        QCOMPARE(got, message);
    }

    void pathMapping()
    {
        TestEnvironment env;
        env.loadPrefs();
        // The controller is never connected here: both directions of the mapping work without a
        // server.
        WebdavController controller;
        const QString root = controller.localRoot()->path;
        // The type decides the form of the result: the same path ends in a slash as "dir" and has
        // none as "file".
        const auto remote = [&](const QString& path, const char* type) {
            return controller.remotePathOfLocal(*makeRemoteEntry(QString(), QLatin1String(type), path));
        };
        QCOMPARE(remote(root, "dir"), QStringLiteral("/Velmora/"));
        QCOMPARE(remote(root + QStringLiteral("/书/子"), "dir"), QStringLiteral("/Velmora/书/子/"));
        QCOMPARE(remote(root + QStringLiteral("/书/a.txt"), "file"), QStringLiteral("/Velmora/书/a.txt"));
        // Only the leading data root is replaced; the same text deeper down is a name.
        QCOMPARE(remote(root + QStringLiteral("/x") + root + QStringLiteral(".txt"), "file"),
                 QStringLiteral("/Velmora/x") + root + QStringLiteral(".txt"));
        // A path that is remote already keeps its place and only gains the slash of a folder.
        QCOMPARE(remote(QStringLiteral("/Velmora/书"), "dir"), QStringLiteral("/Velmora/书/"));
        QCOMPARE(controller.localPathOfRemote(QStringLiteral("/Velmora/书/a.txt")),
                 root + QStringLiteral("/书/a.txt"));
        // The way back also takes a path without a leading slash, and keeps the trailing one.
        QCOMPARE(controller.localPathOfRemote(QStringLiteral("Velmora/书/")), root + QStringLiteral("/书/"));
    }

    // A lying server's listing creates nothing outside the data folder; every request carries
    // the content type, PROPFIND asks one level deep.
    void hostileListingStaysInTheDataFolder()
    {
        TestEnvironment env;
        env.loadPrefs();
        FakePlatform platform;
        PluginRegistrar::setMainRegistrar(&platform.registrar);
        auto* credentials = new FakeCredentialStore(&platform.owner);
        platform.registrar.provide<CredentialStore>(credentials);
        RecordedToasts toasts;
        // The later check walks this parent of the data folder, so a file that climbed one level
        // up would be found.
        const QString outside = env.documentsDir();
        const QString root = outside + QStringLiteral("/Velmora");
        QDir().mkpath(root);

        ScriptedDavServer server;
        const QString url = server.start();
        server.reply("OPTIONS /", 200);
        // 405 is how WebDAV answers MKCOL for a folder that exists already, so connecting must go
        // on to the listing after it.
        server.reply("MKCOL /Velmora/", 405);
        // Two honest members stand among a parent folder, an encoded parent, an encoded slash and
        // a foreign host.
        server.reply("PROPFIND /Velmora/", 207,
                     multiStatus(member("/Velmora/", true) + member("/Velmora/..", true) +
                                 member("/Velmora/%2e%2e%2fescaped.txt", false) +
                                 member("/Velmora/a%2Fb.txt", false) +
                                 member("http://127.0.0.2:9/Velmora/far.txt", false) +
                                 member("/Velmora/good.txt", false) + member("/Velmora/sub/", true)));
        // The path /Velmora/sub/../../up.txt resolves to /up.txt. It sits in a subfolder that is
        // first read during the download, so that listing has to be filtered too.
        server.reply("PROPFIND /Velmora/sub/", 207,
                     multiStatus(member("/Velmora/sub/", true) + member("/Velmora/sub/../../up.txt", false) +
                                 member("/Velmora/sub/in.txt", false)));
        server.reply("GET /Velmora/good.txt", 200, "good");
        server.reply("GET /Velmora/sub/in.txt", 200, "in");
        // The forbidden targets are served on purpose: a client that asked for them would get a
        // body and leave a file behind, where a 404 could hide the mistake.
        server.reply("GET /Velmora/escaped.txt", 200, "bad");
        server.reply("GET /up.txt", 200, "bad");

        auto* controller = Registry::putInstance(new WebdavController());
        // Starting fills the form from the stored settings, so it has to be over before the fields
        // are set.
        QCoro::waitFor(controller->started());
        controller->setServiceUrlField(url);
        controller->setUserNameField(QStringLiteral("u"));
        controller->setPasswordField(QStringLiteral("p"));
        QCoro::waitFor(controller->connectWebdav());
        // Not being busy is also true of a connection that failed, so the breadcrumbs have to be
        // there as well.
        QVERIFY(
            waitUntil([&]() { return !controller->isBusy() && !controller->remoteBreadcrumbs().isEmpty(); }));
        QStringList names;
        for (const RemoteEntryPtr& entry : controller->remoteList())
            names << entry->name;
        // Folders come first, although the server named good.txt before sub.
        QCOMPARE(names, (QStringList{QStringLiteral("sub"), QStringLiteral("good.txt")}));

        for (const RemoteEntryPtr& entry : controller->remoteList())
            entry->setSelected(true);
        QCoro::waitFor(controller->downloadSelectedWebdav());
        QCOMPARE(toasts.last(), QStringLiteral("下载完成"));
        QCOMPARE(filesUnder(outside),
                 (QStringList{QStringLiteral("Velmora"), QStringLiteral("Velmora/good.txt"),
                              QStringLiteral("Velmora/sub"), QStringLiteral("Velmora/sub/in.txt")}));

        // Without a recorded request the loop below would check nothing and still pass.
        QVERIFY(!server.seen.isEmpty());
        for (const auto& request : server.seen) {
            QCOMPARE(request.header("content-type"), QByteArray("application/octet-stream"));
            // The credentials go out with the first request already, without waiting for a 401.
            QVERIFY(request.header("authorization").startsWith("Basic "));
            // A PROPFIND without a depth header means the whole tree to a WebDAV server, so the
            // header must be sent.
            if (request.method == "PROPFIND")
                QCOMPARE(request.header("depth"), QByteArray("1"));
        }
        // The platform is local to this test, so the global pointer to its registrar is cleared
        // before it goes out of scope.
        PluginRegistrar::setMainRegistrar(nullptr);
    }
};

// A QCoreApplication is enough for the event loop and the sockets. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWebdavClient)
#include "tst_webdav_client.moc"
