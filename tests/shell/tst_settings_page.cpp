/*
 * Drives the settings page through simulated clicks and key presses, then checks what each action
 * leaves behind: the stored preference, the text or check mark on the page, the broadcast notices,
 * and the sheets and toasts. init builds a new fake environment for each test function and data
 * row, and cleanup takes it down in reverse. Inside a test, a local Page puts the real
 * SettingsPage and its controller in a shown window and finds widgets by object name. Preferences
 * and host lists that the page reads while being built must be set before the Page is made.
 */
#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/core/sheet_service.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/service/config_cipher.h"
#include "app/service/host_list.h"
#include "app/service/online_config_keys.h"
#include "app/service/rest_client.h"
#include "app/shell/settings_controller.h"
#include "app/shell/ui/settings_page.h"
#include "app/widgets/label_button.h"
#include "app/widgets/option_row.h"
#include "tests/support/fake_platform.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/menu_texts.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {
using Json = nlohmann::ordered_json;

// Loads a host list with these group names, as a start does, without probing.
void loadGroupNames(const QString& names)
{
    // Builds the smallest list the tests need: the semicolon-separated names and one host in group
    // 1. The host's address is on the local machine.
    Json list;
    list["groupNames"] = names.toStdString();
    Json host;
    host["url"] = "http://127.0.0.1:9";
    host["group"] = 1;
    host["type"] = 2;
    list["downloadHosts"] = Json::array({host});
    PrefKeys::Hosts.set(QString::fromStdString(list.dump()));
    // The default hosts are stored encrypted, as the loader expects, but their content is plain
    // words and not a list, so the group names under test come from the list above.
    setPref(QString::fromLatin1(PrefKeys::OnlineConfigPrefix) + OnlineConfigKeys::DefaultDownloadHosts,
            prefText(encryptConfigValue(QStringLiteral("not a host"))));
    // The fixed clock covers the load alone. The empty override straight after it keeps a frozen
    // time from leaking into the rest of the test.
    Clock::setNowOverride([]() { return QDateTime::fromMSecsSinceEpoch(100); });
    HostList::loadDownloadHosts();
    Clock::setNowOverride({});
}

// The page as the side panel shows it, on a window of its own.
struct Page
{
    // The close callback captures this, so a Page has to stay where it was built. Members are
    // initialised before this body runs, so host already exists when it is handed to the page.
    Page()
    {
        page = new SettingsPage(
            Registry::putInstance(new SettingsController()), [this]() { ++closes; }, &host);
        host.resize(320, 700);
        page->resize(320, 700);
        host.show();
        settle();
    }
    // Three rounds, because handling one event may post another: what the first round queues is
    // delivered by the second or third.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    SettingsController* controller() const { return page->controller(); }
    template <class T> T* find(const QString& name) const { return page->findChild<T*>(name); }
    QString text(const QString& name) const
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Clicks the row's indicator and not the row itself, then runs events so callers can check the
    // outcome at once. A failed QVERIFY2 returns from this helper only; the calling test goes on.
    void tap(const QString& rowName)
    {
        auto* row = find<OptionRow>(rowName);
        QVERIFY2(row, qPrintable(rowName));
        QTest::mouseClick(row->indicator(), Qt::LeftButton);
        settle();
    }
    // Unlike tap, this runs no events after the click. Callers follow it with settle or waitUntil
    // before looking at the result.
    void press(const QString& buttonName)
    {
        auto* button = find<LabelButton>(buttonName);
        QVERIFY2(button, qPrintable(buttonName));
        QTest::mouseClick(button->button(), Qt::LeftButton);
    }
    QWidget host;
    SettingsPage* page = nullptr;
    int closes = 0;
};
} // namespace

class SettingsPageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void themeRadiosStoreTheirValue_data();
    void themeRadiosStoreTheirValue();
    void switchesWriteReadBackAndAct_data();
    void switchesWriteReadBackAndAct();
    void hostGroupMenu_data();
    void hostGroupMenu();
    void storageRow();
    void lineTest();

private:
    // These are held by pointer or optional so that init can build them anew and cleanup can
    // destroy them in a chosen order, while the test object itself lives through the whole run.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakePlatform> m_platform;
    std::optional<ServiceTestState> m_service;
    std::unique_ptr<ScriptedSheets> m_sheets;
    RecordedToasts m_toasts;
};

// The environment comes first, since the later helpers are built on top of it. m_toasts is a plain
// member that outlives each test, so its list is emptied here or one row would see the toasts of
// the row before.
void SettingsPageTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_platform = std::make_unique<FakePlatform>();
    PluginRegistrar::setMainRegistrar(&m_platform->registrar);
    m_service.emplace();
    m_sheets = std::make_unique<ScriptedSheets>();
    m_toasts.toasts.clear();
    ToastUtil::setPresenter(&m_toasts);
}

// Undoes init backwards, so the environment goes last. The timeout is reset here and not at the
// end of lineTest, because cleanup also runs when a check has failed and returned early.
void SettingsPageTest::cleanup()
{
    ToastUtil::setPresenter(nullptr);
    m_sheets.reset();
    m_service.reset();
    m_platform.reset();
    m_env.reset();
    RestClient::setTimeoutMillisForTests(0);
}

