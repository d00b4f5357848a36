/*
 * Checks the HTTP client of the service: how replies and failures become envelopes, which headers
 * go to which host, and how values are put on the wire. One local service runs for the whole class
 * and plays faults such as wrong status codes, cut bodies and silence. Where the bytes of a
 * request matter, a RecordingServer takes its place and keeps what arrived. The preference
 * TestApiHost decides which host counts as the service, so tests set it before they make a client.
 */
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/service/request_service.h"
#include "app/service/rest_client.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>
#include <cstring>

#include "velmora_build_settings.h"

namespace {
// Matches the start of a line because the error text that follows varies with the platform and the
// kind of failure.
bool anyLineStartsWith(const QStringList& lines, const QString& prefix)
{
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

// Lower-case hex digest of the UTF-8 bytes, the form in which the token header is expected.
QString md5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
} // namespace

class RestClientTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void envelopeFromTheService_data();
    void envelopeFromTheService();
    void refusedPortIsASocketFailure();
    void errorTextOfAResult_data();
    void errorTextOfAResult();
    void headersAreFixedWhenTheClientIsMade();
    void emptyBaseUrlTakesTheChoiceOfThatMoment();
    void signedHeadersOnlyReachTheServiceHosts();
    void redirectToAnotherOriginIsNotFollowed();
    void headerValueWithLineBreakIsRefusedLocally();
    void queryValuesArriveExactly();

private:
    // Started once in initTestCase and shared by the tests, which saves a start for each data row.
    // Faults set on it outlive a test, so init clears them.
    LocalServiceLauncher m_service;
    std::unique_ptr<TestEnvironment> m_env;
    std::optional<ServiceTestState> m_serviceState;
};

void RestClientTest::initTestCase()
{
    QString error;
    QVERIFY2(m_service.start(&error), qPrintable(error));
}

// emplace ends the state of the previous test before it builds the new one. TestApiHost is set
// last, in the new environment, so that a client without a base URL reaches m_service.
void RestClientTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_serviceState.emplace();
    PrefKeys::TestApiHost.set(m_service.apiUrl());
    QVERIFY(m_service.clearFaults());
}

void RestClientTest::cleanup()
{
    // Keeps the 400 ms set by envelopeFromTheService from reaching later tests.
    RestClient::setTimeoutMillisForTests(0);
    m_env.reset();
}

// Success depends on msg being empty, not on code: code 500 with an empty msg succeeds, while code
// 200 with msg "x" fails. Code 888 marks failures found by the client itself, such as a malformed
// envelope or a lost connection. HTTP errors and broken connections are logged, but a reply that
// arrives whole with status 200 and cannot be used is not.
void RestClientTest::envelopeFromTheService_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("success");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("msg"); // "" means any non-empty text when success is false
    QTest::addColumn<bool>("logged");

    QTest::newRow("normal reply") << QString() << true << qint64(200) << QString() << false;
    QTest::newRow("code 500 with empty msg is a success")
        << QStringLiteral("body:{\"code\":500,\"msg\":\"\",\"result\":null}") << true << qint64(500)
        << QString() << false;
    QTest::newRow("msg x is a failure") << QStringLiteral("body:{\"code\":200,\"msg\":\"x\",\"result\":[1]}")
                                        << false << qint64(200) << QStringLiteral("x") << false;
    QTest::newRow("array body") << QStringLiteral("body:[1,2]") << false << qint64(888) << QString() << false;
    QTest::newRow("missing msg") << QStringLiteral("body:{\"code\":200,\"result\":1}") << false << qint64(888)
                                 << QString() << false;
    // The code must be a JSON integer. Neither the text "200" nor the number 200.5 in the next row
    // is converted.
    QTest::newRow("code as text") << QStringLiteral("body:{\"code\":\"200\",\"msg\":\"\"}") << false
                                  << qint64(888) << QString() << false;
    QTest::newRow("code 200.5") << QStringLiteral("body:{\"code\":200.5,\"msg\":\"\"}") << false
                                << qint64(888) << QString() << false;
    QTest::newRow("broken JSON") << QStringLiteral("badjson") << false << qint64(888) << QString() << false;
    // The envelope is one level, so "result" may nest 511 more.
    const auto nested = [](int depth) {
        return QStringLiteral("body:{\"code\":200,\"msg\":\"\",\"result\":") +
               QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']')) + QLatin1Char('}');
    };
    QTest::newRow("result nested to the limit") << nested(511) << true << qint64(200) << QString() << false;
    QTest::newRow("result nested past the limit")
        << nested(512) << false << qint64(888) << QString() << false;
    QTest::newRow("404 with reason phrase")
        << QStringLiteral("status:404") << false << qint64(404) << QStringLiteral("Not Found") << true;
    // Without a reason phrase from the server, the client supplies the usual one for the status.
    // 599 in the next row has no usual phrase, so the text falls back to "HTTP 599".
    QTest::newRow("404 without reason phrase") << QStringLiteral("status-noreason:404") << false
                                               << qint64(404) << QStringLiteral("Not Found") << true;
    QTest::newRow("599 without reason phrase") << QStringLiteral("status-noreason:599") << false
                                               << qint64(599) << QStringLiteral("HTTP 599") << true;
    QTest::newRow("silent host with a short time-out")
        << QStringLiteral("hang") << false << qint64(888) << QStringLiteral("请求超时") << true;
    QTest::newRow("body cut mid-way") << QStringLiteral("cut") << false << qint64(888) << QString() << true;
    QTest::newRow("connection dropped")
        << QStringLiteral("close") << false << qint64(888) << QString() << true;
}

