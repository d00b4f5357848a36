#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/service/api_host_choice.h"
#include "app/service/config_cipher.h"
#include "app/service/online_config_keys.h"
#include "app/service/rest_client.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QTest>

namespace {
const QString kA2 = QStringLiteral("http://127.0.0.1:10002/api");
const QString kA11 = QStringLiteral("http://127.0.0.1:10011/api");
const QString kS2 = QStringLiteral("http://127.0.0.1:20002/api");
const QString kS11 = QStringLiteral("http://127.0.0.1:20011/api");
const QString kFinal = QStringLiteral("http://127.0.0.1:30000/api");

void storeConfig(const QString& key, const QString& value)
{
    setPref(QString::fromLatin1(PrefKeys::OnlineConfigPrefix) + key, prefText(encryptConfigValue(value)));
}

qint64 deadlineMillis()
{
    return *parseDateTimeMillis(QStringLiteral("2024-08-01 00:00:00"));
}

void installAt(qint64 millis)
{
    setPref(QString::fromLatin1(PrefKeys::InstallTime), PrefValue(millis));
}
} // namespace

class ApiHostChoiceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void hostChoice_data();
    void hostChoice();
    void probesMarkAndClearTheirHost();
    void failoverAgainstRealServices();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::optional<ServiceTestState> m_serviceState;
};

void ApiHostChoiceTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_serviceState.emplace();
}

void ApiHostChoiceTest::cleanup()
{
    m_env.reset();
    m_serviceState.reset();
}

void ApiHostChoiceTest::hostChoice_data()
{
    QTest::addColumn<qint64>("installOffset");
    QTest::addColumn<QString>("testHost");
    QTest::addColumn<QString>("disabledPrimary");
    QTest::addColumn<QString>("disabledSecondary");
    QTest::addColumn<QString>("deadline");
    QTest::addColumn<QString>("expected");

    QTest::newRow("installed at the deadline: group 11")
        << qint64(0) << QString() << QString() << QString() << QString() << kA11;
    QTest::newRow("installed 1 ms before: group 2")
        << qint64(-1) << QString() << QString() << QString() << QString() << kA2;
    QTest::newRow("the test host comes first")
        << qint64(-1) << QStringLiteral("http://127.0.0.1:4/api") << QString() << QString() << QString()
        << QStringLiteral("http://127.0.0.1:4/api");
    QTest::newRow("test host equal to a disabled primary gives the secondary")
        << qint64(-1) << kA2 << kA2 << QString() << QString() << kS2;
    QTest::newRow("disabled primary of group 11")
        << qint64(5) << QString() << kA11 << QString() << QString() << kS11;
    QTest::newRow("both disabled give the final host")
        << qint64(-1) << QString() << kA2 << kS2 << QString() << kFinal;
    QTest::newRow("a disabled secondary alone skips nothing")
        << qint64(-1) << QString() << QString() << kS2 << QString() << kA2;
    QTest::newRow("a later deadline moves an installation to group 2")
        << qint64(5) << QString() << QString() << QString() << QStringLiteral("2030-01-01 00:00:00") << kA2;
    QTest::newRow("a deadline that does not parse is the built-in one")
        << qint64(5) << QString() << QString() << QString() << QStringLiteral("soon") << kA11;
}

void ApiHostChoiceTest::hostChoice()
{
    QFETCH(qint64, installOffset);
    QFETCH(QString, testHost);
    QFETCH(QString, disabledPrimary);
    QFETCH(QString, disabledSecondary);
    QFETCH(QString, deadline);
    QFETCH(QString, expected);
    storeConfig(OnlineConfigKeys::ApiHost2, kA2);
    storeConfig(OnlineConfigKeys::ApiHost11, kA11);
    storeConfig(OnlineConfigKeys::SecondaryApiHost2, kS2);
    storeConfig(OnlineConfigKeys::SecondaryApiHost11, kS11);
    storeConfig(OnlineConfigKeys::FinalApiHost, kFinal);
    if (!deadline.isEmpty())
        storeConfig(OnlineConfigKeys::Deadline, deadline);
    installAt(deadlineMillis() + installOffset);
    PrefKeys::TestApiHost.set(testHost);
    PrefKeys::DisabledApiHost.set(disabledPrimary);
    PrefKeys::DisabledSecondaryApiHost.set(disabledSecondary);
    QCOMPARE(selectApiHost(), expected);
    QCOMPARE(RestClient().baseUrl(), expected);
}

void ApiHostChoiceTest::probesMarkAndClearTheirHost()
{
    LocalServiceLauncher service(
        LocalServiceLauncher::Options{{}, {}, {}, {QStringLiteral("/ping=status:503@1")}, {}});
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    installAt(deadlineMillis() - 1);
    storeConfig(OnlineConfigKeys::ApiHost2, service.apiUrl());

    QCoro::waitFor(checkPrimaryApiHost());
    QCOMPARE(PrefKeys::DisabledApiHost.get(), service.apiUrl());
    QVERIFY(m_env->logLines.contains(QStringLiteral("ping apiHost ") + service.apiUrl() +
                                     QStringLiteral(" error Exception: Service Unavailable")));
    // The next start finds it answering again.
    QCoro::waitFor(checkPrimaryApiHost());
    QCOMPARE(PrefKeys::DisabledApiHost.get(), QString());
}

void ApiHostChoiceTest::failoverAgainstRealServices()
{
    LocalServiceLauncher primary(LocalServiceLauncher::Options{{}, {}, {}, {QStringLiteral("*=hang")}, {}});
    LocalServiceLauncher secondary;
    LocalServiceLauncher final;
    QString error;
    QVERIFY2(primary.start(&error), qPrintable(error));
    QVERIFY2(secondary.start(&error), qPrintable(error));
    QVERIFY2(final.start(&error), qPrintable(error));
    RestClient::setTimeoutMillisForTests(300);
    installAt(deadlineMillis() - 1);
    storeConfig(OnlineConfigKeys::ApiHost2, primary.apiUrl());
    storeConfig(OnlineConfigKeys::SecondaryApiHost2, secondary.apiUrl());
    storeConfig(OnlineConfigKeys::FinalApiHost, final.apiUrl());

    QCoro::waitFor(checkPrimaryApiHost());
    QCoro::waitFor(checkSecondaryApiHost());
    QCOMPARE(PrefKeys::DisabledApiHost.get(), primary.apiUrl());
    QCOMPARE(PrefKeys::DisabledSecondaryApiHost.get(), QString());
    QCOMPARE(selectApiHost(), secondary.apiUrl());
    RestClient client;
    QVERIFY(QCoro::waitFor(client.restGet(QStringLiteral("/ping"))).succeeded());
    QCOMPARE(secondary.requestCount(QStringLiteral("/ping")), 2);

    // The secondary fails too: every default-host call goes to the final host.
    QVERIFY(secondary.setFault(QStringLiteral("/ping"), QStringLiteral("badjson")));
    QCoro::waitFor(checkSecondaryApiHost());
    QCOMPARE(selectApiHost(), final.apiUrl());
    RestClient last;
    QVERIFY(QCoro::waitFor(last.restGet(QStringLiteral("/ping"))).succeeded());
    QCOMPARE(final.requestCount(QStringLiteral("/ping")), 1);
}

QTEST_GUILESS_MAIN(ApiHostChoiceTest)
#include "tst_api_host_choice.moc"
