// ctest-labels: transfer
// The backup against a real WebDAV server on 127.0.0.1 (rclone, or Apache with
// VELMORA_WEBDAV_SERVER=apache); the served folder on disk is the oracle.
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/platform/plugin_registrar.h"
#include "app/transfer/webdav_controller.h"
#include "app/transfer/webdav_password_store.h"
#include "tests/support/platform_test_rig.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_files.h"
#include "tests/support/webdav_server.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <sys/stat.h>

namespace {
using TestFiles::readFile;
using TestFiles::writeFile;

// The same size and seed give the same bytes, so a test can rebuild the expected content instead
// of keeping it. The size must be a multiple of 4: only whole 32-bit words are filled, and bytes
// left over would stay uninitialized. The callers pass whole mebibytes.
QByteArray noise(int size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Relative path -> content ("<dir>" for a folder), so two trees compare byte for byte.
QMap<QString, QByteArray> treeOf(const QString& root)
{
    // The map is ordered by path, so the order in which the directory is read has no effect on a
    // comparison.
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        tree.insert(relative, it.fileInfo().isDir() ? QByteArray("<dir>") : readFile(path));
    }
    return tree;
}

// Inode and modification time of every file: a file sent again changes them.
QMap<QString, QPair<qulonglong, qint64>> stampsOf(const QString& root)
{
    QMap<QString, QPair<qulonglong, qint64>> stamps;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info
        {
        };
        ::stat(QFile::encodeName(path).constData(), &info);
        // Seconds and nanoseconds become one number, so 2 s and 5 ns give 2000000005; two writes
        // within the same second still differ. The key is the full path, so only stamps of the
        // same root can be compared.
        stamps.insert(
            path, {qulonglong(info.st_ino), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
    }
    return stamps;
}

// The list holds pointers, so the marks land on the entries themselves, even when the list is a
// copy.
void selectAll(const RemoteEntryList& list)
{
    for (const RemoteEntryPtr& entry : list)
        entry->setSelected(true);
}
} // namespace

// The tests share one pattern: start a server, lay out files on disk, start a controller, connect,
// run a transfer and compare the folders. The helpers below do the common steps and leave their
// results in the members, which cleanup() takes down again.
class TestWebdavServers : public QObject
{
    Q_OBJECT

private:
    std::optional<PlatformTestRig> m_rig;
    std::unique_ptr<WebdavServer> m_server;
    QString m_url;
    QString m_root;
    // Holds the reason for QSKIP, which returns from the function it stands in and so has to be
    // used by the test itself, not by setUpServer().
    QByteArray m_skipReason;

    // A clean app and a fresh server; skips with the reason when the server cannot start.
    bool setUpServer(const QString& basePath = QString())
    {
        // The rig comes first because the data root is read from it. A new rig means a new root,
        // so m_root must be set again each time.
        m_rig.emplace();
        m_root = m_rig->dataRoot;
        m_server = std::make_unique<WebdavServer>(WebdavServer::fromEnvironment());
        QString error;
        m_url = m_server->start(basePath, &error);
        // An empty address is the sign that the server did not start; the error text then says
        // why.
        if (m_url.isEmpty()) {
            m_skipReason = error.toUtf8();
            return false;
        }
        return true;
    }

    // The place on disk of what the client calls /Velmora. It may be used only after
    // setUpServer(), which creates the server.
    QString remoteRoot() const { return m_server->servedDir() + QStringLiteral("/Velmora"); }

    WebdavController* startController()
    {
        auto* controller = Registry::putInstance(new WebdavController());
        QCoro::waitFor(controller->started());
        return controller;
    }

    // Connects with the form's fields and waits for the remote root's list.
    bool connectWith(WebdavController* controller, const QString& password = WebdavServer::kPassword)
    {
        controller->setServiceUrlField(m_url);
        controller->setUserNameField(WebdavServer::kUser);
        controller->setPasswordField(password);
        QCoro::waitFor(controller->connectWebdav());
        // The wait can run out, so the result has to be checked by the caller. Breadcrumbs are
        // required too because a refused connection also ends with an idle controller.
        return waitUntil(
            [&]() { return !controller->isBusy() && !controller->remoteBreadcrumbs().isEmpty(); });
    }

