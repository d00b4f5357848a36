/*
 * Checks how online configuration values are encrypted, cached, refreshed from a local service and
 * read back. Before each test, init builds a new environment and service state and starts
 * recording posted notices. A typical test writes preferences or points the client at a local
 * service, runs a refresh, then compares the answer of getOnlineConfig, the stored preference, the
 * saved timestamp and the request counts. Restarting the service state stands for a new process:
 * cached answers are dropped while the preferences stay. Hosts and their faults are local, so the
 * tests need no outside network.
 */
#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/service/api_host_choice.h"
#include "app/service/config_cipher.h"
#include "app/service/host_list.h"
#include "app/service/online_config.h"
#include "app/service/online_config_keys.h"
#include "app/service/service_host_state.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <QTest>

namespace {
// 32 ASCII bytes, the key length AES-256 takes. It is separate from the key behind
// encryptConfigValue, so text made with it also serves as a value the application cannot read.
const QByteArray kTestKey = QByteArrayLiteral("0123456789abcdef0123456789abcdef");

// Reads the preference itself, past the cache and the decryption of getOnlineConfig, so a test can
// see the stored form.
QString storedPref(const QString& key)
{
    return getStringPref(QString::fromLatin1(PrefKeys::OnlineConfigPrefix) + key);
}

// Writes the text as it is, without encrypting it. Callers pass either the result of
// encryptConfigValue or deliberately unreadable text.
void storeRaw(const QString& key, const QString& stored)
{
    setPref(QString::fromLatin1(PrefKeys::OnlineConfigPrefix) + key, prefText(stored));
}

// Gives a URL on which nothing listens. Port 0 lets the system pick a free port, which is then
// released, so a connection there is refused at once instead of timing out.
QString refusedUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Must be read before close(), because a server that no longer listens reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/api").arg(port);
}

// The cast brings the list's count to int, the type of the literals it is compared with.
int noticeCount(const QList<AppNotice>& notices)
{
    return static_cast<int>(notices.count(AppNotice::onlineConfigChanged));
}
} // namespace

// Qt Test runs the private slots in order of declaration, with init and cleanup around each test
// function and each of its data rows. A slot ending in _data fills the table for the test of the
// same name.
class OnlineConfigTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void knownAnswer_data();
    void knownAnswer();
    void roundTripWithTheBuildKey();
    void unreadableStoredValueGivesTheDefault_data();
    void unreadableStoredValueGivesTheDefault();
    void firstAnswerStandsForTheProcess();
    void refreshStoresEncryptedValues();
    void recordsOfTheKnownStampPostNothing();
    void emptyValueClearsTheKey();
    void hostValueThatIsNoUrlIsNotTaken();
    void fallbackHostIsTriedOncePerProcess();
    void newApiHostRefreshesTheHostList();
    void failedRefreshChangesNothing();
    void stateOfATestStandsInAndGivesBack();

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Optional because it is built anew in init. Tests call restart on it to drop the cached
    // answers or to set another list of fallback hosts.
    std::optional<ServiceTestState> m_serviceState;
    QList<AppNotice> m_notices;
    QObject m_context;
};

// The service state starts with an empty fallback list, so a failing host has no substitute unless
// the test supplies one. This runs once per test, so the exact notice counts below rely on
// subscriptions of earlier runs no longer delivering.
void OnlineConfigTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_serviceState.emplace(QStringList());
    m_notices.clear();
    eventsOfType<AppNoticeEvent>().subscribe(&m_context,
                                             [this](const AppNoticeEvent& e) { m_notices << e.notice; });
}

void OnlineConfigTest::cleanup()
{
    m_env.reset();
    m_serviceState.reset();
}

