// ctest-labels: transfer
// The storage page on real widgets: its frame, the tabs and their action, the local list's
// browsing, the account form's checks and the overwrite boxes.
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/platform/plugin_registrar.h"
#include "app/shell/ui/storage_page.h"
#include "app/transfer/ui/breadcrumb_bar.h"
#include "app/transfer/ui/entry_check_list.h"
#include "app/transfer/ui/webdav_local_view.h"
#include "app/transfer/ui/webdav_remote_view.h"
#include "app/transfer/webdav_client.h"
#include "app/transfer/webdav_controller.h"
#include "app/widgets/panel_title_bar.h"
#include "tests/support/painted_rows.h"
#include "tests/support/platform_test_rig.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/scripted_dav_server.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_files.h"

#include <QCheckBox>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {
// Builds one member of a listing. The href goes in as it is, so callers pass it percent-encoded,
// and the d: prefix is declared only by the wrapper that davListing() or endlessListing() puts
// around it.
QByteArray davMember(const QByteArray& href, bool folder)
{
    return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:resourcetype>" +
           (folder ? QByteArray("<d:collection/>") : QByteArray()) +
           "</d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

QByteArray davListing(const QByteArray& responses)
{
    return "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">" + responses + "</d:multistatus>";
}

// A listing that names members without end, as a broken or hostile server may send.
ScriptedDavServer::Stream endlessListing(const QByteArray& folder)
{
    ScriptedDavServer::Stream stream;
    // The root element is opened and never closed; after the folder itself, the same file member
    // is repeated as filler.
    stream.head = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">" + davMember(folder, true);
    stream.filler = davMember(folder + "again.txt", false);
    // With no length declared, the client cannot refuse the listing from its header and has to
    // count the bytes as they arrive.
    stream.declareLength = false;
    return stream;
}

// Returns the texts of the crumbs in use, leaving out hidden buttons. The states are appended to
// the list passed in, so it must be empty at each call.
QStringList crumbTexts(BreadcrumbBar* bar, QList<bool>* enabled = nullptr)
{
    QStringList texts;
    for (auto* button : bar->widget()->findChildren<QPushButton*>()) {
        if (!button->isHidden()) {
            texts << button->text();
            if (enabled)
                enabled->append(button->isEnabled());
        }
    }
    return texts;
}
} // namespace

class TestStoragePage : public QObject
{
    Q_OBJECT

private:
    // QTest uses one object for all tests, so the rig is rebuilt in init() and dropped in
    // cleanup() to keep state from passing between them.
    std::optional<PlatformTestRig> m_rig;
    QString m_root;

    // The caller owns the page, while the controller stays in the registry until cleanup(). The
    // flag behind the pointer must outlive the page, whose close callback writes to it.
    StoragePage* makePage(bool* closed = nullptr)
    {
        auto* controller = Registry::putInstance(new WebdavController());
        // The controller has finished starting before the page is built, which is why tests may
        // compare the local entries at once, without waiting.
        QCoro::waitFor(controller->started());
        auto* page = new StoragePage(controller, [closed]() {
            if (closed)
                *closed = true;
        });
        page->resize(420, 640);
        page->show();
        return page;
    }

private Q_SLOTS:
    void init()
    {
        m_rig.emplace();
        m_root = m_rig->dataRoot;
        // The local root holds one folder with a subfolder and two files. The files are created as
        // b, then A, so the sorted order the list test expects cannot come from the order of
        // creation.
        QDir().mkpath(m_root + QStringLiteral("/书/子"));
        QFile(m_root + QStringLiteral("/b.txt")).open(QIODevice::WriteOnly);
        QFile(m_root + QStringLiteral("/A.txt")).open(QIODevice::WriteOnly);
    }

    void cleanup()
    {
        // The order matters: the page has gone with the test's own scope, then the controller
        // leaves the registry, and the rig it was started on goes last.
        Registry::clear();
        m_rig.reset();
    }