    void openRemote(WebdavController* controller, const QString& folder)
    {
        QCoro::waitFor(controller->openWebdavDirectory(folder));
    }

private Q_SLOTS:
    void cleanup()
    {
        // Taken down in the reverse order of building: the controller may still talk to the
        // server, and both depend on the rig. It also runs after a skip, when no controller
        // exists.
        Registry::clear();
        m_server.reset();
        m_rig.reset();
    }

    // Uploads a tree, uploads it again unchanged, then empties the local side and brings
    // everything back from the server.
    void roundTripBothWays()
    {
        if (!setUpServer())
            QSKIP(m_skipReason.constData());
        const QString book = m_root + QStringLiteral("/圣诗 集");
        // The names hold blanks, #, %, ? and & beside Chinese text, all of which must be escaped
        // in a URL or could be misread there.
        writeFile(book + QStringLiteral("/第 1 首#.txt"), "first");
        writeFile(book + QStringLiteral("/100% 满.txt"), "percent");
        writeFile(book + QStringLiteral("/子 夹/问?号 &.txt"), "nested");
        // No file lies in this folder, so it arrives only if folders are sent for their own sake.
        QDir().mkpath(m_root + QStringLiteral("/空 夹"));
        writeFile(m_root + QStringLiteral("/大.bin"), noise(20 * 1024 * 1024, 7));
        auto* controller = startController();
        QVERIFY(connectWith(controller));
        // Comparing the whole list also shows that connecting raised no second toast.
        QCOMPARE(m_rig->toasts.texts(), QStringList{QStringLiteral("网盘连接成功")});

        QCoro::waitFor(controller->openLocalDirectory(controller->localRoot()));
        selectAll(controller->localList());
        QCoro::waitFor(controller->uploadSelectedWebdav());
        QCOMPARE(m_rig->toasts.last(), QStringLiteral("上传完毕"));
        QVERIFY(!controller->uploadRun().running);
        // Kept for the end of the test as well, since the local tree is deleted before the
        // download.
        const auto local = treeOf(m_root);
        QCOMPARE(treeOf(remoteRoot()), local);

        // Unchanged files are not sent again.
        const auto stamps = stampsOf(remoteRoot());
        QCoro::waitFor(controller->openLocalDirectory(controller->localRoot()));
        selectAll(controller->localList());
        QCoro::waitFor(controller->uploadSelectedWebdav());
        // Equal content would prove nothing here, as a file sent again has the same bytes; only
        // the stamps tell the two cases apart.
        QCOMPARE(stampsOf(remoteRoot()), stamps);

        openRemote(controller, QStringLiteral("Velmora"));
        QStringList names;
        for (const RemoteEntryPtr& entry : controller->remoteList())
            names << entry->type + QLatin1Char(':') + entry->name;
        // Folders come before files, and the type in front shows that each entry was recognised
        // for what it is.
        QCOMPARE(names, (QStringList{QStringLiteral("dir:圣诗 集"), QStringLiteral("dir:空 夹"),
                                     QStringLiteral("file:大.bin")}));

        // With the local side empty, each file found later must have come from the server. The
        // root goes with its content and has to be made again.
        QVERIFY(QDir(m_root).removeRecursively());
        QDir().mkpath(m_root);
        selectAll(controller->remoteList());
        QCoro::waitFor(controller->downloadSelectedWebdav());
        QCOMPARE(m_rig->toasts.last(), QStringLiteral("下载完成"));
        QCOMPARE(treeOf(m_root), local);
        // The download refreshes the local list without a reopening: two folders and one file.
        QCOMPARE(controller->localList().size(), 3);
    }