// Sends each case twice, once through restGet and once through requestService, to hold both layers
// to the same verdict and the same error text.
void RestClientTest::envelopeFromTheService()
{
    QFETCH(QString, fault);
    QFETCH(bool, success);
    QFETCH(qint64, code);
    QFETCH(QString, msg);
    QFETCH(bool, logged);
    if (!fault.isEmpty())
        QVERIFY(m_service.setFault(QStringLiteral("/ping"), fault));
    // Short enough that the silent host fails quickly. It must be set before the request goes out.
    RestClient::setTimeoutMillisForTests(400);

    RestClient client;
    const ResponseEnvelope envelope = QCoro::waitFor(client.restGet(QStringLiteral("/ping")));
    QCOMPARE(envelope.code, code);
    QCOMPARE(envelope.succeeded(), success);
    if (!success && !msg.isEmpty())
        QCOMPARE(envelope.msg, msg);
    // Applies to rows without an expected msg as well: a failure must carry some text, since an
    // empty msg would read as success.
    if (!success)
        QVERIFY(!envelope.msg.isEmpty());
    // The expected line names the verb, the base URL and the path, and then breaks. In the other
    // case no line of the client may appear at all.
    if (logged)
        QVERIFY2(anyLineStartsWith(m_env->logLines, QStringLiteral("RestClient get:") + m_service.apiUrl() +
                                                        QStringLiteral(" /ping\n")),
                 qPrintable(m_env->logLines.join(QLatin1Char('|'))));
    else
        QVERIFY2(!anyLineStartsWith(m_env->logLines, QStringLiteral("RestClient")),
                 qPrintable(m_env->logLines.join(QLatin1Char('|'))));

    // The same envelope through the generic call.
    if (!fault.isEmpty())
        QVERIFY(m_service.setFault(QStringLiteral("/ping"), fault));
    // A new client repeats the request, this time with the envelope unpacked into a typed result.
    RestClient second;
    const auto result = QCoro::waitFor(
        requestService<nlohmann::ordered_json>(second, HttpMethod::get, QStringLiteral("/ping")));
    QCOMPARE(result.success(), success);
    if (!result.success() && !msg.isEmpty())
        QCOMPARE(requestResultErrorText(result), msg);
}

// A host that cannot be reached must also end in an envelope with code 888, not in an exception or
// an endless wait. The message names the host with its address in brackets, and the log line shows
// the verb post.
void RestClientTest::refusedPortIsASocketFailure()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    const QString base = QStringLiteral("http://127.0.0.1:%1/api").arg(port);
    RestClient client(base);
    const auto envelope =
        QCoro::waitFor(client.restPost(RequestBody::json(1), QStringLiteral("/statistics")));
    QCOMPARE(envelope.code, qint64(888));
    QVERIFY2(envelope.msg.contains(QStringLiteral("127.0.0.1(127.0.0.1)")), qPrintable(envelope.msg));
    QVERIFY(anyLineStartsWith(m_env->logLines,
                              QStringLiteral("RestClient post:") + base + QStringLiteral(" /statistics")));
}

