// The "数据传输" panel on real widgets: both tabs, the server's switches and log, and the client
// list driven against a server on loopback.

#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/shell/home_controller.h"
#include "app/shell/ui/panel_openers.h"
#include "app/transfer/ui/entry_check_list.h"
#include "app/transfer/ui/lan_transfer_page.h"
#include "app/widgets/label_button.h"
#include "app/widgets/record_list_view.h"
#include "tests/support/painted_rows.h"
#include "tests/support/record_list_rows.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_files.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {
using TestFiles::writeFile;

// Tests reach the real button through its LabelButton wrapper, since the object name sits on the
// wrapper. Gives null when no wrapper carries that name.
QPushButton* buttonNamed(QWidget* root, const char* objectName)
{
    auto* box = root->findChild<LabelButton*>(QString::fromLatin1(objectName));
    return box ? box->button() : nullptr;
}
} // namespace

// In each test that builds a page directly, the controller is declared before the page that points
// to it, so the page is destroyed first. Keep that order when adding locals.
class TestLanPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpShowsPortMappingOnlyForPublicPeers_data()
    {
        QTest::addColumn<bool>("publicPeers");
        QTest::addColumn<int>("paragraphs");
        // Paragraphs are counted by splitting on line breaks, so 3 means two breaks in the text.
        // Allowing public peers adds exactly one paragraph, the one on port mapping.
        QTest::newRow("local only") << false << 3;
        QTest::newRow("public allowed") << true << 4;
    }
    void helpShowsPortMappingOnlyForPublicPeers()
    {
        QFETCH(bool, publicPeers);
        QFETCH(int, paragraphs);
        TestEnvironment env;
        // Set before the page is built, so the result does not depend on whether an open page
        // follows a later change of the preference.
        PrefKeys::LanAcceptPublicPeers.set(publicPeers);
        QTemporaryDir root;
        LanTransferController controller(root.path(), 0);
        LanTransferPage page(&controller, {});
        auto* help = page.findChild<QLabel*>(QStringLiteral("lanHelp"));
        QVERIFY(help);
        QCOMPARE(help->text().split(QLatin1Char('\n')).size(), paragraphs);
        // The port sentence has to be present in one row and absent in the other, so the count
        // above cannot pass with the wrong extra paragraph.
        QCOMPARE(help->text().contains(QStringLiteral("端口为1218")), publicPeers);
        QVERIFY(help->text().endsWith(QStringLiteral("数据接收完成后请退出再重新打开Velmora。")));
    }

    void serverTabFollowsTheController()
    {
        TestEnvironment env;
        QTemporaryDir root;
        // The slash in the closing tag is a path separator: on disk this is a folder "<b>粗<"
        // holding a file "b>.txt". The whole path still reads as markup, which is what the log row
        // must not render.
        writeFile(root.path() + QStringLiteral("/书/<b>粗</b>.txt"), "x");
        LanTransferController controller(root.path(), 0);
        LanTransferPage page(&controller, {});
        page.resize(360, 700);
        page.show();
        QCOMPARE(page.tabs()->tabText(0), QStringLiteral("服务端"));
        QCOMPARE(page.tabs()->tabText(1), QStringLiteral("客户端"));
        // The label has to take its colour from the controller's theme colour, compared by its
        // #rrggbb name.
        QVERIFY(page.addressLabel()->styleSheet().contains(controller.themeColor().name()));

        QPushButton* service = buttonNamed(&page, "lanServiceButton");
        QVERIFY(service);
        QCOMPARE(service->text(), QStringLiteral("开始服务"));
        // The one button both starts and stops the service. Its caption names the next action, so
        // it changes as soon as the controller's state does.
        service->click();
        QVERIFY(controller.serviceRunning());
        QCOMPARE(service->text(), QStringLiteral("关闭服务"));

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, controller.serverPort());
        // QTcpSocket buffers what is written before the connection stands. The target is the UTF-8
        // path percent-encoded, with %3C and %3E for the angle brackets and the inner slash left
        // plain.
        socket.write("GET /%E4%B9%A6/%3Cb%3E%E7%B2%97%3C/b%3E.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(waitUntil([&]() { return !controller.log().isEmpty(); }));
        RecordListView* log = page.logList();
        QCOMPARE(log->model()->rowCount(), 1);
        // A log row's text is two lines: a heading that ends with the direction, then the path.
        // The whole row is kept here to be compared again after the next entry arrives.
        const QStringList first = RecordListRows::texts(log).at(0).split(QLatin1Char('\n'));
        QCOMPARE(first.size(), 2);
        QVERIFY(first.at(0).endsWith(QStringLiteral("发送")));
        // A name from the wire is shown as the text it is.
        QCOMPARE(first.at(1), QStringLiteral("/书/<b>粗</b>.txt"));

        // A later entry goes on top; the row shown before stays as it was.
        QSignalSpy inserted(log->model(), &QAbstractItemModel::rowsInserted);
        // Row counts and texts would come out the same if the model were rebuilt for every entry.
        // Only the signals tell an insertion from a reset, and a reset would cost the view its
        // scroll position and selection.
        QSignalSpy reset(log->model(), &QAbstractItemModel::modelReset);
        writeFile(root.path() + QStringLiteral("/书/二.txt"), "y");
        QTcpSocket second;
        second.connectToHost(QHostAddress::LocalHost, controller.serverPort());
        second.write("GET /%E4%B9%A6/%E4%BA%8C.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(waitUntil([&]() { return controller.log().size() == 2; }));
        QCOMPARE(log->model()->rowCount(), 2);
        // The older row has moved from index 0 to 1 with both of its lines unchanged, heading
        // included.
        QCOMPARE(RecordListRows::texts(log).at(1).split(QLatin1Char('\n')), first);
        QCOMPARE(inserted.count(), 1);
        // The second argument of rowsInserted is the first new row, so 0 means the entry was put
        // at the head.
        QCOMPARE(inserted[0][1].toInt(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(RecordListRows::texts(log).at(0).split(QLatin1Char('\n')).at(1),
                 QStringLiteral("/书/二.txt"));

        service->click();
        QVERIFY(!controller.serviceRunning());
        QCOMPARE(service->text(), QStringLiteral("开始服务"));
    }

    // Two controllers in one process play the two devices, each with its own root, so a file found
    // under the client's root must have come over the network.
    void clientTabBrowsesThePeer()
    {
        TestEnvironment env;
        RecordedToasts toasts;
        QTemporaryDir serverRoot;
        QTemporaryDir clientRoot;
        writeFile(serverRoot.path() + QStringLiteral("/诗歌/一.txt"), "1");
        writeFile(serverRoot.path() + QStringLiteral("/诗歌/子/二.txt"), "2");
        LanTransferController server(serverRoot.path(), 0);
        QVERIFY(server.startLanServer());
        // The server was given port 0 and so listens on a port picked by the system. The client
        // has to be told that real port, which is why the server starts first.
        LanTransferController client(clientRoot.path(), server.serverPort());
        LanTransferPage page(&client, {});
        page.resize(360, 700);
        page.show();
        page.tabs()->setCurrentIndex(1);
        QCOMPARE(client.tabIndex(), 1);

        QPushButton* action = buttonNamed(&page, "lanActionButton");
        QCOMPARE(action->text(), QStringLiteral("连接"));
        QVERIFY(page.progressCard()->isHidden());
        page.addressField()->setText(QStringLiteral("127.0.0.1"));
        // Typing alone passes the address to the controller; no confirmation is needed before the
        // button is clicked.
        QCOMPARE(client.serverAddress(), QStringLiteral("127.0.0.1"));
        action->click();
        // The same button turns from connect to download once the peer's listing is in, so its
        // caption serves as the signal that the list can be read.
        QVERIFY(waitUntil([&]() { return action->text() == QStringLiteral("下载"); }));
        QCOMPARE(page.remoteList()->entries().size(), 1);
        // The tap lands at x = 200, away from the check box, and so opens the folder. The list
        // then holds its two direct children, 一.txt and 子; the file inside 子 is not counted.
        QVERIFY(RecordListRows::tap(page.remoteList(), 0, QPoint(200, 10)));
        QCOMPARE(page.remoteList()->entries().size(), 2);
        // A tap inside the box rectangle selects the entry instead of opening it. Row 0 is 一.txt,
        // the file looked for after the download.
        QVERIFY(RecordListRows::tap(page.remoteList(), 0, page.remoteList()->checkBoxRect().center()));
        QVERIFY(page.remoteList()->entries().at(0)->isSelected());

        action->click();
        // Both conditions are waited for together: the transfer must have ended and the final
        // toast must be the one for success.
        QVERIFY(
            waitUntil([&]() { return !client.running() && toasts.last() == QStringLiteral("下载完成"); }));
        // The file keeps its folder: it lands in 诗歌 under the client's root, not directly in it.
        QVERIFY(QFileInfo::exists(clientRoot.path() + QStringLiteral("/诗歌/一.txt")));
        QVERIFY(page.progressCard()->isHidden());
        QVERIFY(page.addressField()->isEnabled());

        // A listing belongs to the address it came from. Editing the address must drop it at once,
        // so the checks below follow without a wait and nothing needs to answer at 127.0.0.3.
        page.addressField()->setText(QStringLiteral("127.0.0.3"));
        QCOMPARE(action->text(), QStringLiteral("连接"));
        QVERIFY(page.remoteList()->entries().isEmpty());
    }

    void aFolderOfTwentyThousandFilesPaintsOneScreen()
    {
        TestEnvironment env;
        QTemporaryDir serverRoot;
        QTemporaryDir clientRoot;
        constexpr int kFiles = 20000;
        QDir(serverRoot.path()).mkpath(QStringLiteral("大目录"));
        for (int i = 0; i < kFiles; ++i) {
            // Five digits with leading zeros make name order equal number order: 42 becomes
            // 00042.txt and 15000 stays 15000.txt. The row number checked further down rests on
            // this.
            QFile file(serverRoot.path() + QStringLiteral("/大目录/%1.txt").arg(i, 5, 10, QLatin1Char('0')));
            // Opening for writing is enough to create an empty file. The QFile closes at the end
            // of each pass, so handles do not pile up over 20000 files.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        LanTransferController server(serverRoot.path(), 0);
        QVERIFY(server.startLanServer());
        LanTransferController client(clientRoot.path(), server.serverPort());
        LanTransferPage page(&client, {});
        page.resize(360, 700);
        page.show();
        // A window that is not exposed gets no paint events, and the row count below would stay at
        // zero.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.tabs()->setCurrentIndex(1);
        page.addressField()->setText(QStringLiteral("127.0.0.1"));
        buttonNamed(&page, "lanActionButton")->click();
        EntryCheckList* list = page.remoteList();
        QVERIFY(waitUntil([&]() { return list->entries().size() == 1; }));

        PaintedRows painted(list);
        QVERIFY(RecordListRows::tap(list, 0, QPoint(200, 10)));
        QVERIFY(waitUntil([&]() { return list->entries().size() == kFiles; }, 20000));
        // The screens painted while the rows arrived do not count: one screen of the whole list does.
        painted.reset();
        list->viewport()->update();
        // update() only schedules a paint, so the check is retried while the event loop runs.
        QTRY_VERIFY(painted.count() > 0);
        // The division drops a partly shown line, and 2 makes up for cut lines at the top and
        // bottom. With 40 px lines, a 610 px viewport would give 15 + 2 = 17.
        const int screen = list->viewport()->height() / EntryCheckList::kLineHeight + 2;
        // Three screens leave room for a repeated paint during the retries, yet stay far below the
        // 20000 rows a full paint would count.
        QVERIFY2(painted.count() <= 3 * screen, qPrintable(QString::number(painted.count())));
        // Rows are drawn, not built as child widgets; the few widgets allowed are the view's own
        // parts.
        QVERIFY(list->findChildren<QWidget*>().size() < 10);

        // A box far down toggles its own line and the list stays where it was.
        const int row = RecordListRows::find(list, QStringLiteral("15000.txt"));
        QCOMPARE(row, 15000);
        list->scrollTo(list->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
        // Lets the scroll settle before its position is recorded as the reference.
        QCoreApplication::processEvents();
        const int scrolled = list->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        QSignalSpy changed(list->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
        QVERIFY(RecordListRows::tap(list, row, list->checkBoxRect().center()));
        QVERIFY(list->entries().at(row)->isSelected());
        QVERIFY(!list->entries().at(row - 1)->isSelected() && !list->entries().at(row + 1)->isSelected());
        // One dataChanged for the tapped row and no reset: the view repaints a single line and
        // keeps its scroll position.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), row);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        // A tap on a file's name opens nothing.
        QVERIFY(RecordListRows::tap(list, row + 1, QPoint(200, 10)));
        QCOMPARE(list->entries().size(), kFiles);
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    }

    // A peer fetches a folder file by file: the server's log grows at its head one entry a
    // file, only a screen of it is painted, and a reader further down keeps their place.
    void aLongServeGrowsTheLogWithoutMovingTheReader()
    {
        TestEnvironment env;
        QTemporaryDir serverRoot;
        QTemporaryDir clientRoot;
        constexpr int kFiles = 600;
        for (int i = 0; i < kFiles; ++i)
            writeFile(serverRoot.path() + QStringLiteral("/诗歌/%1.txt").arg(i, 4, 10, QLatin1Char('0')),
                      "x");
        LanTransferController server(serverRoot.path(), 0);
        LanTransferPage page(&server, {});
        page.resize(360, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(server.startLanServer());
        RecordListView* log = page.logList();
        PaintedRows painted(log);

        LanTransferController client(clientRoot.path(), server.serverPort());
        client.setServerAddress(QStringLiteral("127.0.0.1"));
        // waitFor runs an event loop until the task is done, so the server in this same process
        // can answer meanwhile.
        QCoro::waitFor(client.connectLanServer());
        QCOMPARE(client.remoteView().size(), 1);
        client.remoteView().at(0)->setSelected(true);
        QCoro::waitFor(client.lanTransferAction());
        QVERIFY(waitUntil([&]() { return server.log().size() >= 200; }, 30000));
        // Scrolled down to read, while files keep going out.
        QCoreApplication::processEvents();
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
        // The second visible row is followed, since the first may be cut by the top edge.
        const int reading = RecordListRows::shownRows(log).at(1);
        const QString readText = RecordListRows::texts(log).at(reading);
        const int readTop = log->rowRect(reading).top();
        const int rowsBefore = log->model()->rowCount();
        QVERIFY(waitUntil([&]() { return !client.running(); }, 60000));
        QCoreApplication::processEvents();
        QCOMPARE(server.log().size(), kFiles);
        QCOMPARE(log->model()->rowCount(), kFiles);
        // New entries go in above, so the row's index grows by the number added since. Row 100 of
        // 250 would end up at 100 + 600 - 250 = 450.
        const int now = reading + kFiles - rowsBefore;
        QCOMPARE(RecordListRows::texts(log).at(now), readText);
        // Same text at the same pixel height: the scroll bar must have moved by the height of the
        // rows inserted above.
        QCOMPARE(log->rowRect(now).top(), readTop);

        painted.reset();
        // Unlike update(), repaint() paints before it returns. This is a single paint, so the
        // bound is one screen.
        log->viewport()->repaint();
        const int screen = log->viewport()->height() / log->rowRect(now).height() + 2;
        QVERIFY2(painted.count() <= screen, qPrintable(QString::number(painted.count())));
        QVERIFY(log->findChildren<QLabel*>().isEmpty());
    }

    void sideMenuOpensThePanel()
    {
        TestEnvironment env;
        HomeController home;
        QVERIFY(!home.sidePanels()->hasOpener(HomeController::SidePanel::lanTransfer));
        PanelOpeners::registerFrameOpeners(&home);
        QVERIFY(home.sidePanels()->hasOpener(HomeController::SidePanel::lanTransfer));
        // ensure() builds the panel through the opener registered above. The cast gives null if
        // that opener made some other widget.
        auto* page =
            qobject_cast<LanTransferPage*>(home.sidePanels()->ensure(HomeController::SidePanel::lanTransfer));
        QVERIFY(page);
        // The panel must work on the controller held in the registry, not on one of its own.
        QCOMPARE(Registry::find<LanTransferController>(), page->controller());
        // Deleted while the home controller and the environment still exist, as both are locals
        // that end after this line.
        delete page;
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates. The moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLanPage)
#include "tst_lan_page.moc"