void OnlineConfigTest::knownAnswer_data()
{
    // Made with: printf '%s' TEXT | openssl enc -aes-256-ecb -K <hex of the key> -nosalt | base64
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("stored");
    QTest::newRow("host URL") << QStringLiteral("http://127.0.0.1:47820/api")
                              << QStringLiteral("A9Sm/ICdAjYdvsdDUHcGQuClbgP1RTHpu4BnHhgUayE=");
    // Six characters but 16 bytes in UTF-8 (4 x 3 + 1 + 3), so this row also fills a block exactly
    // and covers the conversion from QString to bytes.
    QTest::newRow("Chinese text") << QStringLiteral("晨星诗歌 ✓")
                                  << QStringLiteral("NxZMzaNDhZKBWM3Z3FpbdIqjYkH96N8FTcMlxsaVuJ4=");
    QTest::newRow("a whole block gets a block of padding")
        << QStringLiteral("0123456789abcdef")
        << QStringLiteral("+DyaYNwM25ghn3nW1dsWNYqjYkH96N8FTcMlxsaVuJ4=");
}

// Fixed expected text is possible because ECB uses no initialization vector: the same key and text
// give the same result each time. Checking both directions against it catches a change that
// encrypt and decrypt would share, which a round trip alone would miss.
void OnlineConfigTest::knownAnswer()
{
    QFETCH(QString, plain);
    QFETCH(QString, stored);
    QCOMPARE(ConfigCipher::encrypt(plain, kTestKey), stored);
    QCOMPARE(ConfigCipher::decrypt(stored, kTestKey), std::optional<QString>(plain));
}

void OnlineConfigTest::roundTripWithTheBuildKey()
{
    // The texts cover one byte, a character outside the basic plane that takes two QChars, and
    // 2000 characters of three UTF-8 bytes each, 6000 bytes spread over many blocks.
    for (const QString& text :
         {QStringLiteral("a"), QStringLiteral("诗歌·赞美🎵"), QString(2000, QChar(0x6B4C))}) {
        const QString stored = encryptConfigValue(text);
        QVERIFY(stored != text);
        QCOMPARE(decryptConfigValue(stored), std::optional<QString>(text));
    }
    // An empty stored value is readable and means empty text. The result must hold a value, unlike
    // the empty optional.
    QCOMPARE(decryptConfigValue(QString()), std::optional<QString>(QString()));
}

void OnlineConfigTest::unreadableStoredValueGivesTheDefault_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("garbage Base64") << QStringLiteral("!!not base64!!");
    // Valid Base64, but it decodes to three bytes, while an AES block has 16.
    QTest::newRow("not a whole block") << QStringLiteral("AAAA");
    QTest::newRow("made with another key") << ConfigCipher::encrypt(QStringLiteral("secret"), kTestKey);
    QTest::newRow("characters outside Latin-1") << QStringLiteral("晨星");
}

// An unreadable value must act like a missing one and give the caller's default. The log may
// mention the failure, but must not repeat the stored text.
void OnlineConfigTest::unreadableStoredValueGivesTheDefault()
{
    QFETCH(QString, stored);
    storeRaw(QStringLiteral("HelpUrl"), stored);
    QCOMPARE(getOnlineConfig(QStringLiteral("HelpUrl"), QStringLiteral("默认")), QStringLiteral("默认"));
    for (const QString& line : m_env->logLines)
        QVERIFY(!line.contains(stored));
}

void OnlineConfigTest::firstAnswerStandsForTheProcess()
{
    // With nothing stored, the default of the first caller becomes the cached answer. The next
    // call passes "300" and still gets "200".
    QCOMPARE(getOnlineConfig(OnlineConfigKeys::Speed, QStringLiteral("200")), QStringLiteral("200"));
    QCOMPARE(getOnlineConfig(OnlineConfigKeys::Speed, QStringLiteral("300")), QStringLiteral("200"));
    // A stored value written meanwhile does not change the cached answer.
    storeRaw(OnlineConfigKeys::Speed, encryptConfigValue(QStringLiteral("500")));
    // Called without a default, so "200" can come from nowhere but the cache.
    QCOMPARE(getOnlineConfig(OnlineConfigKeys::Speed), QStringLiteral("200"));
}