void RestClientTest::errorTextOfAResult_data()
{
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("success") << false << QString() << QString();
    QTest::newRow("plain message") << true << QStringLiteral("密码错误") << QStringLiteral("密码错误");
    // Both markers are removed, not just the leading one: "Exception: a Exception: b" becomes "a
    // b".
    QTest::newRow("Exception twice") << true << QStringLiteral("Exception: a Exception: b")
                                     << QStringLiteral("a b");
}

void RestClientTest::errorTextOfAResult()
{
    QFETCH(bool, failed);
    QFETCH(QString, message);
    QFETCH(QString, text);
    const auto result =
        failed ? RequestResult<QString>::failure(message) : RequestResult<QString>::ok(QString());
    QCOMPARE(::requestResultErrorText(result), text);
    // The error's description puts its own "Exception: " in front of the message, which
    // requestResultErrorText must not show to the user.
    if (failed)
        QCOMPARE(result.error()->description(), QStringLiteral("Exception: ") + message);
}

// Timestamp and token are computed in the constructor and stay with the client. Two clients made
// in the same millisecond share a token, and one made a millisecond later (…124 instead of …123)
// has another.
void RestClientTest::headersAreFixedWhenTheClientIsMade()
{
    const QDateTime fixed = QDateTime::fromMSecsSinceEpoch(1722470400123);
    Clock::setNowOverride([&fixed]() { return fixed; });
    RestClient first;
    RestClient second;
    Clock::setNowOverride([&fixed]() { return fixed.addMSecs(1); });
    RestClient later;
    // Cleared before the first check. A failing QCOMPARE leaves the function at once, and the
    // override would then keep a reference to the local variable fixed.
    Clock::setNowOverride({});

    QCOMPARE(first.headerValue("appid"), QStringLiteral("Velmora"));
    QCOMPARE(first.headerValue("os"), QStringLiteral("windows"));
    QCOMPARE(first.headerValue("timestamp"), QStringLiteral("1722470400123"));
    // The token is the MD5 of app id, build keyword and timestamp joined without separators. The
    // timestamp is the same text that goes out in its own header.
    QCOMPARE(first.headerValue("token"),
             md5(QStringLiteral("Velmora") + QLatin1String(BuildSettings::kTokenKeyword) +
                 QStringLiteral("1722470400123")));
    QCOMPARE(second.headerValue("token"), first.headerValue("token"));
    QCOMPARE(later.headerValue("timestamp"), QStringLiteral("1722470400124"));
    QVERIFY(later.headerValue("token") != first.headerValue("token"));

    // The service accepts the old pair of a client kept for a batch.
    const auto envelope = QCoro::waitFor(first.restGet(QStringLiteral("/ping")));
    QVERIFY2(envelope.succeeded(), qPrintable(envelope.msg));
}

// A client without a base URL reads the preference once, when it is made. Changing the host later
// affects new clients, not existing ones.
void RestClientTest::emptyBaseUrlTakesTheChoiceOfThatMoment()
{
    PrefKeys::TestApiHost.set(QStringLiteral("http://127.0.0.1:1/api"));
    RestClient client;
    PrefKeys::TestApiHost.set(m_service.apiUrl());
    QCOMPARE(client.baseUrl(), QStringLiteral("http://127.0.0.1:1/api"));
    QCOMPARE(RestClient().baseUrl(), m_service.apiUrl());
}

// The same server is asked twice and differs only in its role. As a foreign host it gets the app
// id but no token, timestamp or cookie; once TestApiHost names it, a new client sends the token.
void RestClientTest::signedHeadersOnlyReachTheServiceHosts()
{
    RecordingServer peer;
    const QString peerUrl = peer.start();
    QVERIFY(!peerUrl.isEmpty());

    RestClient toPeer(peerUrl);
    QCoro::waitFor(toPeer.restGet(QStringLiteral("/files")));
    QCOMPARE(peer.requests.size(), 1);
    QCOMPARE(peer.requests.at(0).header("appid"), QByteArray("Velmora"));
    QVERIFY(!peer.requests.at(0).hasHeader("token"));
    QVERIFY(!peer.requests.at(0).hasHeader("timestamp"));
    QVERIFY(!peer.requests.at(0).hasHeader("cookie"));

    // The same server as the line-test host is the service's own.
    PrefKeys::TestApiHost.set(peerUrl);
    RestClient toService(peerUrl);
    QCoro::waitFor(toService.restGet(QStringLiteral("/ping")));
    QCOMPARE(peer.requests.size(), 2);
    QCOMPARE(QString::fromLatin1(peer.requests.at(1).header("token")), toService.headerValue("token"));
}

