// The "数据传输" panel on real widgets: both tabs, the server's switches and log, and the client
// list driven against a server on loopback.

#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/shell/home_controller.h"
#include "app/shell/ui/panel_openers.h"
#include "app/transfer/ui/entry_check_list.h"
#include "app/transfer/ui/lan_transfer_page.h"
#include "app/widgets/label_button.h"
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
#include <QTabBar>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {
using TestFiles::writeFile;

QPushButton* buttonNamed(QWidget* root, const char* objectName)
{
    auto* box = root->findChild<LabelButton*>(QString::fromLatin1(objectName));
    return box ? box->button() : nullptr;
}
} // namespace

class TestLanPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpShowsPortMappingOnlyForPublicPeers_data()
    {
        QTest::addColumn<bool>("publicPeers");
        QTest::addColumn<int>("paragraphs");
        QTest::newRow("local only") << false << 3;
        QTest::newRow("public allowed") << true << 4;
    }
    void helpShowsPortMappingOnlyForPublicPeers()
    {
        QFETCH(bool, publicPeers);
        QFETCH(int, paragraphs);
        TestEnvironment env;
        PrefKeys::LanAcceptPublicPeers.set(publicPeers);
        QTemporaryDir root;
        LanTransferController controller(root.path(), 0);
        LanTransferPage page(&controller, {});
        auto* help = page.findChild<QLabel*>(QStringLiteral("lanHelp"));
        QVERIFY(help);
        QCOMPARE(help->text().split(QLatin1Char('\n')).size(), paragraphs);
        QCOMPARE(help->text().contains(QStringLiteral("端口为1218")), publicPeers);
        QVERIFY(help->text().endsWith(QStringLiteral("数据接收完成后请退出再重新打开Velmora。")));
    }

    void serverTabFollowsTheController()
    {
        TestEnvironment env;
        QTemporaryDir root;
        writeFile(root.path() + QStringLiteral("/书/<b>粗</b>.txt"), "x");
        LanTransferController controller(root.path(), 0);
        LanTransferPage page(&controller, {});
        page.resize(360, 700);
        page.show();
        QCOMPARE(page.tabs()->tabText(0), QStringLiteral("服务端"));
        QCOMPARE(page.tabs()->tabText(1), QStringLiteral("客户端"));
        QVERIFY(page.addressLabel()->styleSheet().contains(controller.themeColor().name()));

        QPushButton* service = buttonNamed(&page, "lanServiceButton");
        QVERIFY(service);
        QCOMPARE(service->text(), QStringLiteral("开始服务"));
        service->click();
        QVERIFY(controller.serviceRunning());
        QCOMPARE(service->text(), QStringLiteral("关闭服务"));

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, controller.serverPort());
        socket.write("GET /%E4%B9%A6/%3Cb%3E%E7%B2%97%3C/b%3E.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(waitUntil([&]() { return !controller.log().isEmpty(); }));
        const auto rows = page.findChildren<QWidget*>(QStringLiteral("lanLogRow"));
        QCOMPARE(rows.size(), 1);
        const auto labels = rows.first()->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 2);
        QVERIFY(labels.at(0)->text().endsWith(QStringLiteral("发送")));
        // A name from the wire is shown as the text it is.
        QCOMPARE(labels.at(1)->text(), QStringLiteral("/书/<b>粗</b>.txt"));
        QCOMPARE(labels.at(1)->textFormat(), Qt::PlainText);

        // A later entry goes on top; the row shown before stays as it was.
        writeFile(root.path() + QStringLiteral("/书/二.txt"), "y");
        QTcpSocket second;
        second.connectToHost(QHostAddress::LocalHost, controller.serverPort());
        second.write("GET /%E4%B9%A6/%E4%BA%8C.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QVERIFY(waitUntil([&]() { return controller.log().size() == 2; }));
        QCOMPARE(page.findChildren<QWidget*>(QStringLiteral("lanLogRow")).size(), 2);
        QLayout* logLayout = page.findChild<QScrollArea*>(QStringLiteral("lanLog"))->widget()->layout();
        QCOMPARE(logLayout->itemAt(1)->widget(), rows.first());
        const auto newest = logLayout->itemAt(0)->widget()->findChildren<QLabel*>();
        QCOMPARE(newest.at(1)->text(), QStringLiteral("/书/二.txt"));

        service->click();
        QVERIFY(!controller.serviceRunning());
        QCOMPARE(service->text(), QStringLiteral("开始服务"));
    }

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
        QCOMPARE(client.serverAddress(), QStringLiteral("127.0.0.1"));
        action->click();
        QVERIFY(waitUntil([&]() { return action->text() == QStringLiteral("下载"); }));
        QCOMPARE(page.remoteList()->entries().size(), 1);
        QTest::mouseClick(page.remoteList()->lineAt(0), Qt::LeftButton, {}, QPoint(200, 10));
        QCOMPARE(page.remoteList()->entries().size(), 2);
        page.remoteList()->checkBoxAt(0)->click();
        QVERIFY(page.remoteList()->entries().at(0)->isSelected());

        action->click();
        QVERIFY(
            waitUntil([&]() { return !client.running() && toasts.last() == QStringLiteral("下载完成"); }));
        QVERIFY(QFileInfo::exists(clientRoot.path() + QStringLiteral("/诗歌/一.txt")));
        QVERIFY(page.progressCard()->isHidden());
        QVERIFY(page.addressField()->isEnabled());

        page.addressField()->setText(QStringLiteral("127.0.0.3"));
        QCOMPARE(action->text(), QStringLiteral("连接"));
        QVERIFY(page.remoteList()->entries().isEmpty());
    }

    void sideMenuOpensThePanel()
    {
        TestEnvironment env;
        HomeController home;
        QVERIFY(!home.sidePanels()->hasOpener(HomeController::SidePanel::lanTransfer));
        PanelOpeners::registerFrameOpeners(&home);
        QVERIFY(home.sidePanels()->hasOpener(HomeController::SidePanel::lanTransfer));
        auto* page =
            qobject_cast<LanTransferPage*>(home.sidePanels()->ensure(HomeController::SidePanel::lanTransfer));
        QVERIFY(page);
        QCOMPARE(Registry::find<LanTransferController>(), page->controller());
        delete page;
    }
};

QTEST_MAIN(TestLanPage)
#include "tst_lan_page.moc"
