// Two LAN controllers on loopback, one serving and one downloading or sending, plus a stub peer
// whose listing is hostile.

#include "app/core/preference_keys.h"
#include "app/transfer/lan_local_listing.h"
#include "app/transfer/lan_paths.h"
#include "app/transfer/lan_transfer_controller.h"
#include "tests/support/data_tree.h"
#include "tests/support/event_loop_probe.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_files.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {
using TestFiles::filesUnder;
using TestFiles::readFile;
using TestFiles::writeFile;

// The size doubles as the seed, so randomBytes(300000) gives the same bytes on each call and a
// failed comparison can be repeated with the same content.
QByteArray randomBytes(int size)
{
    // The buffer starts with undefined content. That is fine only because the loop below assigns
    // each byte, with values from 0 to 255.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// Returns the first match in list order, or a null pointer when no entry has the name. Tests that
// select an entry dereference the result at once, so the name must be in the list; others use null
// to show that a name is absent.
RemoteEntryPtr entryNamed(const RemoteEntryList& list, const QString& name)
{
    for (const RemoteEntryPtr& entry : list) {
        if (entry->name == name)
            return entry;
    }
    return {};
}

// A peer that answers GET "/" with a fixed listing and any other GET with a few bytes, and
// keeps every request head it read.
class StubPeer : public QObject
{
public:
    // Port 0 lets the system choose a free port, so the tests need no fixed number. Read it
    // through port() after construction and pass it to the client.
    explicit StubPeer(QByteArray listing) : m_listing(std::move(listing))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            QTcpSocket* socket = m_server.nextPendingConnection();
            // Each connection has its own buffer, shared with the lambda so that it outlives this
            // handler. A request head may arrive in several pieces, and they are joined here.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer]() {
                *buffer += socket->readAll();
                // The blank line marks the end of the head. Until it has arrived, the handler
                // returns and the next readyRead continues with the same buffer.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // The stored head keeps the line breaks between headers but drops the closing
                // ones. Each header after the request line therefore starts right after "\n",
                // which the search for "\ntoken:" relies on.
                const QByteArray head = buffer->left(end);
                heads.append(head);
                buffer->clear();
                // The space after the slash matters: "GET / HTTP/1.1" gets the listing, while "GET
                // /ok/fine.txt HTTP/1.1" gets "stub bytes".
                const QByteArray body = head.startsWith("GET / ") ? m_listing : QByteArray("stub bytes");
                const QByteArray type = head.startsWith("GET / ") ? "text/plain" : "application/octet-stream";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                // Qt sends the pending bytes before it closes the socket, so the reply is not cut
                // short by this call.
                socket->disconnectFromHost();
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> heads;

private:
    QTcpServer m_server;
    QByteArray m_listing;
};
} // namespace

// Runs a real server controller over folder "a" and a real client controller over folder "b" of
// one temporary directory, with toasts and sheets recorded in place of a user interface. init()
// builds a fresh pair for each test and each data row. Most tests then connect, select entries,
// trigger the same action a second time to start the run, and compare files, texts and the
// server's log. Tests that need a different peer build their own client on the same folder "b".
class TestLanClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // Holds both roots, so a file written beside "a" or "b" still lands where the hostile listing
    // test looks for it.
    std::unique_ptr<QTemporaryDir> m_top;
    std::unique_ptr<RecordedToasts> m_toasts;
    std::unique_ptr<ScriptedSheets> m_sheets;
    std::unique_ptr<LanTransferController> m_server;
    std::unique_ptr<LanTransferController> m_client;
    QString m_serverRoot;
    QString m_clientRoot;

    // The one action means different things by state: with an address and no listing it connects,
    // and afterwards the same call starts a download. The button text shows which state the client
    // has reached, so it is checked here before a test goes on.
    void connectClient()
    {
        m_client->setServerAddress(QStringLiteral("127.0.0.1"));
        QCoro::waitFor(m_client->lanTransferAction());
        QVERIFY(!m_client->remoteEntries().isEmpty());
        QCOMPARE(m_client->buttonText(), QStringLiteral("下载"));
    }
    // The end of the action's task is not taken as the end of the run, so running() is polled for
    // up to 20 seconds. A run that ends with failed files also counts as ended; its confirm sheet
    // is then waiting for an answer.
    void runToEnd()
    {
        QCoro::waitFor(m_client->lanTransferAction());
        QVERIFY(waitUntil([&]() { return !m_client->running(); }, 20000));
    }