void OnlineConfigTest::refreshStoresEncryptedValues()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    service.putConfig(QStringLiteral("HelpUrl"), QStringLiteral("http://127.0.0.1:9/帮助"));
    // The record put last carries the newest timestamp, which the refresh is expected to save.
    const auto last = service.putConfig(QStringLiteral("ZanDay"), QStringLiteral("30"));
    // Asked before the refresh on purpose: it caches the default 9999, so the later answer 30
    // shows that a refresh replaces cached answers too.
    QCOMPARE(getOnlineConfig(QStringLiteral("ZanDay"), QStringLiteral("9999")), QStringLiteral("9999"));

    QCoro::waitFor(refreshOnlineConfig());
    // Comparing with freshly encrypted text works because encryption is deterministic. With a
    // random part in it, the stored value would have to be decrypted first.
    QCOMPARE(storedPref(QStringLiteral("HelpUrl")),
             encryptConfigValue(QStringLiteral("http://127.0.0.1:9/帮助")));
    QVERIFY(!storedPref(QStringLiteral("HelpUrl")).contains(QStringLiteral("127.0.0.1")));
    // The cached default is replaced by the fetched value.
    QCOMPARE(getOnlineConfig(QStringLiteral("ZanDay"), QStringLiteral("9999")), QStringLiteral("30"));
    QCOMPARE(PrefKeys::ConfigTimestamp.get(), last["timestamp"].get<qint64>());
    // The notice may arrive after the refresh task has ended, hence the wait.
    QVERIFY(waitUntil([this] { return noticeCount(m_notices) == 1; }));

    // A later start reads it back from the stored preference.
    m_serviceState->restart(QStringList());
    QCOMPARE(getOnlineConfig(QStringLiteral("HelpUrl")), QStringLiteral("http://127.0.0.1:9/帮助"));
    // It asks only for what changed since, and nothing did.
    QCoro::waitFor(refreshOnlineConfig());
    // Gives a second notice time to arrive. Without the wait, the count could still be one simply
    // because it was read too early.
    QTest::qWait(50);
    QCOMPARE(noticeCount(m_notices), 1);
}

// The saved stamp and the record's stamp are both 5. The value is still taken, but since 5 is not
// newer than 5, the stamp stays and no notice is posted.
void OnlineConfigTest::recordsOfTheKnownStampPostNothing()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    PrefKeys::ConfigTimestamp.set(5);
    QVERIFY(
        service.setFault(QStringLiteral("/config"),
                         QStringLiteral("body:{\"code\":200,\"msg\":\"\",\"result\":[{\"id\":1,\"appId\":19,"
                                        "\"key\":\"qq\",\"value\":\"123\",\"timestamp\":5}]}")));
    QCoro::waitFor(refreshOnlineConfig());
    QCOMPARE(getOnlineConfig(OnlineConfigKeys::Qq), QStringLiteral("123"));
    QCOMPARE(PrefKeys::ConfigTimestamp.get(), qint64(5));
    QTest::qWait(50);
    QCOMPARE(noticeCount(m_notices), 0);
}

// An empty value from the service is an instruction to clear, not a missing record. Both keys
// start with an old value, so the test can tell clearing from leaving alone.
void OnlineConfigTest::emptyValueClearsTheKey()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    storeRaw(OnlineConfigKeys::Qq, encryptConfigValue(QStringLiteral("old")));
    storeRaw(OnlineConfigKeys::FinalApiHost, encryptConfigValue(QStringLiteral("http://127.0.0.1:5/api")));
    service.putConfig(OnlineConfigKeys::Qq, QString());
    service.putConfig(OnlineConfigKeys::FinalApiHost, QString());
    QCoro::waitFor(refreshOnlineConfig());
    QCOMPARE(storedPref(OnlineConfigKeys::Qq), QString());
    // Within the same run the cached empty text wins over the caller's default.
    QCOMPARE(getOnlineConfig(OnlineConfigKeys::Qq, QStringLiteral("default")), QString());
    // A host key cleared by the service answers its built-in default.
    QCOMPARE(finalApiHost(), OnlineConfigKeys::builtInDefault(OnlineConfigKeys::FinalApiHost));
    // The next run answers the caller's default.
    m_serviceState->restart(QStringList());
    QCOMPARE(getOnlineConfig(OnlineConfigKeys::Qq, QStringLiteral("default")), QStringLiteral("default"));
}