// The two servers listen on different ports, which makes them different origins. The 302 must end
// as a failure at the first server, and the second must see no request, so no header can reach it
// either.
void RestClientTest::redirectToAnotherOriginIsNotFollowed()
{
    RecordingServer service;
    RecordingServer elsewhere;
    const QString serviceUrl = service.start();
    const QString elsewhereUrl = elsewhere.start();
    PrefKeys::TestApiHost.set(serviceUrl);
    service.setRawReply("GET", QStringLiteral("/ping"),
                        "HTTP/1.1 302 Found\r\nLocation: " + elsewhereUrl.toLatin1() +
                            "/ping\r\nContent-Length: 0\r\n\r\n");
    RestClient client;
    const auto envelope = QCoro::waitFor(client.restGet(QStringLiteral("/ping")));
    QVERIFY(!envelope.succeeded());
    QCOMPARE(elsewhere.requests.size(), 0);
}

// A line break in a header value would start a new header on the wire, and a NUL could end the
// value early. Each value is refused with code 888 before anything is sent, as the empty request
// list shows at the end.
void RestClientTest::headerValueWithLineBreakIsRefusedLocally()
{
    RecordingServer service;
    const QString url = service.start();
    PrefKeys::TestApiHost.set(url);
    for (const char* value : {"a\r\nX-Evil: 1", "a\nb", "a\0b"}) {
        RequestParams headers = RequestParams::object();
        // strlen would stop at the NUL and turn "a\0b" into plain "a". A NUL at index 1 identifies
        // that case, and the length 3 is given directly.
        headers["loginName"] = std::string(value, value[1] == '\0' ? 3 : std::strlen(value));
        RestClient client;
        const auto envelope =
            QCoro::waitFor(client.restGet(QStringLiteral("/ping"), RequestParams::object(), headers));
        QCOMPARE(envelope.code, qint64(888));
        QVERIFY(!envelope.msg.isEmpty());
    }
    QCOMPARE(service.requests.size(), 0);
}

// The values contain characters with a meaning of their own in a query: & and = separate items, %
// starts an escape, and + is read as a space by many servers. The number 5 must arrive as plain
// text.
void RestClientTest::queryValuesArriveExactly()
{
    RecordingServer service;
    const QString url = service.start();
    PrefKeys::TestApiHost.set(url);
    RequestParams query = RequestParams::object();
    query["key"] = "a+b@c.com";
    query["words"] = "恩典 & 平安=1%";
    query["ts"] = 5;
    RestClient client;
    QCoro::waitFor(client.restGet(QStringLiteral("/search"), query));
    QCOMPARE(service.requests.size(), 1);
    const QUrlQuery seen(QString::fromLatin1(service.requests.at(0).rawQuery));
    QCOMPARE(seen.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded), QStringLiteral("a+b@c.com"));
    QCOMPARE(seen.queryItemValue(QStringLiteral("words"), QUrl::FullyDecoded),
             QStringLiteral("恩典 & 平安=1%"));
    QCOMPARE(seen.queryItemValue(QStringLiteral("ts"), QUrl::FullyDecoded), QStringLiteral("5"));
    // Needed besides the decoded checks: QUrlQuery leaves a bare + as it is, so "a+b" would
    // compare equal even if the plus sign had been sent unescaped.
    QVERIFY(service.requests.at(0).rawQuery.contains("a%2Bb"));
    // The query never reaches the log.
    for (const QString& line : m_env->logLines)
        QVERIFY(!line.contains(QStringLiteral("a+b")));
}

QTEST_GUILESS_MAIN(RestClientTest)
#include "tst_rest_client.moc"