void SettingsPageTest::themeRadiosStoreTheirValue_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("stored");
    QTest::newRow("浅色 stores 1") << QStringLiteral("浅色") << 1;
    QTest::newRow("深色 stores 2") << QStringLiteral("深色") << 2;
    QTest::newRow("跟随系统 stores 0") << QStringLiteral("跟随系统") << 0;
}

void SettingsPageTest::themeRadiosStoreTheirValue()
{
    QFETCH(QString, label);
    QFETCH(int, stored);
    // Start from another value, so the tap is a change for every row.
    PrefKeys::ThemeType.set(stored == 1 ? 2 : 1);
    Page page;
    QList<AppNotice> notices;
    eventsOfType<AppNoticeEvent>().subscribe(
        &page.host, [&notices](const AppNoticeEvent& event) { notices << event.notice; });
    // The row's object name is built from its label, as in "theme_浅色", so changing a label in the
    // page also breaks this lookup.
    page.tap(QStringLiteral("theme_") + label);
    QCOMPARE(PrefKeys::ThemeType.get(), qint64(stored));
    QCOMPARE(page.controller()->themeType(), stored);
    // Waited for and not compared at once, since the notice may come later than the rounds of
    // events that tap runs.
    QVERIFY(waitUntil([&notices]() { return notices.contains(AppNotice::themeChanged); }));
    // After the rebuild exactly the tapped radio is checked.
    for (const QString& other :
         {QStringLiteral("浅色"), QStringLiteral("深色"), QStringLiteral("跟随系统")}) {
        // Looked up again by name on each pass, as a row pointer taken before the rebuild might no
        // longer be valid.
        auto* row = page.find<OptionRow>(QStringLiteral("theme_") + other);
        QVERIFY(row);
        QCOMPARE(row->isChecked(), other == label);
    }
}

// initial is what the page shows while the test has written nothing under the key, so these rows
// also pin the default of each switch.
void SettingsPageTest::switchesWriteReadBackAndAct_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("initial");
    QTest::newRow("深色模式下歌谱反色")
        << QStringLiteral("invertImage") << QStringLiteral("InvertImage") << true;
    QTest::newRow("主界面播放时自动弹出播放界面")
        << QStringLiteral("autoOpenPlayer") << QStringLiteral("ShowPlay") << false;
    QTest::newRow("屏幕常亮") << QStringLiteral("screenAlwaysOn") << QStringLiteral("IsWakeLock") << true;
    QTest::newRow("退出时清除缓存") << QStringLiteral("clearCacheOnExit") << QStringLiteral("ClearCache")
                                    << false;
}

void SettingsPageTest::switchesWriteReadBackAndAct()
{
    QFETCH(QString, row);
    QFETCH(QString, key);
    QFETCH(bool, initial);
    // The lock starts enabled, so finding it off later can only come from a switch. For the three
    // rows that have nothing to do with the screen it must still be on at the end.
    m_platform->wakeLock->enable();
    Page page;
    QList<AppNotice> notices;
    eventsOfType<AppNoticeEvent>().subscribe(
        &page.host, [&notices](const AppNoticeEvent& event) { notices << event.notice; });
    QCOMPARE(page.find<OptionRow>(row)->isChecked(), initial);

    page.tap(row);
    QCOMPARE(getBoolPref(key, !initial), !initial);
    QCOMPARE(page.find<OptionRow>(row)->isChecked(), !initial);
    page.tap(row);
    // The fallback handed in is the opposite of the expected value, so a key that was never
    // written fails here. For invertImage, a missing key would read false where true is expected.
    QCOMPARE(getBoolPref(key, !initial), initial);
    QCOMPARE(page.find<OptionRow>(row)->isChecked(), initial);
    Page::settle();

    // Only the screen switch holds the wake lock, and only the inversion redraws the score.
    if (row == QLatin1String("screenAlwaysOn")) {
        // Two taps have brought the switch back to its initial true, so the lock is held; the
        // third tap turns it off and must release it.
        QVERIFY(m_platform->wakeLock->isEnabled());
        page.tap(row);
        QVERIFY(!m_platform->wakeLock->isEnabled());
        QCOMPARE(PrefKeys::IsWakeLock.get(), false);
    } else {
        QVERIFY(m_platform->wakeLock->isEnabled());
    }
    // invertImage is tapped exactly twice, once off and once on, and each tap announces one
    // redraw. The third tap above belongs to screenAlwaysOn, which must announce none.
    QCOMPARE(notices.count(AppNotice::refreshImage), row == QLatin1String("invertImage") ? 2 : 0);
}