    // A run probes the server once, makes each missing folder once and sends each file once;
    // the unchanged second run sends nothing.
    void requestsOfARun()
    {
        if (!setUpServer())
            QSKIP(m_skipReason.constData());
        // Files are written into these five folders. "书 二/卷 1" comes into being only as the parent
        // of 深 and holds no file itself.
        QStringList folders{QStringLiteral("书 一"), QStringLiteral("书 一/卷 1"),
                            QStringLiteral("书 一/卷 2"), QStringLiteral("书 二"),
                            QStringLiteral("书 二/卷 1/深")};
        int files = 0;
        for (const QString& folder : folders) {
            for (int n = 0; n < 4; ++n, ++files)
                writeFile(QStringLiteral("%1/%2/歌 %3.txt").arg(m_root, folder).arg(n),
                          QByteArray::number(n));
        }
        // Five folders with four files each and this one in the root make 21 files, so 21 PUT
        // requests are expected.
        writeFile(m_root + QStringLiteral("/根.txt"), "root");
        ++files;
        // Added after the files are written, because it must be created on the server but holds
        // none of them; that makes six folders.
        folders << QStringLiteral("书 二/卷 1");
        auto* controller = startController();
        QVERIFY(connectWith(controller));
        // Throws away the requests of the connecting, which would otherwise be counted as part of
        // the run.
        m_server->takeRequests();

        QMap<QString, int> byMethod;
        QStringList made;
        // Counts what came in since the last call, because taking the requests also empties the
        // record. The method is the text before the first blank; MKCOL lines are kept whole, so
        // that a folder made twice shows up as a repeated line.
        const auto countRun = [&]() {
            byMethod.clear();
            made.clear();
            for (const QString& request : m_server->takeRequests()) {
                const QString method = request.section(QLatin1Char(' '), 0, 0);
                ++byMethod[method];
                if (method == QLatin1String("MKCOL"))
                    made << request;
            }
        };
        QCoro::waitFor(controller->openLocalDirectory(controller->localRoot()));
        selectAll(controller->localList());
        QCoro::waitFor(controller->uploadSelectedWebdav());
        QCOMPARE(m_rig->toasts.last(), QStringLiteral("上传完毕"));
        // The trees are compared first, so the small number of requests below cannot come from
        // files left out.
        QCOMPARE(treeOf(remoteRoot()), treeOf(m_root));
        countRun();
        QCOMPARE(byMethod.value(QStringLiteral("OPTIONS")), 1);
        QCOMPARE(byMethod.value(QStringLiteral("PUT")), files);
        // There are six folders below the root, so more than six MKCOL requests would mean
        // needless ones.
        QVERIFY2(made.size() <= folders.size(), qPrintable(made.join(QLatin1Char('\n'))));
        // A set drops repeated lines, so equal sizes mean that no folder was asked for twice.
        QCOMPARE(QSet<QString>(made.begin(), made.end()).size(), made.size());

        QCoro::waitFor(controller->openLocalDirectory(controller->localRoot()));
        selectAll(controller->localList());
        QCoro::waitFor(controller->uploadSelectedWebdav());
        QCOMPARE(m_rig->toasts.last(), QStringLiteral("上传完毕"));
        countRun();
        // The second run still probes the server once, although it then has nothing to send.
        QCOMPARE(byMethod.value(QStringLiteral("OPTIONS")), 1);
        QCOMPARE(byMethod.value(QStringLiteral("PUT")), 0);
        QCOMPARE(byMethod.value(QStringLiteral("MKCOL")), 0);
    }

    void linkedFolderLoopIsNotFollowed()
    {
        if (!setUpServer())
            QSKIP(m_skipReason.constData());
        writeFile(m_root + QStringLiteral("/书/歌.txt"), "song");
        // The link lies inside 书 and points back to it, so a walk that followed links would go
        // 书/回到书/回到书 and on without end.
        QVERIFY(QFile::link(m_root + QStringLiteral("/书"), m_root + QStringLiteral("/书/回到书")));
        auto* controller = startController();
        QVERIFY(connectWith(controller));
        selectAll(controller->localList());
        QCoro::waitFor(controller->uploadSelectedWebdav());
        QCOMPARE(m_rig->toasts.last(), QStringLiteral("上传完毕"));
        QCOMPARE(readFile(remoteRoot() + QStringLiteral("/书/歌.txt")), QByteArray("song"));
        // The link is left out altogether: it is not made as an empty folder either. The song
        // beside it must still arrive.
        QVERIFY(!QFileInfo::exists(remoteRoot() + QStringLiteral("/书/回到书")));
    }

    // A folder that cannot be listed any more stops the comparison with a message; what was
    // queued before it still goes up, and the folder is not made on the server.
    void aFolderThatCannotBeListedStopsTheComparison()
    {
        if (!setUpServer())
            QSKIP(m_skipReason.constData());
        // The folder a sorts before b, so its file is queued by the time the comparison gets to b.
        writeFile(m_root + QStringLiteral("/a/甲.txt"), "first");
        writeFile(m_root + QStringLiteral("/b/歌.txt"), "song");
        auto* controller = startController();
        QVERIFY(connectWith(controller));
        controller->openLocalDirectory(controller->localRoot());
        selectAll(controller->localList());
        QCOMPARE(controller->localList().size(), 2);
        // The folder goes after it was selected: its entry is still in the list, but reading it
        // from the disk now fails.
        QVERIFY(QDir(m_root + QStringLiteral("/b")).removeRecursively());
        QCoro::waitFor(controller->uploadSelectedWebdav());
        // Looks through all toasts and not just the last, as the files queued before go on
        // uploading and can raise another one.
        QVERIFY2(m_rig->toasts.texts().contains(QStringLiteral("出现异常，无法比对服务器上的文件。")),
                 qPrintable(m_rig->toasts.texts().join(QLatin1Char('|'))));
        QCOMPARE(readFile(remoteRoot() + QStringLiteral("/a/甲.txt")), QByteArray("first"));
        QVERIFY(!QFileInfo::exists(remoteRoot() + QStringLiteral("/b")));
    }