// Values for host keys are checked before they are stored. The first has a scheme that is not a
// web one, the second has no scheme in front of the address. A key with an earlier value keeps it,
// and a key without one answers its built-in default.
void OnlineConfigTest::hostValueThatIsNoUrlIsNotTaken()
{
    LocalServiceLauncher service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    const QString previous = QStringLiteral("http://127.0.0.1:6/api");
    storeRaw(OnlineConfigKeys::ApiHost11, encryptConfigValue(previous));
    service.putConfig(OnlineConfigKeys::ApiHost11, QStringLiteral("javascript:alert(1)"));
    service.putConfig(OnlineConfigKeys::SecondaryApiHost11, QStringLiteral("127.0.0.1:7/api"));
    QCoro::waitFor(refreshOnlineConfig());
    QCOMPARE(getOnlineConfig(OnlineConfigKeys::ApiHost11), previous);
    QCOMPARE(onlineConfigHost(OnlineConfigKeys::SecondaryApiHost11),
             OnlineConfigKeys::builtInDefault(OnlineConfigKeys::SecondaryApiHost11));
}

// The first fetch goes from the primary host (502) to the refused port and then to the fallback
// that answers. Hosts tried are taken off the list, so the second fetch has the primary alone and
// reports its error. This gives two requests to the primary and one to the fallback.
void OnlineConfigTest::fallbackHostIsTriedOncePerProcess()
{
    // In the positional options the fourth list holds faults as path=fault and the fifth holds
    // configuration values as key=value.
    LocalServiceLauncher primary(
        LocalServiceLauncher::Options{{}, {}, {}, {QStringLiteral("/config=status:502")}, {}});
    LocalServiceLauncher fallback(LocalServiceLauncher::Options{{}, {}, {}, {}, {QStringLiteral("qq=4321")}});
    QString error;
    QVERIFY2(primary.start(&error), qPrintable(error));
    QVERIFY2(fallback.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(primary.apiUrl());
    m_serviceState->restart(QStringList{refusedUrl(), fallback.apiUrl()});

    auto first = QCoro::waitFor(fetchOnlineConfig(0));
    QVERIFY2(first.success(), qPrintable(requestResultErrorText(first)));
    QCOMPARE(first.data().size(), 1);
    QCOMPARE(first.data().at(0).value, QStringLiteral("4321"));
    QVERIFY(OnlineConfig::remainingFallbackHosts().isEmpty());

    // The list is spent: the failing host's envelope decides now.
    auto second = QCoro::waitFor(fetchOnlineConfig(0));
    QVERIFY(!second.success());
    QCOMPARE(requestResultErrorText(second), QStringLiteral("Bad Gateway"));
    QCOMPARE(fallback.requestCount(QStringLiteral("/config")), 1);
    QCOMPARE(primary.requestCount(QStringLiteral("/config")), 2);
}

// The refresh itself replaces the API host, so the host list must be fetched from the new host.
// TestApiHost stays unset here, which leaves the choice to the stored configuration.
void OnlineConfigTest::newApiHostRefreshesTheHostList()
{
    LocalServiceLauncher current;
    LocalServiceLauncher next;
    QString error;
    QVERIFY2(current.start(&error), qPrintable(error));
    QVERIFY2(next.start(&error), qPrintable(error));
    // With an install time one millisecond before this moment, selectApiHost answers the value of
    // ApiHost2, as the check before the refresh confirms.
    const qint64 deadline = *parseDateTimeMillis(QStringLiteral("2024-08-01 00:00:00"));
    setPref(QString::fromLatin1(PrefKeys::InstallTime), PrefValue(deadline - 1));
    storeRaw(OnlineConfigKeys::ApiHost2, encryptConfigValue(current.apiUrl()));
    current.putConfig(OnlineConfigKeys::ApiHost2, next.apiUrl());
    QCOMPARE(selectApiHost(), current.apiUrl());

    QCoro::waitFor(refreshOnlineConfig());
    QCOMPARE(selectApiHost(), next.apiUrl());
    // The host list is requested in the background, so its arrival at the new host and the parsed
    // result are both waited for.
    QVERIFY(waitUntil([&next] { return next.requestCount(QStringLiteral("/hosts")) == 1; }));
    QVERIFY(waitUntil([] { return HostList::currentHostConfig().has_value(); }));
    QCOMPARE(current.requestCount(QStringLiteral("/hosts")), 0);
}

// The envelope has code 200, but its non-empty msg makes it a failure. The saved timestamp must
// stay at 77, so that the next refresh still asks from the same point.
void OnlineConfigTest::failedRefreshChangesNothing()
{
    LocalServiceLauncher service(LocalServiceLauncher::Options{
        {}, {}, {}, {QStringLiteral("/config=body:{\"code\":200,\"msg\":\"维护中\",\"result\":null}")}, {}});
    LocalServiceLauncher fallback;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    QVERIFY2(fallback.start(&error), qPrintable(error));
    PrefKeys::TestApiHost.set(service.apiUrl());
    m_serviceState->restart(QStringList{fallback.apiUrl()});
    PrefKeys::ConfigTimestamp.set(77);
    QCoro::waitFor(refreshOnlineConfig());
    QCOMPARE(PrefKeys::ConfigTimestamp.get(), qint64(77));
    QVERIFY(m_env->logLines.contains(QStringLiteral("OnlineConfig update failed: 维护中")));
    // A reply with code 200 and a msg does not go on to the fallback hosts.
    QCOMPARE(service.requestCount(QStringLiteral("/config")), 1);
    QCOMPARE(fallback.requestCount(QStringLiteral("/config")), 0);
}

// A ServiceHostState becomes the current one while it lives, and its end puts the previous one
// back. Cached answers and fallback hosts belong to the state: "inner" is not seen outside, and
// the outer state still answers "outer" although the last call passes "other".
void OnlineConfigTest::stateOfATestStandsInAndGivesBack()
{
    ServiceHostState& outer = ServiceHostState::current();
    QCOMPARE(getOnlineConfig(OnlineConfigKeys::HelpUrl, QStringLiteral("outer")), QStringLiteral("outer"));
    {
        ServiceHostState inner(QStringList{QStringLiteral("http://127.0.0.1:9/api")});
        QCOMPARE(&ServiceHostState::current(), &inner);
        // Nothing cached by the other state reaches this one.
        QCOMPARE(getOnlineConfig(OnlineConfigKeys::HelpUrl, QStringLiteral("inner")),
                 QStringLiteral("inner"));
        QCOMPARE(inner.takeFallbackHost(), std::optional<QString>(QStringLiteral("http://127.0.0.1:9/api")));
    }
    QCOMPARE(&ServiceHostState::current(), &outer);
    QCOMPARE(getOnlineConfig(OnlineConfigKeys::HelpUrl, QStringLiteral("other")), QStringLiteral("outer"));
    QVERIFY(OnlineConfig::remainingFallbackHosts().isEmpty());
}

QTEST_GUILESS_MAIN(OnlineConfigTest)
#include "tst_online_config.moc"