// pick is an index into the visible entries, stored is the number kept in the preference. In
// "a;;b" the names hold places 1, 2 and 3, the empty one is not shown, and so b is entry 2 but
// stores 3.
void SettingsPageTest::hostGroupMenu_data()
{
    QTest::addColumn<QString>("groupNames");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("pick");
    QTest::addColumn<int>("stored");
    QTest::newRow("no list: only 自动选择") << QString() << QStringList{QStringLiteral("自动选择")} << 0 << 0;
    QTest::newRow("a;b: b stores 2") << QStringLiteral("a;b")
                                     << QStringList{QStringLiteral("自动选择"), QStringLiteral("a"),
                                                    QStringLiteral("b")}
                                     << 2 << 2;
    QTest::newRow("a;;b: b stores its unfiltered place 3")
        << QStringLiteral("a;;b")
        << QStringList{QStringLiteral("自动选择"), QStringLiteral("a"), QStringLiteral("b")} << 2 << 3;
}

void SettingsPageTest::hostGroupMenu()
{
    QFETCH(QString, groupNames);
    QFETCH(QStringList, entries);
    QFETCH(int, pick);
    QFETCH(int, stored);
    if (!groupNames.isEmpty())
        loadGroupNames(groupNames);
    // Begins at 1, which no row expects to store, so a pick that writes nothing cannot pass.
    PrefKeys::HostGroup.set(1);
    Page page;
    page.controller()->start();
    Page::settle();
    page.press(QStringLiteral("hostGroupRowChange"));
    QMenu* menu = nullptr;
    // The menu is a popup without a known name here, so it is taken from the application once it
    // becomes active.
    QVERIFY(waitUntil([&menu]() {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    QCOMPARE(menuTexts(menu), entries);
    // A newly opened menu has no current entry, so the first Down lands on entry 0. Reaching entry
    // 2 therefore takes three presses.
    for (int i = 0; i <= pick; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(waitUntil([&]() { return page.text(QStringLiteral("hostGroupRowText")) == entries.at(pick); }));
    QCOMPARE(PrefKeys::HostGroup.get(), qint64(stored));
    // The next start names the same entry.
    QCOMPARE(HostList::shownHostGroupChoice(), entries.at(pick));
}

// Both folders are created up front. Root stays empty while the row already shows the folder in
// force, which is how the test tells a default from a written choice.
void SettingsPageTest::storageRow()
{
    const QString current = dataRootPath();
    QDir().mkpath(current);
    const QString other = QDir(m_env->root()).filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(other);
    Page page;
    QCOMPARE(page.text(QStringLiteral("storageRowText")), current);

    // A cancelled dialog and the folder in force change nothing: no write, no sheet.
    for (const QString& answer : {QString(), current}) {
        m_platform->fileDialogs->nextPath = answer;
        page.press(QStringLiteral("storageRowChange"));
        Page::settle();
        QCOMPARE(PrefKeys::Root.get(), QString());
        QVERIFY(m_sheets->sheets.isEmpty());
        QCOMPARE(page.text(QStringLiteral("storageRowText")), current);
    }

    m_platform->fileDialogs->nextPath = other;
    page.press(QStringLiteral("storageRowChange"));
    QVERIFY(waitUntil([&]() { return page.text(QStringLiteral("storageRowText")) == other; }));
    QCOMPARE(PrefKeys::Root.get(), other);
    // The test presses nothing on this sheet, yet Root and the row already hold the new folder.
    QCOMPARE(m_sheets->texts(QStringLiteral("confirm")),
             QStringList{QStringLiteral("是否将数据移动到新的位置？")});
}

void SettingsPageTest::lineTest()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    // The short limit of 400 ms makes the hanging request further down fail quickly.
    RestClient::setTimeoutMillisForTests(400);
    Page page;
    QCOMPARE(page.text(QStringLiteral("testApiHostText")), QString());

    QTest::mouseClick(page.find<QPushButton>(QStringLiteral("testLine")), Qt::LeftButton);
    QCOMPARE(m_sheets->texts(QStringLiteral("text")), QStringList{QStringLiteral("测试线路")});
    // press hands the text to the sheet and returns its answer: true once the host has replied,
    // false when the request fails.
    QCOMPARE(m_sheets->press(service.apiUrl()), std::optional<bool>(true));
    QCOMPARE(PrefKeys::TestApiHost.get(), service.apiUrl());
    QCOMPARE(m_toasts.last(), QStringLiteral("数据获取成功"));
    QVERIFY(waitUntil([&]() { return page.text(QStringLiteral("testApiHostText")) == service.apiUrl(); }));

    // A host that never answers: the sheet stays, the preference is cleared, the old text shows.
    QVERIFY(service.setFault(QStringLiteral("/hosts"), QStringLiteral("hang")));
    QTest::mouseClick(page.find<QPushButton>(QStringLiteral("testLine")), Qt::LeftButton);
    // The second sheet opens with the address that the first pass stored.
    QCOMPARE(m_sheets->last()->initialText, service.apiUrl());
    QCOMPARE(m_sheets->press(service.apiUrl()), std::optional<bool>(false));
    QCOMPARE(PrefKeys::TestApiHost.get(), QString());
    QCOMPARE(m_toasts.last(), QStringLiteral("数据获取失败"));
    // Gives a late label update the chance to happen, so the next check shows that the text really
    // stayed although the preference is empty.
    Page::settle();
    QCOMPARE(page.text(QStringLiteral("testApiHostText")), service.apiUrl());
}

QTEST_MAIN(SettingsPageTest)
#include "tst_settings_page.moc"
