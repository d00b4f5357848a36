/*
 * Checks the help and contact actions of the application without opening anything real. Settings
 * such as the help page, the mail address and the QQ number are put straight into the current
 * service state. A fake platform records the URLs that would be launched, while scripted sheets
 * and recorded toasts show what the user would see and let a test press a button. Sheets and
 * toasts are set up before the action they observe.
 */
#include "app/core/app_environment.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/platform/plugin_registrar.h"
#include "app/service/online_config_keys.h"
#include "app/service/service_host_state.h"
#include "app/shell/app_support.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QUrlQuery>

class AppSupportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The environment comes first because the preferences and the service state build on it;
        // cleanup goes in the reverse order.
        m_env = std::make_unique<TestEnvironment>();
        m_env->loadPrefs();
        m_service = std::make_unique<ServiceTestState>();
        m_platform = std::make_unique<FakePlatform>();
        // Set again for each test, because the registrar belongs to m_platform, which is replaced
        // each time.
        PluginRegistrar::setMainRegistrar(&m_platform->registrar);
        // Fixed values that return in the mail body as "1.5.0(15)".
        AppEnvironment::appVersion = QStringLiteral("1.5.0");
        AppEnvironment::appBuildNumber = 15;
    }
    void cleanup()
    {
        m_platform.reset();
        m_service.reset();
        m_env.reset();
    }

    void helpOpensOnlyWebPages_data();
    void helpOpensOnlyWebPages();
    void contactOffersQqOnlyBeforeTheDeadline_data();
    void contactOffersQqOnlyBeforeTheDeadline();
    void mailIsBuiltAsMailto();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ServiceTestState> m_service;
    std::unique_ptr<FakePlatform> m_platform;
};

void AppSupportTest::helpOpensOnlyWebPages_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << QStringLiteral("https://example.org/help") << true;
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("no host") << QStringLiteral("http:///x") << false;
}

void AppSupportTest::helpOpensOnlyWebPages()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    RecordedToasts toasts;
    m_service->hosts().storeConfigValue(OnlineConfigKeys::HelpUrl, url);
    AppSupport::openHelp();
    // A refused address must both launch nothing and tell the user so with a toast; an accepted
    // one launches once and stays silent.
    QCOMPARE(m_platform->urlLauncher->launched.size(), opened ? 1 : 0);
    QCOMPARE(toasts.texts(), opened ? QStringList() : QStringList{QStringLiteral("出现问题")});
}

// QQ is offered under two conditions, and each of the last two rows breaks one of them: the number
// is the word "none", or the deadline is 2020 instead of 2099.
void AppSupportTest::contactOffersQqOnlyBeforeTheDeadline_data()
{
    QTest::addColumn<QString>("qq");
    QTest::addColumn<QString>("deadline");
    QTest::addColumn<bool>("offered");
    QTest::newRow("offered") << QStringLiteral("12345") << QStringLiteral("2099-01-01 00:00:00") << true;
    QTest::newRow("qq none") << QStringLiteral("none") << QStringLiteral("2099-01-01 00:00:00") << false;
    QTest::newRow("installed after the deadline")
        << QStringLiteral("12345") << QStringLiteral("2020-01-01 00:00:00") << false;
}

void AppSupportTest::contactOffersQqOnlyBeforeTheDeadline()
{
    QFETCH(QString, qq);
    QFETCH(QString, deadline);
    QFETCH(bool, offered);
    ScriptedSheets sheets;
    m_service->hosts().storeConfigValue(OnlineConfigKeys::Qq, qq);
    m_service->hosts().storeConfigValue(OnlineConfigKeys::Email, QStringLiteral("me@example.org"));
    m_service->hosts().storeConfigValue(OnlineConfigKeys::Deadline, deadline);
    // The mail address is shown in either case, so the sheet is never empty. QQ adds a second line
    // of text and a second button.
    AppSupport::showContactOptions();
    QVERIFY(sheets.last());
    QCOMPARE(sheets.last()->title, QStringLiteral("联系方式"));
    if (offered) {
        QCOMPARE(sheets.last()->text, QStringLiteral("邮箱地址：me@example.org\nQQ:12345"));
        QCOMPARE(sheets.last()->actionLabels,
                 QStringList({QStringLiteral("打开邮箱"), QStringLiteral("复制QQ")}));
        // Index 1 is the second button, which copies the number alone, without the "QQ:" label of
        // the text.
        QCOMPARE(sheets.press(QString(), 1), std::optional<bool>(true));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12345"));
    } else {
        QCOMPARE(sheets.last()->text, QStringLiteral("邮箱地址：me@example.org"));
        QCOMPARE(sheets.last()->actionLabels, QStringList{QStringLiteral("打开邮箱")});
    }
}

// Presses the mail button twice, first with a plain address and then with one that has a query of
// its own. The first must give a mailto URL with the address as path and the subject and body as
// query items.
void AppSupportTest::mailIsBuiltAsMailto()
{
    ScriptedSheets sheets;
    RecordedToasts toasts;
    m_service->hosts().storeConfigValue(OnlineConfigKeys::Qq, QStringLiteral("none"));
    m_service->hosts().storeConfigValue(OnlineConfigKeys::Email, QStringLiteral("me@example.org"));
    AppSupport::showContactOptions();
    QCOMPARE(sheets.press(), std::optional<bool>(true));
    QCOMPARE(m_platform->urlLauncher->launched.size(), 1);
    const QUrl mail = m_platform->urlLauncher->launched.constFirst();
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.path(), QStringLiteral("me@example.org"));
    const QUrlQuery query(mail);
    // Compared fully decoded, so the test does not depend on how the Chinese text and the spaces
    // are escaped in the URL.
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Velmora反馈"));
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
             QStringLiteral("Velmora 1.5.0(15) linux"));

    // An address that would smuggle its own query in is not opened.
    m_service->hosts().storeConfigValue(OnlineConfigKeys::Email,
                                        QStringLiteral("me@example.org?attach=/etc/passwd"));
    AppSupport::showContactOptions();
    // The press still counts as handled, although the action ends in a toast instead of a launch.
    QCOMPARE(sheets.press(), std::optional<bool>(true));
    // The launch list is not cleared in between, so 1 means that the second press added nothing.
    QCOMPARE(m_platform->urlLauncher->launched.size(), 1);
    QCOMPARE(toasts.texts(), QStringList{QStringLiteral("打开邮箱失败，请自行登录邮箱反馈。")});
}

// Starts a GUI application, which QGuiApplication::clipboard() needs.
QTEST_MAIN(AppSupportTest)
#include "tst_app_support.moc"