    void overwriteSettings_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("upload, overwrite off keeps the backup") << true << false;
        QTest::newRow("upload, overwrite on replaces the backup") << true << true;
        QTest::newRow("download, overwrite off keeps the local copy") << false << false;
        QTest::newRow("download, overwrite on replaces the local copy") << false << true;
    }

    void overwriteSettings()
    {
        QFETCH(bool, upload);
        QFETCH(bool, overwrite);
        if (!setUpServer())
            QSKIP(m_skipReason.constData());
        // Both sides hold the same relative path with different content, so the text of the file
        // shows which side won.
        const QString localFile = m_root + QStringLiteral("/书/歌 1.txt");
        const QString remoteFile = remoteRoot() + QStringLiteral("/书/歌 1.txt");
        writeFile(localFile, "local");
        writeFile(remoteFile, "remote");
        m_server->adopt();
        auto* controller = startController();
        QVERIFY(connectWith(controller));
        // Stamps are taken of the side that the run would write to: the server for an upload, the
        // data root for a download.
        const auto before = stampsOf(upload ? remoteRoot() : m_root);
        if (upload) {
            controller->setUploadOverwrite(overwrite);
            QCoro::waitFor(controller->openLocalDirectory(controller->localRoot()));
            selectAll(controller->localList());
            QCoro::waitFor(controller->uploadSelectedWebdav());
            QCOMPARE(m_rig->toasts.last(), QStringLiteral("上传完毕"));
            QCOMPARE(readFile(remoteFile), overwrite ? QByteArray("local") : QByteArray("remote"));
            // Matching stamps show that the file was not touched at all, not even rewritten with
            // the content it had.
            if (!overwrite)
                QCOMPARE(stampsOf(remoteRoot()), before);
        } else {
            controller->setDownloadOverwrite(overwrite);
            selectAll(controller->remoteList());
            QCoro::waitFor(controller->downloadSelectedWebdav());
            QCOMPARE(m_rig->toasts.last(), QStringLiteral("下载完成"));
            QCOMPARE(readFile(localFile), overwrite ? QByteArray("remote") : QByteArray("local"));
            if (!overwrite)
                QCOMPARE(stampsOf(m_root), before);
            // The name of the partial file is the target's name plus ".part"; none may remain,
            // whether the file was replaced or kept.
            QVERIFY(!QFile::exists(localFile + QStringLiteral(".part")));
        }
        // Both settings are stored at once.
        QCOMPARE(PrefKeys::WebdavUploadOverwrite.get(), upload && overwrite);
        QCOMPARE(PrefKeys::WebdavDownloadOverwrite.get(), !upload && overwrite);
    }

