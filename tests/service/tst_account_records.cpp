#include "app/core/preference_keys.h"
#include "app/platform/plugin_registrar.h"
#include "app/service/device_identity.h"
#include "app/service/model/user_account.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_environment.h"

#include <QTest>
#include <QUuid>

using Json = nlohmann::ordered_json;

class AccountRecordsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void accountReadsTheServiceReply_data();
    void accountReadsTheServiceReply();
    void accountWritesTheKeysInTheirOrder();
    void deviceIdIsANameBasedUuidOfTheMachineId();
    void deviceIdFallsBackToAStoredTimeBasedUuid();
    void timeBasedUuidHasVersion1AndARandomNode();
};

void AccountRecordsTest::accountReadsTheServiceReply_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("emailVerified");
    QTest::addColumn<double>("money");

    const QString base =
        QStringLiteral(R"({"id":7,"loginName":"li","password":"x","name":"","qq":"","qqId":"",)"
                       R"("phoneNumber":"","email":"")");
    QTest::newRow("full") << base +
                                 QStringLiteral(
                                     R"(,"emailVerified":true,"money":2,"createTime":"2024-01-01 00:00:00"})")
                          << true << true << 2.0;
    QTest::newRow("optional keys absent") << base + QStringLiteral("}") << true << false << 0.0;
    QTest::newRow("optional keys null")
        << base + QStringLiteral(R"(,"emailVerified":null,"money":null,"createTime":null})") << true << false
        << 0.0;
    QTest::newRow("required text null")
        << QStringLiteral(
               R"({"id":7,"loginName":null,"name":"","qq":"","qqId":"","phoneNumber":"","email":""})")
        << false << false << 0.0;
    QTest::newRow("id as text") << QStringLiteral(R"({"id":"7","loginName":"li","name":"","qq":"","qqId":"",)"
                                                  R"("phoneNumber":"","email":""})")
                                << false << false << 0.0;
    QTest::newRow("qqId missing")
        << QStringLiteral(R"({"id":7,"loginName":"li","name":"","qq":"","phoneNumber":"","email":""})")
        << false << false << 0.0;
    QTest::newRow("not an object") << QStringLiteral("\"ok\"") << false << false << 0.0;
}

void AccountRecordsTest::accountReadsTheServiceReply()
{
    QFETCH(QString, json);
    QFETCH(bool, ok);
    QFETCH(bool, emailVerified);
    QFETCH(double, money);
    QString error;
    const auto account = UserAccount::fromJson(Json::parse(json.toStdString()), &error);
    QCOMPARE(account.has_value(), ok);
    if (!ok) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(account->id, 7);
    QCOMPARE(account->loginName, QStringLiteral("li"));
    // The service's password field is never taken in.
    QVERIFY(!account->password.has_value());
    QCOMPARE(account->emailVerified, emailVerified);
    QCOMPARE(account->money, money);
}

void AccountRecordsTest::accountWritesTheKeysInTheirOrder()
{
    UserAccount account;
    account.id = 3;
    account.loginName = QStringLiteral("li");
    account.name = QStringLiteral("李明");
    account.emailVerified = true;
    QCOMPARE(QString::fromStdString(account.toJson().dump()),
             QStringLiteral(R"({"id":3,"loginName":"li","password":null,"name":"李明","qq":"","qqId":"",)"
                            R"("phoneNumber":"","email":"","money":0.0,"createTime":""})"));
    account.password = QStringLiteral(" pw ");
    QCOMPARE(QString::fromStdString(account.toJson()["password"].get<std::string>()), QStringLiteral(" pw "));
}

void AccountRecordsTest::deviceIdIsANameBasedUuidOfTheMachineId()
{
    TestEnvironment env;
    FakePlatform platform;
    PluginRegistrar::setMainRegistrar(&platform.registrar);
    const QString id = DeviceIdentity::getDeviceId();
    QCOMPARE(id.size(), 36);
    QCOMPARE(QUuid(id).version(), QUuid::Sha1);
    QVERIFY(!id.contains(platform.deviceInfo->machineId()));
    QCOMPARE(id, DeviceIdentity::deviceIdFromMachineId(QStringLiteral("0123456789abcdef")));
    QVERIFY(id != DeviceIdentity::deviceIdFromMachineId(QStringLiteral("0123456789abcdee")));
    // The platform's id is not stored: it is read again at every use.
    QCOMPARE(PrefKeys::DeviceId.get(), QString());
    const QVariantMap data = DeviceIdentity::readDeviceData();
    QCOMPARE(data.value(QStringLiteral("deviceId")).toString(), id);
    QVERIFY(data.contains(QStringLiteral("majorVersion")));
    QVERIFY(data.contains(QStringLiteral("displayVersion")));
    QVERIFY(data.contains(QStringLiteral("buildNumber")));
    // The log keeps the device id out.
    for (const QString& line : env.logLines)
        QVERIFY2(!line.contains(id), qPrintable(line));
    PluginRegistrar::setMainRegistrar(nullptr);
}

class NoMachineIdDevice : public FakeDeviceInfo
{
    Q_OBJECT
public:
    using FakeDeviceInfo::FakeDeviceInfo;
    QString machineId() override { return QString(); }
};

void AccountRecordsTest::deviceIdFallsBackToAStoredTimeBasedUuid()
{
    TestEnvironment env;
    PluginRegistrar registrar;
    NoMachineIdDevice device;
    registrar.provide<DeviceInfo>(&device);
    PluginRegistrar::setMainRegistrar(&registrar);
    const QString first = DeviceIdentity::getDeviceId();
    QCOMPARE(first.size(), 36);
    QCOMPARE(QUuid(first).version(), QUuid::Time);
    QCOMPARE(PrefKeys::DeviceId.get(), first);
    QCOMPARE(DeviceIdentity::getDeviceId(), first);

    PluginRegistrar::setMainRegistrar(nullptr);
    QCOMPARE(DeviceIdentity::readDeviceData(),
             QVariantMap({{QStringLiteral("Error:"), QStringLiteral("Failed to get platform version.")}}));
    QCOMPARE(DeviceIdentity::getDeviceId(), first);
}

void AccountRecordsTest::timeBasedUuidHasVersion1AndARandomNode()
{
    const QUuid a = DeviceIdentity::makeTimeBasedUuid();
    const QUuid b = DeviceIdentity::makeTimeBasedUuid();
    QVERIFY(a != b);
    for (const QUuid& id : {a, b}) {
        QCOMPARE(id.version(), QUuid::Time);
        QCOMPARE(id.variant(), QUuid::DCE);
        // The multicast bit marks a node that is no network card's address.
        QCOMPARE(id.data4[2] & 0x01, 0x01);
    }
    QVERIFY(QByteArray(reinterpret_cast<const char*>(a.data4) + 2, 6) !=
            QByteArray(reinterpret_cast<const char*>(b.data4) + 2, 6));
}

QTEST_GUILESS_MAIN(AccountRecordsTest)
#include "tst_account_records.moc"