private Q_SLOTS:
    // The recorders are created before the controllers, so that they are in place when a
    // controller first reports something.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_top = std::make_unique<QTemporaryDir>();
        m_toasts = std::make_unique<RecordedToasts>();
        m_sheets = std::make_unique<ScriptedSheets>();
        m_serverRoot = m_top->path() + QStringLiteral("/a");
        m_clientRoot = m_top->path() + QStringLiteral("/b");
        QDir().mkpath(m_clientRoot);
        // Space, "#", "%" and "+" have special meaning in URLs, so these names show whether a path
        // survives encoding and decoding. The tests rely on the counts: three files under this
        // folder, one of them nested, one file in another folder and one at the root.
        writeFile(m_serverRoot + QStringLiteral("/赞美诗/第 1 首 #.txt"), "first");
        writeFile(m_serverRoot + QStringLiteral("/赞美诗/100%+.bin"), randomBytes(1 << 20));
        writeFile(m_serverRoot + QStringLiteral("/赞美诗/子目录/深.txt"), "deep");
        writeFile(m_serverRoot + QStringLiteral("/其他/别.txt"), "other");
        writeFile(m_serverRoot + QStringLiteral("/顶层.txt"), "top");
        // Port 0 again means a free port, so the server must be listening before its port can be
        // passed to the client.
        m_server = std::make_unique<LanTransferController>(m_serverRoot, 0);
        QVERIFY(m_server->startLanServer());
        m_client = std::make_unique<LanTransferController>(m_clientRoot, m_server->serverPort());
    }
    // Tears down in reverse order of init(): the client goes before its server, and both go before
    // the recorders, the directory and the environment they were built on.
    void cleanup()
    {
        m_client.reset();
        m_server.reset();
        m_sheets.reset();
        m_toasts.reset();
        m_top.reset();
        m_env.reset();
    }

    // Each row breaks the address in another way: no text, too few groups, a group that is too
    // long, no digits, and an extra separator at the end.
    void addressIsChecked_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("toast");
        QTest::newRow("empty") << QString() << QStringLiteral("请输入IP地址");
        QTest::newRow("three groups") << QStringLiteral("192.168.1") << QStringLiteral("IP地址输入有误");
        QTest::newRow("four digits") << QStringLiteral("1921.168.1.1") << QStringLiteral("IP地址输入有误");
        QTest::newRow("letters") << QStringLiteral("a.b.c.d") << QStringLiteral("IP地址输入有误");
        QTest::newRow("trailing dot") << QStringLiteral("1.2.3.4.") << QStringLiteral("IP地址输入有误");
    }
    void addressIsChecked()
    {
        QFETCH(QString, address);
        QFETCH(QString, toast);
        m_client->setServerAddress(address);
        QCoro::waitFor(m_client->lanTransferAction());
        // Comparing the whole list shows that the wrong address gives exactly one toast, with no
        // connection failure after it.
        QCOMPARE(m_toasts->texts(), QStringList{toast});
        QCOMPARE(m_client->buttonText(), QStringLiteral("连接"));
    }

    void unreachablePeerToastsAtTop()
    {
        // Listening and closing again yields a port number that was free a moment ago, so a
        // connection to it should be refused at once instead of running into a timeout.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        // The shared client is tied to the running server's port, so this test needs one of its
        // own.
        LanTransferController client(m_clientRoot, port);
        client.setServerAddress(QStringLiteral("127.0.0.1"));
        QCoro::waitFor(client.lanTransferAction());
        QCOMPARE(m_toasts->last(), QStringLiteral("连接失败"));
        QVERIFY(m_toasts->toasts.last().atTop);
        QCOMPARE(client.buttonText(), QStringLiteral("连接"));
        QVERIFY(!client.busy());
    }

    void folderViewAndEditingTheAddress()
    {
        connectClient();
        QStringList names;
        for (const RemoteEntryPtr& entry : m_client->remoteView())
            names << entry->name;
        // The file at the server's root does not appear here: the view of "/" shows folders only.
        QCOMPARE(names, (QStringList{QStringLiteral("其他"), QStringLiteral("赞美诗")}));
        m_client->showLanFolder(QStringLiteral("/赞美诗"));
        names.clear();
        for (const RemoteEntryPtr& entry : m_client->remoteView())
            names << entry->name;
        // Files and folders are mixed in one order by name; the subfolder stands between two
        // files.
        QCOMPARE(names, (QStringList{QStringLiteral("100%+.bin"), QStringLiteral("子目录"),
                                     QStringLiteral("第 1 首 #.txt")}));
        QCOMPARE(m_client->remoteBreadcrumbs().size(), 2);
        QVERIFY(m_client->remoteBreadcrumbs().last()->current);
        QVERIFY(!m_client->remoteBreadcrumbs().first()->current);

        // A listing belongs to the peer it came from. Changing the address drops it and returns
        // the button to connecting, so entries of the old peer cannot be requested from the new
        // one.
        m_client->setServerAddress(QStringLiteral("127.0.0.2"));
        QVERIFY(m_client->remoteEntries().isEmpty());
        QVERIFY(m_client->remoteView().isEmpty());
        QCOMPARE(m_client->buttonText(), QStringLiteral("连接"));
    }

    void downloadRoundTripAndProgress()
    {
        connectClient();
        // Selecting the folder stands for its whole subtree, so the run covers three files,
        // including the one in the subfolder.
        entryNamed(m_client->remoteView(), QStringLiteral("赞美诗"))->setSelected(true);
        QStringList progress;
        // Connected after the listing was fetched, so only the steps of the download itself are
        // recorded.
        connect(m_client.get(), &LanTransferController::progressTextChanged, this,
                [&]() { progress << m_client->progressText(); });
        runToEnd();
        // The first number counts the files already finished when a file begins. Three files
        // therefore give 0, 1 and 2, and no "3/3" step follows.
        QCOMPARE(progress,
                 (QStringList{QStringLiteral("0/3"), QStringLiteral("1/3"), QStringLiteral("2/3")}));
        QCOMPARE(m_toasts->last(), QStringLiteral("下载完成"));
        QCOMPARE(m_client->buttonText(), QStringLiteral("下载"));
        for (const QString& path :
             {QStringLiteral("/赞美诗/第 1 首 #.txt"), QStringLiteral("/赞美诗/100%+.bin"),
              QStringLiteral("/赞美诗/子目录/深.txt")})
            QCOMPARE(readFile(m_clientRoot + path), readFile(m_serverRoot + path));
        // Exactly three files: neither the other folder nor the file at the server's root was
        // fetched along with the selection.
        QCOMPARE(filesUnder(m_clientRoot).size(), 3);
        // Served files are logged newest first.
        QCOMPARE(m_server->log().size(), 3);
        // The log speaks from the server's side, so a client's download appears there as sending.
        QCOMPARE(m_server->log().first().direction, QStringLiteral("发送"));
    }

    void skipAndOverwrite_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QByteArray>("expected");
        // With overwriting off, the local "mine" stays and the file is not requested, so the
        // server logs two files instead of three. With it on, "first" replaces the content and all
        // three are logged.
        QTest::newRow("跳过") << false << QByteArray("mine");
        QTest::newRow("覆盖") << true << QByteArray("first");
    }
    void skipAndOverwrite()
    {
        QFETCH(bool, overwrite);
        QFETCH(QByteArray, expected);
        // Written before the run so that one of the three selected files already exists locally.
        // Both rows therefore end with three files in the client's folder.
        writeFile(m_clientRoot + QStringLiteral("/赞美诗/第 1 首 #.txt"), "mine");
        connectClient();
        m_client->setClientOverwrite(overwrite);
        entryNamed(m_client->remoteView(), QStringLiteral("赞美诗"))->setSelected(true);
        runToEnd();
        QCOMPARE(readFile(m_clientRoot + QStringLiteral("/赞美诗/第 1 首 #.txt")), expected);
        QCOMPARE(m_server->log().size(), overwrite ? 3 : 2);
        // No part file is left beside the copies.
        QCOMPARE(filesUnder(m_clientRoot).size(), 3);
    }

    void progressCountsEveryFileOfTheRun()
    {
        // Each file holds its own number as content, so a file saved under the wrong name would be
        // noticed where contents are compared.
        for (int i = 0; i < 5; ++i)
            writeFile(m_serverRoot + QStringLiteral("/五/%1.txt").arg(i), QByteArray::number(i));
        connectClient();
        entryNamed(m_client->remoteView(), QStringLiteral("五"))->setSelected(true);
        QStringList progress;
        QStringList captions;
        connect(m_client.get(), &LanTransferController::progressTextChanged, this,
                [&]() { progress << m_client->progressText(); });
        connect(m_client.get(), &LanTransferController::captionChanged, this,
                [&]() { captions << m_client->caption(); });
        runToEnd();
        QCOMPARE(progress, (QStringList{QStringLiteral("0/5"), QStringLiteral("1/5"), QStringLiteral("2/5"),
                                        QStringLiteral("3/5"), QStringLiteral("4/5")}));
        // The caption is the remote path of the file in transfer. Only the first and last are
        // compared, which fixes where the run starts and ends.
        QCOMPARE(captions.first(), QStringLiteral("/五/0.txt"));
        QCOMPARE(captions.last(), QStringLiteral("/五/4.txt"));
    }

    void stopEndsAfterTheFileInTransfer()
    {
        for (int i = 0; i < 5; ++i)
            writeFile(m_serverRoot + QStringLiteral("/五/%1.txt").arg(i), QByteArray::number(i));
        connectClient();
        entryNamed(m_client->remoteView(), QStringLiteral("五"))->setSelected(true);
        // At "1/5" file 0 is finished and file 1 is in transfer. Triggering the action from inside
        // the signal hits that moment exactly, which a timer could not promise.
        connect(m_client.get(), &LanTransferController::progressTextChanged, this, [&]() {
            if (m_client->progressText() == QStringLiteral("1/5"))
                QCoro::waitFor(m_client->lanTransferAction()); // "停止"
        });
        QCoro::waitFor(m_client->lanTransferAction());
        QVERIFY(waitUntil([&]() { return !m_client->running(); }));
        QCOMPARE(m_client->buttonText(), QStringLiteral("下载"));
        // running() turns false on the stop, while file 1 may still be arriving. The wait lets it
        // complete, so files 0 and 1 are expected.
        QVERIFY(waitUntil([&]() { return filesUnder(m_clientRoot).size() == 2; }));
        // The count of two could be a passing state, so the test waits a little longer to show
        // that no third file follows.
        QTest::qWait(200);
        QCOMPARE(filesUnder(m_clientRoot).size(), 2);
        // A stopped run ends silently: no completion toast and no question about failed files.
        QVERIFY(m_toasts->texts().isEmpty());
        QVERIFY(m_sheets->sheets.isEmpty());
    }

    void restartWithinAFileLeavesOneRun()
    {
        for (int i = 0; i < 5; ++i)
            writeFile(m_serverRoot + QStringLiteral("/五/%1.txt").arg(i), QByteArray::number(i));
        connectClient();
        entryNamed(m_client->remoteView(), QStringLiteral("五"))->setSelected(true);
        bool restarted = false;
        QStringList afterRestart;
        connect(m_client.get(), &LanTransferController::progressTextChanged, this, [&]() {
            // The calls below change the progress text themselves and so enter this slot again.
            // The flag sends those nested calls here, where they are recorded instead of stopping
            // and restarting once more.
            if (restarted) {
                afterRestart << m_client->progressText();
                return;
            }
            if (m_client->progressText() != QStringLiteral("1/5"))
                return;
            // Must be set before the two calls, because the second starts a run whose first
            // progress step arrives while this slot is still active.
            restarted = true;
            QCoro::waitFor(m_client->lanTransferAction()); // "停止"
            QCoro::waitFor(m_client->lanTransferAction()); // "下载" again while file 1 is on its way
        });
        QCoro::waitFor(m_client->lanTransferAction());
        QVERIFY(waitUntil([&]() { return !m_client->running(); }, 20000));
        QTest::qWait(200);
        // The stopped run ends with its file: no "/5" step, no second summary.
        QVERIFY(restarted);
        // The new run counts four files, not five: file 0 already exists and is skipped, while
        // file 1 has not been saved yet and is counted again. A step ending in "/5" would come
        // from the stopped run.
        for (const QString& step : std::as_const(afterRestart))
            QVERIFY2(step.endsWith(QStringLiteral("/4")), qPrintable(step));
        QCOMPARE(m_toasts->texts(), QStringList{QStringLiteral("下载完成")});
        QVERIFY(m_sheets->sheets.isEmpty());
        // File 1 was wanted by both runs, so its content is compared as well as that of the files
        // only one run fetched.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(readFile(m_clientRoot + QStringLiteral("/五/%1.txt").arg(i)), QByteArray::number(i));
    }

    void sendWithSwitchOffFailsEveryFileThenRetries()
    {
        writeFile(m_clientRoot + QStringLiteral("/发送/一 #.txt"), "s1");
        writeFile(m_clientRoot + QStringLiteral("/发送/子/二%+.bin"), randomBytes(300000));
        writeFile(m_clientRoot + QStringLiteral("/根.txt"), "root file");
        m_client->setServerAddress(QStringLiteral("127.0.0.1"));
        // Mode 1 is sending. The switch starts listing the local folder in the background, so the
        // view may be used only after busy() has turned false.
        m_client->switchLanMode(1);
        QCOMPARE(m_client->buttonText(), QStringLiteral("发送"));
        QCOMPARE(m_client->clientPanel(), 1);
        QVERIFY(waitUntil([&]() { return !m_client->busy(); }));
        // The root's files are listed but, as on the remote side, not shown at "/".
        QVERIFY(entryNamed(m_client->localEntries(), QStringLiteral("根.txt")));
        QVERIFY(!entryNamed(m_client->localView(), QStringLiteral("根.txt")));
        entryNamed(m_client->localView(), QStringLiteral("发送"))->setSelected(true);
        runToEnd();
        // The server does not accept files until its switch is set, so both selected files fail.
        // They are gathered into one question at the end of the run instead of one message per
        // file.
        QCOMPARE(m_sheets->texts(QStringLiteral("confirm")),
                 QStringList{QStringLiteral("有2个文件发送失败，是否继续尝试发送？")});
        QCOMPARE(m_sheets->last()->actionLabels, QStringList{QStringLiteral("继续发送")});
        // Refused files are logged on the server too, each with the reason that it was not saved.
        QCOMPARE(m_server->log().size(), 2);
        QVERIFY(m_server->log().first().text.endsWith(QStringLiteral(" 因未勾选接收数据，此文件不会保存。")));

        // The switch must be on before the sheet is answered, since the answer starts the retry at
        // once. Only then can the two failed files be stored.
        m_server->setReceiveSwitch(true);
        m_sheets->press();
        QVERIFY(waitUntil([&]() { return !m_client->running(); }, 20000));
        QCOMPARE(m_toasts->last(), QStringLiteral("发送完成"));
        for (const QString& path : {QStringLiteral("/发送/一 #.txt"), QStringLiteral("/发送/子/二%+.bin")})
            QCOMPARE(readFile(m_serverRoot + path), readFile(m_clientRoot + path));
        // Sending again with "跳过" on the server counts as sent and changes nothing.
        writeFile(m_clientRoot + QStringLiteral("/发送/一 #.txt"), "changed");
        runToEnd();
        QCOMPARE(m_toasts->last(), QStringLiteral("发送完成"));
        QCOMPARE(readFile(m_serverRoot + QStringLiteral("/发送/一 #.txt")), QByteArray("s1"));
    }

    void sendModeListsALargeFolderBesideTheLoop()
    {
        QVERIFY(DataTree::write(m_clientRoot));
        // Back to download before the walk ends: its late list is not shown.
        m_client->switchLanMode(1);
        QVERIFY(m_client->busy());
        m_client->switchLanMode(0);
        QVERIFY(!m_client->busy());
        // Waiting for the pool ends the walk, and processing events delivers a result it may have
        // queued. Without both steps the lists could be empty merely because nothing had arrived
        // yet.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(m_client->localEntries().isEmpty());
        QVERIFY(m_client->localView().isEmpty());
        QCOMPARE(m_client->buttonText(), QStringLiteral("连接"));

        // The probe starts before the switch, so time spent on the event loop while launching the
        // walk is measured too.
        EventLoopProbe probe;
        m_client->switchLanMode(1);
        QVERIFY(m_client->busy());
        QVERIFY(waitUntil([&]() { return !m_client->busy(); }, 30000));
        // Read before the comparisons below, so that their own work does not add to the measured
        // stall.
        const qint64 stall = probe.longestStallMs();
        // The walk on the loop's thread held it about 200 ms at this size in a debug build.
        QVERIFY2(stall <= 100, qPrintable(QStringLiteral("event loop held for %1 ms").arg(stall)));
        // Each folder adds one entry for itself and one for each of its files. With 2 folders of 3
        // files that would be 2 * (3 + 1) = 8 entries.
        QCOMPARE(m_client->localEntries().size(), DataTree::kFolders * (DataTree::kFilesPerFolder + 1));
        QCOMPARE(m_client->localView().size(), DataTree::kFolders);
        QCOMPARE(m_client->localView().first()->path, QLatin1Char('/') + DataTree::folderName(0));
        // Index 49 needs at least 50 folders in the tree; keep that in mind when changing its
        // size.
        m_client->showLanFolder(QLatin1Char('/') + DataTree::folderName(49));
        QCOMPARE(m_client->localView().size(), DataTree::kFilesPerFolder);
        QCOMPARE(m_client->localView().last()->path,
                 QLatin1Char('/') + DataTree::relativePath(49, DataTree::kFilesPerFolder - 1));
    }

    void closedControllerDropsTheLateLocalList()
    {
        QVERIFY(DataTree::write(m_clientRoot));
        m_client->switchLanMode(1);
        // The walk may still be running at this point, so its result can come back to a controller
        // that no longer exists.
        m_client.reset();
        // The walk ends after its controller went; nothing may touch it.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    // Nothing is selected, so there is no file to wait for, yet the run must still finish and
    // report completion. Both directions are checked, since each has its own closing text.
    void emptyRunEndsAtOnce()
    {
        connectClient();
        runToEnd();
        QCOMPARE(m_toasts->last(), QStringLiteral("下载完成"));
        m_client->switchLanMode(1);
        QVERIFY(waitUntil([&]() { return !m_client->busy(); }));
        runToEnd();
        QCOMPARE(m_toasts->last(), QStringLiteral("发送完成"));
    }

    void folderViewTable_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("crumbs");
        // "/top.txt" is in the list but not among the members, because the root shows folders
        // only.
        QTest::newRow("root: folders only")
            << QStringLiteral("/") << QStringList{"/a", "/ab"} << QStringList{"/"};
        // Members keep the order of the flat list, so "/a/z.txt" comes before "/a/b". The nested
        // "/a/b/d.txt" is left out, as it is not a direct child.
        QTest::newRow("a folder, in list order")
            << QStringLiteral("/a") << QStringList{"/a/z.txt", "/a/b", "/a/c.txt"} << QStringList{"/", "/a"};
        QTest::newRow("trailing slash")
            << QStringLiteral("/a/") << QStringList{"/a/z.txt", "/a/b", "/a/c.txt"} << QStringList{"/", "/a"};
        QTest::newRow("deep") << QStringLiteral("/a/b") << QStringList{"/a/b/d.txt"}
                              << QStringList{"/", "/a", "/a/b"};
        // "/ab" begins with the text "/a" without lying inside it. A plain prefix comparison would
        // mix up the two folders.
        QTest::newRow("prefix is not a parent")
            << QStringLiteral("/ab") << QStringList{"/ab/e.txt"} << QStringList{"/", "/ab"};
        // A folder that is not in the list gives no members and leaves just the root in the
        // breadcrumbs.
        QTest::newRow("unknown") << QStringLiteral("/none") << QStringList{} << QStringList{"/"};
    }
    void folderViewTable()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, members);
        QFETCH(QStringList, crumbs);
        RemoteEntryList flat;
        // Each row is "path:type". For "/a/b/d.txt:file" the split gives the path and the type,
        // and the part after the last slash gives the name "d.txt".
        for (const char* row : {"/a:dir", "/a/z.txt:file", "/a/b:dir", "/a/b/d.txt:file", "/a/c.txt:file",
                                "/top.txt:file", "/ab:dir", "/ab/e.txt:file"}) {
            const QStringList parts = QString::fromLatin1(row).split(QLatin1Char(':'));
            flat.append(makeRemoteEntry(parts.at(0).section(QLatin1Char('/'), -1), parts.at(1), parts.at(0)));
        }
        const RemoteEntryPtr root =
            makeRemoteEntry(QStringLiteral("根目录"), QStringLiteral("dir"), QStringLiteral("/"));
        const LanFolderView view = lanFolderView(folder, flat, root);
        QStringList gotMembers, gotCrumbs;
        for (const RemoteEntryPtr& entry : view.members)
            gotMembers << entry->path;
        for (const RemoteEntryPtr& entry : view.breadcrumbs)
            gotCrumbs << entry->path;
        QCOMPARE(gotMembers, members);
        QCOMPARE(gotCrumbs, crumbs);
        // The trail starts with the root entry passed in, as the flat list has no entry for "/".
        QCOMPARE(view.breadcrumbs.first(), root);
        // Exactly the last crumb is marked current. For the unknown folder, the root is both first
        // and last and so carries the mark.
        for (qsizetype i = 0; i < view.breadcrumbs.size(); ++i)
            QCOMPARE(view.breadcrumbs.at(i)->current, i == view.breadcrumbs.size() - 1);
    }

    void overlongListingIsRefused()
    {
        QByteArray listing = "[";
        const QByteArray item = "{\"name\":\"n\",\"type\":\"file\",\"path\":\"/b/n\"},";
        // Stops with the first item that takes the text past the limit, so the listing is too long
        // by less than one item.
        while (listing.size() <= LanTransferController::kMaxListingBytes)
            listing += item;
        // Replacing the last comma with the bracket keeps the length above the limit and the JSON
        // well formed, so the refusal comes from the size and not from a parse error.
        listing.chop(1);
        listing += "]";
        StubPeer peer(listing);
        LanTransferController client(m_clientRoot, peer.port());
        client.setServerAddress(QStringLiteral("127.0.0.1"));
        QCoro::waitFor(client.lanTransferAction());
        QVERIFY(client.remoteEntries().isEmpty());
        QVERIFY(m_toasts->texts().contains(QStringLiteral("连接失败")));
    }

    void hostileListingWritesNothingOutside()
    {
        // The client's service host is another loopback port: its signed headers must stay there.
        PrefKeys::TestApiHost.set(QStringLiteral("http://127.0.0.1:9/"));
        // Four paths try to leave the folder or use a name that must not be written: parent steps
        // with slashes, the same with backslashes, a hidden file and a drive letter. One file is
        // ordinary, and the last entry has an unknown type.
        const QByteArray listing =
            "[{\"name\":\"ok\",\"type\":\"dir\",\"path\":\"/ok\"},"
            "{\"name\":\"a\",\"type\":\"file\",\"path\":\"/ok/../../evil.txt\"},"
            "{\"name\":\"b\",\"type\":\"file\",\"path\":\"/ok/..\\\\..\\\\evil2.txt\"},"
            "{\"name\":\"c\",\"type\":\"file\",\"path\":\"/ok/.hidden\"},"
            "{\"name\":\"d\",\"type\":\"file\",\"path\":\"/ok/C:/x\"},"
            "{\"name\":\"e\",\"type\":\"file\",\"path\":\"/ok/fine.txt\"},"
            "{\"name\":\"f\",\"type\":\"link\",\"path\":\"/ok/odd\"}]";
        StubPeer peer(listing);
        LanTransferController client(m_clientRoot, peer.port());
        client.setServerAddress(QStringLiteral("127.0.0.1"));
        QCoro::waitFor(client.lanTransferAction());
        // Seven entries were sent; the one of type "link" is dropped while reading. The bad paths
        // are still listed at this stage and are refused only when the download reaches them.
        QCOMPARE(client.remoteEntries().size(), 6);
        client.remoteView().first()->setSelected(true);
        QCoro::waitFor(client.lanTransferAction());
        QVERIFY(waitUntil([&]() { return !client.running(); }, 20000));
        // The four bad paths count as failed files, while "/ok/fine.txt" is saved. A bad entry
        // thus does not end the run for the others.
        QCOMPARE(m_sheets->texts(QStringLiteral("confirm")),
                 QStringList{QStringLiteral("有4个文件下载失败，是否继续尝试下载？")});
        QStringList written;
        // Searches the directory above both roots, because "/ok/../../evil.txt" taken from "b"
        // would land there. Files under "/a/" are those init() wrote for the server and are left
        // out.
        for (const QString& path : filesUnder(m_top->path())) {
            if (!path.startsWith(QStringLiteral("/a/")))
                written << path;
        }
        QCOMPARE(written, QStringList{QStringLiteral("/b/ok/fine.txt")});
        // At least the listing and one file were requested. Without this check, the loop below
        // would also pass if no head had been recorded.
        QVERIFY(peer.heads.size() >= 2);
        for (const QByteArray& head : peer.heads) {
            // Header names ignore case, so the head is lowered first. The leading line break ties
            // the match to the start of a header line, so the word inside a path or value does not
            // count.
            QVERIFY2(!head.toLower().contains("\ntoken:"), head.constData());
            QVERIFY2(!head.toLower().contains("\ntimestamp:"), head.constData());
        }
    }
};

// Supplies main() with a QCoreApplication, which gives the tests an event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestLanClient)
#include "tst_lan_client.moc"