    // The name of the file is what counts, as the test writes it empty: one name switches off
    // uploads, the other deletes on the server.
    void markersSwitchOffUntilTheNextConnect_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::newRow("no uploads") << QStringLiteral("不要上传.txt");
        QTest::newRow("no remote deletes") << QStringLiteral("不要删除.txt");
    }

    void markersSwitchOffUntilTheNextConnect()
    {
        QFETCH(QString, marker);
        if (!setUpServer())
            QSKIP(m_skipReason.constData());
        writeFile(remoteRoot() + QStringLiteral("/书/") + marker, "");
        writeFile(remoteRoot() + QStringLiteral("/书/歌.txt"), "song");
        m_server->adopt();
        auto* controller = startController();
        QVERIFY(connectWith(controller));
        // The row's marker decides which permission must fall; the other must stay, so both are
        // checked each time.
        const bool uploads = marker == QStringLiteral("不要上传.txt");
        // The marker lies one level below the root, and connecting lists only the root, so nothing
        // is switched off yet.
        QVERIFY(controller->uploadAllowed() && controller->deleteAllowed());

        openRemote(controller, QStringLiteral("/Velmora/书/"));
        // The folder holds two files on disk, but the marker is kept out of the list and only the
        // song is shown.
        QCOMPARE(controller->remoteList().size(), 1);
        QCOMPARE(controller->remoteList().first()->name, QStringLiteral("歌.txt"));
        QCOMPARE(controller->uploadAllowed(), !uploads);
        QCOMPARE(controller->deleteAllowed(), uploads);
        // The root has no marker, yet going back there does not lift the ban.
        openRemote(controller, QStringLiteral("Velmora"));
        QCOMPARE(controller->uploadAllowed(), !uploads);
        QCOMPARE(controller->deleteAllowed(), uploads);

        // Connecting anew sets both permissions back, although the marker is still on the server.
        QVERIFY(connectWith(controller));
        QVERIFY(controller->uploadAllowed() && controller->deleteAllowed());
    }

    // With a base path, every step has to add it in front: upload, listing and delete must meet at
    // the same file.
    void baseAddressWithAPath()
    {
        if (!setUpServer(QStringLiteral("/dav")))
            QSKIP(m_skipReason.constData());
        // The server was given /dav without a closing slash and returns its address with one, so
        // the client must cope with that form.
        QVERIFY(m_url.endsWith(QStringLiteral("/dav/")));
        writeFile(m_root + QStringLiteral("/a #%.txt"), "based");
        auto* controller = startController();
        QVERIFY(connectWith(controller));
        selectAll(controller->localList());
        QCoro::waitFor(controller->uploadSelectedWebdav());
        // Read from the disk of the server, so the check does not rely on the client's own path
        // handling.
        QCOMPARE(readFile(remoteRoot() + QStringLiteral("/a #%.txt")), QByteArray("based"));
        openRemote(controller, QStringLiteral("Velmora"));
        QCOMPARE(controller->remoteList().size(), 1);
        // An entry of the remote list carries the path of its local counterpart, not the /Velmora
        // path that the listing parser gives; code that needs the server's path has to map it
        // back.
        QCOMPARE(controller->remoteList().first()->path, m_root + QStringLiteral("/a #%.txt"));

        // A remote delete goes to the same place.
        selectAll(controller->remoteList());
        QCoro::waitFor(controller->deleteSelectedWebdav());
        // The delete refreshes the remote list itself; the next check looks at the disk as well.
        QVERIFY(controller->remoteList().isEmpty());
        QVERIFY(!QFile::exists(remoteRoot() + QStringLiteral("/a #%.txt")));
    }

    void wrongPasswordStoresNothing()
    {
        if (!setUpServer())
            QSKIP(m_skipReason.constData());
        auto* controller = startController();
        // The fields are set by hand because connectWith() waits for breadcrumbs, which a refused
        // login does not bring.
        controller->setServiceUrlField(m_url);
        controller->setUserNameField(WebdavServer::kUser);
        controller->setPasswordField(QStringLiteral("wrong"));
        QCoro::waitFor(controller->connectWebdav());
        // The password store works asynchronously, so an empty keyring proves something only once
        // its work has settled.
        QCoro::waitFor(controller->passwordStore()->settled());
        QCOMPARE(PrefKeys::WebdavUrl.get(), QString());
        QCOMPARE(PrefKeys::WebdavUserName.get(), QString());
        QVERIFY(m_rig->keyring->secrets.isEmpty());
        // No toast at all is expected, so the success message must not appear before the login has
        // been accepted.
        QVERIFY(m_rig->toasts.texts().isEmpty());
        // The backup folder was not created on the server either.
        QVERIFY(!QFileInfo::exists(remoteRoot()));
        // The log must speak of the attempt; this also shows that lines are being recorded, which
        // gives the next check its worth.
        QVERIFY(m_rig->env.logLines.join(QLatin1Char('\n')).contains(QStringLiteral("webdav connect")));
        QVERIFY(!m_rig->env.logLines.join(QLatin1Char('\n')).contains(QStringLiteral("wrong")));
    }

    void passwordLivesInTheCredentialStoreOnly()
    {
        if (!setUpServer())
            QSKIP(m_skipReason.constData());
        // An older file holds all three settings, the password in the clear.
        PrefKeys::WebdavUrl.set(m_url);
        PrefKeys::WebdavUserName.set(WebdavServer::kUser);
        // Written under the raw key and before the controller starts, as the move to the
        // credential store happens during the start.
        Preferences::instance().set(WebdavPasswordStore::kKey,
                                    PrefValue(WebdavServer::kPassword.toStdString()));
        writeFile(remoteRoot() + QStringLiteral("/在.txt"), "x");
        m_server->adopt();
        // Makes sure that the password is in the preferences at first, so that its absence further
        // down means a removal.
        QVERIFY(Preferences::instance().value(WebdavPasswordStore::kKey).is_string());
        auto* controller = startController();
        // The form is filled by the time the start has ended, before the password is known to have
        // reached the keyring.
        QCOMPARE(controller->passwordField(), WebdavServer::kPassword);
        // The start connects at once and lists the root.
        QVERIFY2(waitUntil([&]() { return controller->remoteList().size() == 1 && !controller->isBusy(); }),
                 qPrintable(m_rig->env.logLines.join(QLatin1Char('\n'))));
        QCoro::waitFor(controller->passwordStore()->settled());
        QCOMPARE(m_rig->keyring->secrets.value(WebdavPasswordStore::kKey), WebdavServer::kPassword);
        QVERIFY(Preferences::instance().value(WebdavPasswordStore::kKey).is_null());
        // Values can still be in memory only, so they are written out before the file is read.
        QVERIFY(Preferences::instance().flush());
        const QByteArray config = readFile(m_rig->env.prefsPath());
        // The address must be in the file; otherwise an empty or wrong file would also pass the
        // check for the missing password.
        QVERIFY(config.contains(m_url.toUtf8()));
        QVERIFY(!config.contains(WebdavServer::kPassword.toUtf8()));
        QVERIFY(!m_rig->env.logLines.join(QLatin1Char('\n')).contains(WebdavServer::kPassword));
    }

    void runStartedAgainAfterAStopSendsEachFileOnce_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("upload") << true;
        QTest::newRow("download") << false;
    }

    // The stopped run still finishes the listing it waits for; what it finds is not the new run's.
    void runStartedAgainAfterAStopSendsEachFileOnce()
    {
        QFETCH(bool, upload);
        if (!setUpServer())
            QSKIP(m_skipReason.constData());
        // The files go to the side that the run reads from, and the other side begins without
        // them.
        const QString side = upload ? m_root : remoteRoot();
        for (int i = 1; i <= 3; ++i)
            writeFile(side + QStringLiteral("/书/%1.txt").arg(i), QByteArray::number(i));
        auto* controller = startController();
        QVERIFY(connectWith(controller));
        // Holds each progress text once, in the order of its first appearance. Files queued by the
        // stopped run on top of the new run's would show here as a total above 3.
        QStringList progress;
        const auto watch = [&](const WebdavController::Run& run) {
            // A signal can come without new progress, and a run has none at first, so empty and
            // known texts are passed over.
            if (run.running && !run.progress.isEmpty() && !progress.contains(run.progress))
                progress << run.progress;
        };
        if (upload) {
            connect(controller, &WebdavController::uploadRunChanged, this,
                    [&]() { watch(controller->uploadRun()); });
            QCoro::waitFor(controller->openLocalDirectory(controller->localRoot()));
            selectAll(controller->localList());
            // The call returns at the first suspension with the run still going. The toggle then
            // stops it, and the next upload starts while the old task is not finished.
            auto stopped = controller->uploadSelectedWebdav();
            controller->toggleUpload();
            QCoro::waitFor(controller->uploadSelectedWebdav());
            // The old task is awaited last, so whatever it does late has happened before the
            // checks.
            QCoro::waitFor(std::move(stopped));
            QCOMPARE(treeOf(remoteRoot()), treeOf(m_root));
        } else {
            connect(controller, &WebdavController::downloadRunChanged, this,
                    [&]() { watch(controller->downloadRun()); });
            selectAll(controller->remoteList());
            // The same sequence as for the upload: start, stop, start again, and only then wait
            // for the first task.
            auto stopped = controller->downloadSelectedWebdav();
            controller->toggleDownload();
            QCoro::waitFor(controller->downloadSelectedWebdav());
            QCoro::waitFor(std::move(stopped));
            QCOMPARE(treeOf(m_root), treeOf(remoteRoot()));
        }
        // The count is of finished files, so a running transfer of three goes from 0/3 to 2/3, and
        // 3/3 is not seen while it runs.
        QCOMPARE(progress,
                 (QStringList{QStringLiteral("0/3"), QStringLiteral("1/3"), QStringLiteral("2/3")}));
        // One run ended, so one closing toast: the replaced run ends without its own.
        const QString done = upload ? QStringLiteral("上传完毕") : QStringLiteral("下载完成");
        QCOMPARE(m_rig->toasts.texts().count(done), 1);
    }

    void killedServerEndsTheRun_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("mid-upload") << true;
        QTest::newRow("mid-download keeps the local copy") << false;
    }

    void killedServerEndsTheRun()
    {
        QFETCH(bool, upload);
        // Checked before setUpServer(), so that no server is started for a test that is skipped
        // anyway.
        if (WebdavServer::fromEnvironment() != WebdavServer::Kind::rclone)
            QSKIP("Apache's workers outlive a SIGKILL of its parent; the rclone run covers this");
        if (!setUpServer())
            QSKIP(m_skipReason.constData());
        for (int i = 1; i <= 3; ++i) {
            // Seeds 1 to 3 are used locally and 11 to 13 on the server, so no two files are alike
            // and the content tells where a file came from.
            writeFile(m_root + QStringLiteral("/书/%1.bin").arg(i), noise(4 * 1024 * 1024, i));
            writeFile(remoteRoot() + QStringLiteral("/书/%1.bin").arg(i), noise(4 * 1024 * 1024, 10 + i));
        }
        auto* controller = startController();
        QVERIFY(connectWith(controller));
        QStringList progress;
        bool killed = false;
        const auto watch = [&](const WebdavController::Run& run) {
            // The comparison before the transfer also reports a status; only texts of the transfer
            // itself are looked at.
            if (!run.running ||
                !run.status.startsWith(upload ? QStringLiteral("正在上传") : QStringLiteral("正在下载")))
                return;
            if (!progress.contains(run.progress))
                progress << run.progress;
            // At 1/3 the first file is done and 2.bin is next. The flag keeps the server from
            // being killed again when the same progress is reported twice.
            if (!killed && run.progress == QStringLiteral("1/3")) {
                killed = true;
                m_server->kill();
            }
        };
        if (upload) {
            // All three files exist on both sides, so without overwriting nothing would be sent
            // and 1/3 would have no meaning.
            controller->setUploadOverwrite(true);
            connect(controller, &WebdavController::uploadRunChanged, this,
                    [&]() { watch(controller->uploadRun()); });
            QCoro::waitFor(controller->openLocalDirectory(controller->localRoot()));
            selectAll(controller->localList());
            QCoro::waitFor(controller->uploadSelectedWebdav());
            QVERIFY(!controller->uploadRun().running);
            // The message names the file that was under way when the server went, not the last one
            // of the list.
            QVERIFY2(m_rig->toasts.last().startsWith(QStringLiteral("上传失败：2.bin")),
                     qPrintable(m_rig->toasts.last()));
        } else {
            controller->setDownloadOverwrite(true);
            connect(controller, &WebdavController::downloadRunChanged, this,
                    [&]() { watch(controller->downloadRun()); });
            selectAll(controller->remoteList());
            QCoro::waitFor(controller->downloadSelectedWebdav());
            QVERIFY(!controller->downloadRun().running);
            QVERIFY2(m_rig->toasts.last().startsWith(QStringLiteral("下载失败：2.bin")),
                     qPrintable(m_rig->toasts.last()));
            // Seeds 2 and 3 are those of the local files. The server's versions would be 12 and
            // 13, so neither file was replaced, not even the one whose download had begun.
            QCOMPARE(readFile(m_root + QStringLiteral("/书/2.bin")), noise(4 * 1024 * 1024, 2));
            QCOMPARE(readFile(m_root + QStringLiteral("/书/3.bin")), noise(4 * 1024 * 1024, 3));
            // A download that fails must also clear away its partial file.
            QVERIFY(!QFile::exists(m_root + QStringLiteral("/书/2.bin.part")));
        }
        // Without this, a run that ended before 1/3 for another reason could be taken for the case
        // tested here.
        QVERIFY(killed);
        // There is no 2/3, because the first failure ends the run and 3.bin is not counted on.
        QCOMPARE(progress, (QStringList{QStringLiteral("0/3"), QStringLiteral("1/3")}));
    }
};

QTEST_GUILESS_MAIN(TestWebdavServers)
#include "tst_webdav_servers.moc"