    void frameTabsAndAction()
    {
        bool closed = false;
        std::unique_ptr<StoragePage> page(makePage(&closed));
        QCOMPARE(page->findChild<PanelTitleBar*>()->titleLabel()->text(), QStringLiteral("存储管理"));
        QCOMPARE(page->tabs()->tabText(0), QStringLiteral("本地"));
        QCOMPARE(page->tabs()->tabText(1), QStringLiteral("网盘"));
        QCOMPARE(page->actionButton()->text(), QStringLiteral("打开目录"));
        page->actionButton()->click();
        QCOMPARE(m_rig->platform.urlLauncher->launched, QList<QUrl>{QUrl::fromLocalFile(m_root)});

        // Settings incomplete: the tab change says so and shows the form.
        page->tabs()->setCurrentIndex(1);
        QCOMPARE(page->actionButton()->text(), QStringLiteral("设置"));
        QCOMPARE(m_rig->toasts.last(), QStringLiteral("无法连接，请检查配置。"));
        QVERIFY(page->remoteView()->isVisible());
        // View 1 is the account form and view 0 the file list; the back button and the action
        // button switch between them.
        QCOMPARE(page->remoteView()->currentView(), 1);
        page->findChild<QPushButton*>(QStringLiteral("webdavFormBack"))->click();
        QCOMPARE(page->remoteView()->currentView(), 0);
        page->actionButton()->click();
        QCOMPARE(page->remoteView()->currentView(), 1);
        // No test account is built in, so "测试" is not offered.
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("webdavTestButton"))->isHidden());

        // Takes the first tool button found in the page, so the tooltip check guards against
        // picking up a different one.
        auto* back = page->findChild<QToolButton*>();
        QVERIFY(back);
        QCOMPARE(back->toolTip(), QStringLiteral("返回"));
        back->click();
        QVERIFY(closed);
    }

    void localListBrowsesFoldersOnly()
    {
        std::unique_ptr<StoragePage> page(makePage());
        auto* list = page->localView()->list();
        auto* crumbs = page->localView()->findChild<BreadcrumbBar*>();
        QCOMPARE(list->entries().size(), 3);
        QStringList names;
        for (const auto& entry : list->entries())
            names << entry->name;
        // The folder leads although its name sorts after the Latin letters by code point, so
        // folders are grouped before files.
        QCOMPARE(names,
                 (QStringList{QStringLiteral("书"), QStringLiteral("A.txt"), QStringLiteral("b.txt")}));
        QList<bool> enabled;
        // The states are not collected during this polling, because each retry would append to
        // them; they are read once afterwards.
        QTRY_COMPARE(crumbTexts(crumbs), QStringList{QStringLiteral("根目录")});
        crumbTexts(crumbs, &enabled);
        QCOMPARE(enabled, QList<bool>{false});

        // A file's line outside its box changes nothing; the box toggles the selection.
        QVERIFY(RecordListRows::tap(list, 1, QPoint(200, 10)));
        QCOMPARE(list->entries().size(), 3);
        QVERIFY(!list->entries().at(1)->isSelected());
        QVERIFY(RecordListRows::tap(list, 1, list->checkBoxRect().center()));
        QVERIFY(list->entries().at(1)->isSelected());

        // The same point that did nothing on a file's line opens a folder, so only the box
        // selects.
        QVERIFY(RecordListRows::tap(list, 0, QPoint(200, 10)));
        // The list is emptied on each retry; otherwise the states of earlier tries would pile up
        // in front of the final true, false.
        QTRY_COMPARE(crumbTexts(crumbs, &(enabled = {})),
                     (QStringList{QStringLiteral("根目录"), QStringLiteral("书")}));
        // The crumb of the folder being shown is disabled, and only the one above it can be
        // clicked.
        QCOMPARE(enabled, (QList<bool>{true, false}));
        QCOMPARE(list->entries().size(), 1);
        // The action follows the browsing: it now opens the subfolder and no longer the data root.
        page->actionButton()->click();
        QCOMPARE(m_rig->platform.urlLauncher->launched.last(),
                 QUrl::fromLocalFile(m_root + QStringLiteral("/书")));

        crumbs->widget()->findChildren<QPushButton*>().first()->click();
        QTRY_COMPARE(list->entries().size(), 3);

        // "删除" removes the checked lines from disk and the list.
        QVERIFY(RecordListRows::tap(list, 0, list->checkBoxRect().center()));
        page->localView()->deleteButton()->click();
        QTRY_COMPARE(list->entries().size(), 2);
        QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/书")));
        QVERIFY(QFileInfo::exists(m_root + QStringLiteral("/b.txt")));
    }

    void formShowsItsChecks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("all empty") << QString() << QString() << QString()
                                   << QStringList{QStringLiteral("请输入服务地址"),
                                                  QStringLiteral("请输入用户名"),
                                                  QStringLiteral("请输入密码")};
        // An empty string stands for a field without an error. The three blanks count as no
        // password, while the one-letter user name passes.
        QTest::newRow("no scheme, blank password")
            << QStringLiteral("dav.example") << QStringLiteral("u") << QStringLiteral("   ")
            << QStringList{QStringLiteral("格式错误"), QString(), QStringLiteral("请输入密码")};
    }

    void formShowsItsChecks()
    {
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QStringList, errors);
        std::unique_ptr<StoragePage> page(makePage());
        page->controller()->showWebdavSettings();
        page->tabs()->setCurrentIndex(1);
        auto* form = page->remoteView();
        QVERIFY(form->passwordField()->echoMode() == QLineEdit::Password);
        QCOMPARE(form->urlField()->placeholderText(), QStringLiteral("请输入服务地址"));
        QTest::keyClicks(form->urlField(), url);
        QTest::keyClicks(form->userField(), user);
        QTest::keyClicks(form->passwordField(), password);
        // Nothing is checked while typing.
        QVERIFY(form->errorLabel(0)->isHidden());
        form->connectButton()->click();
        // The labels follow the order of the fields: address, user, password. isVisible() also
        // depends on the parents, so the remote tab has to be the current one.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(form->errorLabel(i)->text(), errors.at(i));
            QCOMPARE(form->errorLabel(i)->isVisible(), !errors.at(i).isEmpty());
        }
        // A failed check keeps the form open and stores nothing, not even the fields that passed.
        QCOMPARE(form->currentView(), 1);
        QCOMPARE(PrefKeys::WebdavUrl.get(), QString());
    }

    // Connects through the form to the scripted server.
    void connectThroughTheForm(StoragePage* page, const QString& url)
    {
        // QTest does not run this slot as a test because it takes parameters. The server's replies
        // must be scripted before the call, and a failed check in here ends only this helper, not
        // the test that called it.
        page->controller()->showWebdavSettings();
        page->tabs()->setCurrentIndex(1);
        QTest::keyClicks(page->remoteView()->urlField(), url);
        QTest::keyClicks(page->remoteView()->userField(), QStringLiteral("u"));
        QTest::keyClicks(page->remoteView()->passwordField(), QStringLiteral("p"));
        page->remoteView()->connectButton()->click();
        // Searched among all toasts, since a listing that fails after the connection adds a later
        // one.
        QTRY_VERIFY(m_rig->toasts.texts().contains(QStringLiteral("网盘连接成功")));
        // Waiting for the breadcrumbs as well as for idleness ensures that the root listing has
        // been dealt with, whether it was read or refused.
        QTRY_VERIFY(!page->controller()->isBusy() && !page->controller()->remoteBreadcrumbs().isEmpty());
    }

    // A server folder of twenty thousand files: one screen of lines is painted, and a box far
    // down toggles its own line without moving the list.
    void aRemoteFolderOfTwentyThousandFiles()
    {
        constexpr int kFiles = 20000;
        ScriptedDavServer server;
        const QString url = server.start();
        server.reply("OPTIONS /", 200);
        // WebDAV answers 405 to MKCOL when the folder exists, so the connection goes on with the
        // folder as it is.
        server.reply("MKCOL /Velmora/", 405);
        // The listing names the folder itself first. It is not shown as an entry, so 20001 members
        // give 20000 lines.
        QByteArray members = davMember("/Velmora/", true);
        // Names run from 10000 to 29999, all five digits long, so sorting them as text or as
        // numbers gives the same order.
        for (int i = 0; i < kFiles; ++i)
            members += davMember("/Velmora/" + QByteArray::number(10000 + i) + ".txt", false);
        server.reply("PROPFIND /Velmora/", 207, davListing(members));
        std::unique_ptr<StoragePage> page(makePage());
        connectThroughTheForm(page.get(), url);
        EntryCheckList* remote = page->remoteView()->list();
        QTRY_COMPARE(remote->entries().size(), kFiles);
        PaintedRows painted(remote);
        // Asks for a fresh paint now that the counter is attached, as the lines may have been
        // painted before.
        remote->viewport()->update();
        QTRY_VERIFY(painted.count() > 0);
        // The two extra lines allow for partly visible ones at the top and bottom. The limit below
        // is twice this, which leaves room for a second paint but not for painting the whole
        // folder.
        const int screen = remote->viewport()->height() / EntryCheckList::kLineHeight + 2;
        QVERIFY2(painted.count() <= 2 * screen, qPrintable(QString::number(painted.count())));

        const int row = RecordListRows::find(remote, QStringLiteral("25000.txt"));
        // 25000 - 10000 = 15000, counting from zero.
        QCOMPARE(row, 15000);
        remote->scrollTo(remote->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
        // Lets the scrolling settle before its position is noted and the spy attached, so that any
        // later change comes from the tap.
        QCoreApplication::processEvents();
        const int scrolled = remote->verticalScrollBar()->value();
        QSignalSpy changed(remote->model(), &QAbstractItemModel::dataChanged);
        QVERIFY(RecordListRows::tap(remote, row, remote->checkBoxRect().center()));
        QVERIFY(remote->entries().at(row)->isSelected());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), row);
        QCOMPARE(remote->verticalScrollBar()->value(), scrolled);
        // Counts over the whole folder, because the checks above would miss a second line selected
        // without a signal.
        int selected = 0;
        for (const auto& entry : remote->entries())
            selected += entry->isSelected() ? 1 : 0;
        QCOMPARE(selected, 1);
    }

    void unreadableRootListingIsRefused_data()
    {
        QTest::addColumn<int>("fault"); // 0 endless, 1 not well-formed, 2 shorter than its length
        QTest::addColumn<QString>("toast");
        QTest::newRow("endless") << 0 << QStringLiteral("获取文件列表失败：文件列表超过 32 MB，已停止读取");
        QTest::newRow("not well-formed") << 1 << QStringLiteral("获取文件列表失败：服务器的文件列表格式有误");
        QTest::newRow("shorter than its length")
            << 2 << QStringLiteral("获取文件列表失败：服务器的文件列表未能完整收到");
    }

    void unreadableRootListingIsRefused()
    {
        QFETCH(int, fault);
        QFETCH(QString, toast);
        ScriptedDavServer server;
        const QString url = server.start();
        server.reply("OPTIONS /", 200);
        server.reply("MKCOL /Velmora/", 405);
        // Faults 1 and 2 both start from this valid listing, so a.txt turning up in the list would
        // mean that a damaged answer had been used.
        const QByteArray listing = davListing(davMember("/Velmora/a.txt", false));
        // Fault 1 cuts nine bytes, leaving the closing tag as "</d:mul". Fault 2 sends the whole
        // listing but announces 100 bytes more before closing the connection, so the XML is sound
        // and only the length tells that something is absent.
        if (fault == 0)
            server.replyStreamed("PROPFIND /Velmora/", 207, endlessListing("/Velmora/"));
        else if (fault == 1)
            server.reply("PROPFIND /Velmora/", 207, listing.chopped(9));
        else
            server.replyRaw("PROPFIND /Velmora/",
                            "HTTP/1.1 207 X\r\nContent-Length: " + QByteArray::number(listing.size() + 100) +
                                "\r\nConnection: close\r\n\r\n" + listing);
        std::unique_ptr<StoragePage> page(makePage());
        // The connection succeeds in all three cases; only the listing that follows it fails.
        connectThroughTheForm(page.get(), url);
        QCOMPARE(m_rig->toasts.last(), toast);
        QVERIFY(page->remoteView()->list()->entries().isEmpty());
        QCOMPARE(page->remoteView()->currentView(), 0);
        QVERIFY(!server.streamEnded("PROPFIND /Velmora/"));
        // The server may have sent more than the client has read when the client breaks off, hence
        // the 16 MB of slack above the limit.
        QVERIFY(server.streamedBytes("PROPFIND /Velmora/") <=
                WebdavClient::kMaxListingBytes + 16 * 1024 * 1024);
    }

    // A folder whose listing is refused is neither fetched nor compared: the local copy and the
    // backup stay as they are, and the run says why.
    void endlessFolderListingLeavesBothSidesAlone()
    {
        const QString song = m_root + QStringLiteral("/书/歌.txt");
        QFile file(song);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("local");
        file.close();
        ScriptedDavServer server;
        const QString url = server.start();
        server.reply("OPTIONS /", 200);
        server.reply("MKCOL /Velmora/", 405);
        // The root listing is readable and names 书, percent-encoded as its UTF-8 bytes E4 B9 A6.
        // Only that folder's own listing is endless, so the connection works and the fault appears
        // during the transfer.
        server.reply("PROPFIND /Velmora/", 207,
                     davListing(davMember("/Velmora/", true) + davMember("/Velmora/%E4%B9%A6/", true)));
        const QByteArray book = "PROPFIND /Velmora/%E4%B9%A6/";
        server.replyStreamed(book, 207, endlessListing("/Velmora/%E4%B9%A6/"));
        std::unique_ptr<StoragePage> page(makePage());
        connectThroughTheForm(page.get(), url);
        auto* remote = page->remoteView()->list();
        QCOMPARE(remote->entries().size(), 1);

        QVERIFY(RecordListRows::tap(remote, 0, remote->checkBoxRect().center()));
        page->remoteView()->downloadButton()->click();
        // The run still ends with its usual closing message; the reason for the refusal is an
        // earlier toast, so it is looked for among all of them.
        QTRY_COMPARE(m_rig->toasts.last(), QStringLiteral("下载完成"));
        QVERIFY(
            m_rig->toasts.texts().contains(QStringLiteral("获取信息异常：文件列表超过 32 MB，已停止读取")));
        QVERIFY(server.streamedBytes(book) <= WebdavClient::kMaxListingBytes + 16 * 1024 * 1024);

        // Back to the local tab, so that the upload starts from the same folder whose download was
        // just refused.
        page->tabs()->setCurrentIndex(0);
        auto* local = page->localView()->list();
        QCOMPARE(local->entries().first()->name, QStringLiteral("书"));
        QVERIFY(RecordListRows::tap(local, 0, local->checkBoxRect().center()));
        page->localView()->uploadButton()->click();
        QTRY_COMPARE(m_rig->toasts.last(), QStringLiteral("上传完毕"));
        QVERIFY(m_rig->toasts.texts().contains(QStringLiteral("出现异常，无法比对服务器上的文件。")));

        QCOMPARE(TestFiles::readFile(song), QByteArray("local"));
        QVERIFY(QFileInfo(m_root + QStringLiteral("/书/子")).isDir());
        // Only the connection's own requests and listings are allowed, so a single GET, PUT or
        // DELETE, or an MKCOL for the subfolder, fails the test.
        for (const auto& request : server.seen)
            QVERIFY2(request.method == "OPTIONS" || request.method == "PROPFIND" ||
                         (request.method == "MKCOL" && request.path == "/Velmora/"),
                     request.method + ' ' + request.path);
    }

    void overwriteBoxesAreStoredAtOnce()
    {
        std::unique_ptr<StoragePage> page(makePage());
        auto* upload = page->findChild<QCheckBox*>(QStringLiteral("uploadOverwrite"));
        auto* download = page->findChild<QCheckBox*>(QStringLiteral("downloadOverwrite"));
        QCOMPARE(upload->text(), QStringLiteral("上传文件如已存在则覆盖"));
        QCOMPARE(download->text(), QStringLiteral("下载文件如已存在则覆盖"));
        upload->click();
        QVERIFY(PrefKeys::WebdavUploadOverwrite.get());
        QVERIFY(!PrefKeys::WebdavDownloadOverwrite.get());
        // Leaves the boxes the other way round from the first check, upload off and download on,
        // which shows that each one writes its own preference and that a second click takes it
        // back.
        download->click();
        upload->click();
        QVERIFY(!PrefKeys::WebdavUploadOverwrite.get());
        QVERIFY(PrefKeys::WebdavDownloadOverwrite.get());
    }
};

// Real widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestStoragePage)
#include "tst_storage_page.moc"
