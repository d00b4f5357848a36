/*
 * Drives the account controller through logins, logouts, restarts and password changes, and checks
 * what each leaves in the preferences, the keyring, the toasts and the log. One local service runs
 * for the whole class, while init() builds a new AccountTestRig for each run and raises a counter
 * that gives the run its own account name. Coroutines are run to their end with QCoro::waitFor,
 * and storedLogin().settled() has to be awaited before the keyring is inspected. Tests that need
 * the raw bytes or a chosen reply set TestApiHost to a small server of their own, so the client
 * talks to that instead of the shared service.
 */
#include "app/core/app_environment.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/core/time_utils.h"
#include "app/service/account_api.h"
#include "app/service/account_controller.h"
#include "app/service/after_login_sync.h"
#include "tests/support/account_service_codes.h"
#include "tests/support/account_test_rig.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/recording_server.h"

#include <QCoro/QCoroTask>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {
// Takes one HTTP request as raw bytes: the header lines exactly as the client wrote them,
// before any server strips blanks from their values.
class RawRequestCatcher : public QObject
{
public:
    // Everything received is appended and nothing is ever cleared, so one catcher is good for one
    // request.
    QByteArray request;
    QString url;

    RawRequestCatcher()
    {
        // Port 0 lets the system choose a free port, which is why the address can only be put
        // together after listen().
        m_server.listen(QHostAddress::LocalHost, 0);
        url = QStringLiteral("http://127.0.0.1:%1/api").arg(m_server.serverPort());
        connect(&m_server, &QTcpServer::newConnection, this, [this]() {
            QTcpSocket* socket = m_server.nextPendingConnection();
            // The socket is also the context object, so this handler goes away together with it.
            // One request may arrive in several pieces, and each piece runs the handler again.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
                request += socket->readAll();
                // An empty line ends the headers. The request awaited here is a GET without a
                // body, so the reply can go out at that point; before it, the handler just waits
                // for the next piece.
                if (!request.contains("\r\n\r\n"))
                    return;
                // The code says 200 but the result is null, which the client has to take as a
                // refused login.
                const QByteArray body = R"({"code":200,"msg":"账号或密码错误","result":null})";
                // Content-Length counts bytes, not characters: the seven Chinese characters of the
                // message take 21 bytes in UTF-8. Taking the size from the QByteArray gives the
                // byte count.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
                // Closes only after the pending bytes have been written, so the reply is not cut
                // off.
                socket->disconnectFromHost();
            });
        });
    }

private:
    QTcpServer m_server;
};

// Looks for the secret as a part of each line, so it is also found inside a longer text. An empty
// secret would match the first line there is; an empty list gives false.
bool logMentions(const QStringList& lines, const QString& secret)
{
    for (const QString& line : lines) {
        if (line.contains(secret))
            return true;
    }
    return false;
}
} // namespace

// Qt Test calls initTestCase() once, but init() and cleanup() around every test function and, for
// data-driven ones, around every row. Each row therefore gets its own rig and its own m_name.
class AccountLoginTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void loginByNameStoresTheLoginAndRestartLogsInAgain();
    void phoneLoginStoresTheReturnedName();
    void offlineAtStartSendsNothingAndShowsNothing();
    void storedNameWithoutStoredPasswordSendsNothing();
    void failedLoginToastsAtTopAndKeepsTheStoredLogin();
    void formRefusesBlanksAndSendsPasswordsAsTyped_data();
    void formRefusesBlanksAndSendsPasswordsAsTyped();
    void passwordTravelsVerbatimInItsHeader();
    void logoutForgetsTheLoginWithoutContactingTheService();
    void logoutDuringALoginInFlightWins();
    void laterCompletionOfTwoLoginsDecides();
    void requireLogin_data();
    void requireLogin();
    void passwordNeverReachesThePreferencesOrTheLog();
    void withoutKeyringThePasswordLastsOneRun();
    void passwordInAnOlderPreferencesFileMovesToTheKeyring();
    void loadedPasswordStaysKnownForLaterReads();
    void tabChangeSetsTheHintAndClearsTheIdentity();
    void syncAfterLoginRunsTheRegisteredStepsInOrder();
    void installTimeMovesBackForABoundOlderAccount_data();
    void installTimeMovesBackForABoundOlderAccount();

private:
    void registerOnService(const QString& name, const QString& password);
    // The service outlives the single test, so the number includes logins of earlier tests.
    // Callers read it before a step and compare the difference, never the absolute value.
    int loginRequests() { return m_service.requestCount(QStringLiteral("/account/login")); }

    LocalServiceLauncher m_service;
    std::unique_ptr<AccountTestRig> m_rig;
    // Raised before it is used, so the first run gets user1. It must not be reset between tests,
    // or names already registered on the shared service would come up again.
    int m_nameCounter = 0;
    QString m_name;
};

void AccountLoginTest::initTestCase()
{
    QString error;
    // A failure here makes Qt Test skip all test functions, so a service that did not start is
    // reported once, with its reason.
    QVERIFY2(m_service.start(&error), qPrintable(error));
}

void AccountLoginTest::init()
{
    m_rig = std::make_unique<AccountTestRig>(m_service.apiUrl());
    m_name = QStringLiteral("user%1").arg(++m_nameCounter);
    // A fault set by one test, such as the slow login reply, could otherwise still be pending for
    // the next.
    QVERIFY(m_service.clearFaults());
}

void AccountLoginTest::cleanup()
{
    // Without this the next init() would build the new rig while the old one still exists, because
    // make_unique finishes before the assignment destroys the previous object.
    m_rig.reset();
}

void AccountLoginTest::registerOnService(const QString& name, const QString& password)
{
    UserAccount account;
    account.loginName = name;
    account.password = password;
    // Calls the API function directly and not the controller's registerAccount(), so the login
    // under test is the first one the controller performs.
    const auto result = QCoro::waitFor(saveAccount(account));
    QVERIFY2(result.success(), qPrintable(requestResultErrorText(result)));
}

// Follows one login from the panel's inputs to the stored name and password, then restarts and
// lets autoLogin() use exactly these two.
void AccountLoginTest::loginByNameStoresTheLoginAndRestartLogsInAgain()
{
    registerOnService(m_name, QStringLiteral("s3cret"));
    auto* account = m_rig->controller();
    account->identityInput.setText(m_name);
    account->passwordInput.setText(QStringLiteral("s3cret"));
    // Any offset other than 0 will do: it makes the later check for 0 prove that the login
    // scrolled the panel back.
    account->setScrollOffset(120);
    QCoro::waitFor(account->loginFromPanel());

    QVERIFY(account->isLoggedIn());
    QCOMPARE(account->loginState(), 1);
    QCOMPARE(account->panelTitle(), m_name);
    QCOMPARE(account->scrollOffset(), 0);
    QCOMPARE(account->phoneText(), QStringLiteral("未填写"));
    QCOMPARE(PrefKeys::LoginName.get(), m_name);
    QCOMPARE(account->passwordInput.text(), QString());
    QVERIFY(m_rig->env->logLines.contains(m_name + QStringLiteral(" login success")));
    // Storing the password may still be under way when the login itself is finished. settled()
    // waits for it, so the keyring is not read too early.
    QCoro::waitFor(account->storedLogin().settled());
    QCOMPARE(m_rig->keyring.secrets.value(QStringLiteral("Password")), QStringLiteral("s3cret"));

    // The controller returned here starts logged out, although name and password are stored; only
    // autoLogin() makes the request. Use the new pointer from here on.
    auto* again = m_rig->restart();
    QVERIFY(!again->isLoggedIn());
    const int before = loginRequests();
    QCoro::waitFor(again->autoLogin());
    QCOMPARE(loginRequests(), before + 1);
    QVERIFY(again->isLoggedIn());
    QCOMPARE(again->account()->loginName, m_name);
    QVERIFY(m_rig->toasts.toasts.isEmpty());
}

void AccountLoginTest::phoneLoginStoresTheReturnedName()
{
    registerOnService(m_name, QStringLiteral("pw"));
    auto* account = m_rig->controller();
    QCoro::waitFor(account->login(m_name, QStringLiteral("pw")));
    // Pads the counter to four digits, so a counter of 2 gives 13900000002: always eleven digits
    // as long as the counter stays below 10000, and a different number for each run.
    const QString phone = QStringLiteral("1390000%1").arg(m_nameCounter, 4, 10, QLatin1Char('0'));
    account->preparePhoneSheet(AccountController::PhoneSheetMode::binding);
    account->phoneInput.setText(phone);
    QCoro::waitFor(account->requestSmsCode());
    // The code is taken from the service, so this has to follow the finished requestSmsCode() for
    // the same number.
    account->codeInput.setText(AccountServiceCodes::latestSmsCode(m_service, phone));
    QVERIFY(QCoro::waitFor(account->bindPhone()));
    // Without the logout the isLoggedIn() check further down would already hold from the login by
    // name.
    account->logout();

    // The tab has to be chosen before the number is entered, since changing the tab empties the
    // identity input.
    account->setIdentityTab(1);
    account->identityInput.setText(phone);
    account->passwordInput.setText(QStringLiteral("pw"));
    QCoro::waitFor(account->loginFromPanel());
    QVERIFY(account->isLoggedIn());
    QCOMPARE(account->phoneText(), phone);
    // The next start logs in by the name the service returned, not by the number.
    QCOMPARE(PrefKeys::LoginName.get(), m_name);
    const auto headers = m_service.stats()["lastHeaders"]["/account/login"];
    QCOMPARE(QString::fromStdString(headers.value("phonenumber", "")), phone);
    // The fallback "?" differs from the expected empty text, so the check passes only if the
    // header was really sent with an empty value. A missing header fails it.
    QCOMPARE(QString::fromStdString(headers.value("loginname", "?")), QString());
}

void AccountLoginTest::offlineAtStartSendsNothingAndShowsNothing()
{
    // Name and password are both present, so the missing network is the only thing left that can
    // hold autoLogin() back.
    PrefKeys::LoginName.set(QStringLiteral("someone"));
    m_rig->keyring.secrets.insert(QStringLiteral("Password"), QStringLiteral("pw"));
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    const int before = loginRequests();
    QCoro::waitFor(m_rig->controller()->autoLogin());
    QCOMPARE(loginRequests(), before);
    QVERIFY(m_rig->toasts.toasts.isEmpty());
    QVERIFY(!m_rig->controller()->isLoggedIn());

    // A login by hand while offline says so.
    QCoro::waitFor(m_rig->controller()->login(QStringLiteral("someone"), QStringLiteral("pw")));
    QCOMPARE(m_rig->toasts.texts(), QStringList{QStringLiteral("未联网")});
    QCOMPARE(loginRequests(), before);
}

void AccountLoginTest::storedNameWithoutStoredPasswordSendsNothing()
{
    PrefKeys::LoginName.set(QStringLiteral("someone"));
    const int before = loginRequests();
    QCoro::waitFor(m_rig->controller()->autoLogin());
    QCOMPARE(loginRequests(), before);
    QVERIFY(m_rig->toasts.toasts.isEmpty());
    // The full list of keyring calls is compared: one read, and no write or removal caused by a
    // start that found nothing.
    QCOMPARE(m_rig->keyring.calls, QStringList{QStringLiteral("read Password")});
}

// A second login with a wrong password runs while the first one is in effect. The refusal must
// leave the session, the stored password and so the next automatic login as they were.
void AccountLoginTest::failedLoginToastsAtTopAndKeepsTheStoredLogin()
{
    registerOnService(m_name, QStringLiteral("right"));
    auto* account = m_rig->controller();
    QCoro::waitFor(account->login(m_name, QStringLiteral("right")));
    QVERIFY(account->isLoggedIn());
    QCoro::waitFor(account->login(m_name, QStringLiteral("wrong")));
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("账号或密码错误"));
    QVERIFY(m_rig->toasts.toasts.constLast().atTop);
    QVERIFY(account->isLoggedIn());
    // Were the password stored before the service had accepted it, "wrong" would be found here.
    QCOMPARE(account->storedLogin().password(), QStringLiteral("right"));
    QVERIFY(m_rig->env->logLines.contains(m_name + QStringLiteral(" login failed 账号或密码错误")));
}

void AccountLoginTest::formRefusesBlanksAndSendsPasswordsAsTyped_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("identityError");
    QTest::addColumn<QString>("passwordError");
    // Blanks alone count as empty in either field. Blanks around other characters are a different
    // case: passwordTravelsVerbatimInItsHeader() expects " pw " to be sent unchanged.
    QTest::newRow("identity of blanks") << "   "
                                        << "pw"
                                        << "请输入用户名"
                                        << "";
    QTest::newRow("password of blanks") << "name"
                                        << "   "
                                        << ""
                                        << "请输入密码";
    // Both messages are expected at once, so the check must not stop at the first field that
    // fails.
    QTest::newRow("both empty") << ""
                                << ""
                                << "请输入用户名"
                                << "请输入密码";
}

void AccountLoginTest::formRefusesBlanksAndSendsPasswordsAsTyped()
{
    QFETCH(QString, identity);
    QFETCH(QString, password);
    QFETCH(QString, identityError);
    QFETCH(QString, passwordError);
    auto* account = m_rig->controller();
    account->identityInput.setText(identity);
    account->passwordInput.setText(password);
    const int before = loginRequests();
    QCoro::waitFor(account->loginFromPanel());
    // The refusal has to come from the form itself: an unchanged count shows that the service was
    // not even asked.
    QCOMPARE(loginRequests(), before);
    QCOMPARE(account->loginForm.errorText(QStringLiteral("identity")), identityError);
    QCOMPARE(account->loginForm.errorText(QStringLiteral("password")), passwordError);
    // From now on the form follows every change.
    account->identityInput.setText(QStringLiteral("name"));
    // No second login attempt is made here. Changing the texts alone must clear the errors, which
    // shows that the form checks again by itself after the first attempt.
    account->passwordInput.setText(QStringLiteral("x"));
    QCOMPARE(account->loginForm.errorText(QStringLiteral("identity")), QString());
    QCOMPARE(account->loginForm.errorText(QStringLiteral("password")), QString());
}

void AccountLoginTest::passwordTravelsVerbatimInItsHeader()
{
    RawRequestCatcher catcher;
    // The rig was set up with the address of the shared service; this sends the login to the
    // catcher instead.
    PrefKeys::TestApiHost.set(catcher.url);
    auto* account = m_rig->controller();
    account->identityInput.setText(QStringLiteral("li"));
    account->passwordInput.setText(QStringLiteral(" pw "));
    QCoro::waitFor(account->loginFromPanel());
    QVERIFY(catcher.request.startsWith("GET /api/account/login HTTP/1.1\r\n"));
    // One blank separates the colon from the value, and the value " pw " brings one in front and
    // one behind. That makes two blanks before pw and one after it; a trimmed password would leave
    // one and none.
    QVERIFY2(catcher.request.contains("\r\npassword:  pw \r\n"), catcher.request.constData());
    QVERIFY(catcher.request.contains("\r\nloginName: li\r\n"));
    // A login by name still sends the phone header, with an empty value.
    QVERIFY(catcher.request.contains("\r\nphoneNumber: \r\n"));
    // Nothing of the request reaches the log.
    QVERIFY(!logMentions(m_rig->env->logLines, QStringLiteral(" pw ")));
    // The catcher answers with code 200 and a null result, so the code alone must not count as
    // success.
    QVERIFY(!account->isLoggedIn());
}

void AccountLoginTest::logoutForgetsTheLoginWithoutContactingTheService()
{
    registerOnService(m_name, QStringLiteral("pw"));
    auto* account = m_rig->controller();
    QCoro::waitFor(account->login(m_name, QStringLiteral("pw")));
    const QString shownName = account->nameText();
    // Text left in another form shows that the logout empties the registration inputs as well.
    account->registerNameInput.setText(QStringLiteral("x"));
    // The stats call counts itself; every other route must stay as it was.
    auto countsBefore = m_service.stats()["counts"];
    countsBefore.erase("/control/stats");
    account->logout();
    // Waits for the work the logout started before the counts are taken again, so that a late
    // request would still show up in them.
    QCoro::waitFor(account->storedLogin().settled());
    auto countsAfter = m_service.stats()["counts"];
    countsAfter.erase("/control/stats");
    QVERIFY(countsAfter == countsBefore);
    QVERIFY(!account->isLoggedIn());
    QVERIFY(!account->account());
    QCOMPARE(account->loginState(), 0);
    QCOMPARE(account->panelTitle(), QStringLiteral("登录"));
    QCOMPARE(PrefKeys::LoginName.get(), QString());
    QCOMPARE(account->registerNameInput.text(), QString());
    // The entry itself must be gone; an empty password left under the key would fail here.
    QVERIFY(!m_rig->keyring.secrets.contains(QStringLiteral("Password")));
    // The profile texts stay until the next login refreshes them.
    QCOMPARE(account->nameText(), shownName);
    QVERIFY(!account->requireLogin());
}

void AccountLoginTest::logoutDuringALoginInFlightWins()
{
    registerOnService(m_name, QStringLiteral("pw"));
    // Holds back the login reply long enough for the logout to fall between request and reply.
    QVERIFY(m_service.setFault(QStringLiteral("/account/login"), QStringLiteral("slow:300@1")));
    auto* account = m_rig->controller();
    auto pending = account->login(m_name, QStringLiteral("pw"));
    // qWait() runs the event loop, so the request can leave before the logout. Calling logout()
    // straight away would test a different order.
    QTest::qWait(50);
    account->logout();
    // The login has to run to its end: only then do the checks below show that its late reply
    // neither logs in nor stores anything.
    QCoro::waitFor(std::move(pending));
    QVERIFY(!account->isLoggedIn());
    QCOMPARE(account->loginState(), 0);
    QCOMPARE(PrefKeys::LoginName.get(), QString());
    QCoro::waitFor(account->storedLogin().settled());
    QVERIFY(!m_rig->keyring.secrets.contains(QStringLiteral("Password")));
}

void AccountLoginTest::laterCompletionOfTwoLoginsDecides()
{
    const QString slow = m_name + QStringLiteral("slow");
    const QString fast = m_name + QStringLiteral("fast");
    registerOnService(slow, QStringLiteral("a"));
    registerOnService(fast, QStringLiteral("b"));
    // Set after both registrations and meant for the first login only, so the one started second
    // overtakes it.
    QVERIFY(m_service.setFault(QStringLiteral("/account/login"), QStringLiteral("slow:300@1")));
    auto* account = m_rig->controller();
    auto first = account->login(slow, QStringLiteral("a"));
    QTest::qWait(50);
    // The first login is still waiting for its reply while this one starts and finishes.
    QCoro::waitFor(account->login(fast, QStringLiteral("b")));
    QCOMPARE(account->panelTitle(), fast);
    QCoro::waitFor(std::move(first));
    // What counts is the order of completion, not of start: the login called slow began first but
    // ended last, so it replaces the title, the stored name and the password of the other.
    QCOMPARE(account->panelTitle(), slow);
    QCOMPARE(PrefKeys::LoginName.get(), slow);
    QCOMPARE(account->storedLogin().password(), QStringLiteral("a"));
}

void AccountLoginTest::requireLogin_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("emailVerified");
    QTest::addColumn<bool>("needsBinding");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("toast");

    const QString login = QStringLiteral("此操作需要先登录帐号");
    const QString bind = QStringLiteral("此操作需要先绑定手机号码或验证邮箱");
    QTest::newRow("logged out") << false << "" << false << false << false << login;
    // Phone and verified e-mail would satisfy the binding, but a user who is logged out is told to
    // log in first.
    QTest::newRow("logged out, binding asked") << false << "139" << true << true << false << login;
    QTest::newRow("logged in") << true << "" << false << false << true << "";
    // One of the two is enough: this row has only the e-mail, the next only the phone, and the
    // last has neither and is refused.
    QTest::newRow("binding: verified e-mail, no phone") << true << "" << true << true << true << "";
    QTest::newRow("binding: phone, unverified e-mail") << true << "139" << false << true << true << "";
    QTest::newRow("binding: neither") << true << "" << false << true << false << bind;
}

void AccountLoginTest::requireLogin()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, phone);
    QFETCH(bool, emailVerified);
    QFETCH(bool, needsBinding);
    QFETCH(bool, allowed);
    QFETCH(QString, toast);

    // A fixed reply lets each row choose phone and verification state directly, without going
    // through SMS codes or e-mail links.
    RecordingServer server;
    const QString url = server.start();
    const std::string reply = nlohmann::ordered_json{{"code", 200},
                                                     {"msg", ""},
                                                     {"result",
                                                      {{"id", 4},
                                                       {"loginName", "li"},
                                                       {"name", ""},
                                                       {"qq", ""},
                                                       {"qqId", ""},
                                                       {"phoneNumber", phone.toStdString()},
                                                       {"email", "li@example.com"},
                                                       {"emailVerified", emailVerified}}}}
                                  .dump();
    server.setReply("GET", QStringLiteral("/account/login"), QByteArray::fromStdString(reply));
    PrefKeys::TestApiHost.set(url);
    auto* account = m_rig->controller();
    // Rows that are logged out skip the request, so their phone and emailVerified values never
    // reach the controller.
    if (loggedIn)
        QCoro::waitFor(account->login(QStringLiteral("li"), QStringLiteral("pw")));
    QCOMPARE(account->isLoggedIn(), loggedIn);

    // The leading :: is needed. Without it the name would resolve to this test function, which
    // takes no argument.
    QCOMPARE(::requireLogin(needsBinding), allowed);
    // Allowed rows expect an empty text, which is what last() gives when nothing was shown.
    QCOMPARE(m_rig->toasts.last(), toast);
    // A refusal must also open the account panel, once; a permitted action must leave it alone.
    QCOMPARE(m_rig->panelOpenings, allowed ? 0 : 1);
}

void AccountLoginTest::passwordNeverReachesThePreferencesOrTheLog()
{
    // An unusual text, so that a match in the file or the log cannot come from anything else.
    const QString password = QStringLiteral("Zq7-unique-pw");
    auto* account = m_rig->controller();
    account->registerNameInput.setText(m_name);
    account->registerPasswordInput.setText(password);
    account->registerPasswordAgainInput.setText(password);
    QVERIFY(QCoro::waitFor(account->registerAccount()));
    account->logout();
    QCoro::waitFor(account->login(m_name, password));
    // Covers the failure path too. The wrong password and the later new one both begin with the
    // original, so one search for the original finds all three.
    QCoro::waitFor(account->login(m_name, password + QStringLiteral("x")));
    account->preparePasswordSheet();
    account->oldPasswordInput.setText(password);
    account->newPasswordInput.setText(password + QStringLiteral("2"));
    account->confirmPasswordInput.setText(password + QStringLiteral("2"));
    QVERIFY(QCoro::waitFor(account->changePassword()));
    QCoro::waitFor(account->storedLogin().settled());

    const QByteArray file = m_rig->preferencesFileText();
    // Shows that the file was really written; without it the missing password below would prove
    // nothing.
    QVERIFY(file.contains(m_name.toUtf8()));
    QVERIFY(!file.contains(password.toUtf8()));
    QVERIFY(!file.contains("\"Password\""));
    // There may be no backup yet. In that case there is nothing to search and the check is
    // skipped.
    QFile backup(Preferences::instance().backupPath());
    if (backup.open(QIODevice::ReadOnly))
        QVERIFY(!backup.readAll().contains(password.toUtf8()));
    QVERIFY(!logMentions(m_rig->env->logLines, password));
    QCOMPARE(m_rig->keyring.secrets.value(QStringLiteral("Password")), password + QStringLiteral("2"));

    // The next start logs in with the new password.
    auto* again = m_rig->restart();
    QCoro::waitFor(again->autoLogin());
    QVERIFY(again->isLoggedIn());
}

void AccountLoginTest::withoutKeyringThePasswordLastsOneRun()
{
    registerOnService(m_name, QStringLiteral("pw"));
    // Switched off before the first login, so no password gets into the keyring at any time in
    // this test.
    m_rig->keyring.available = false;
    auto* account = m_rig->controller();
    QCoro::waitFor(account->login(m_name, QStringLiteral("pw")));
    // The second login is there for the log: a note written at every attempt would be counted
    // twice below, where exactly one is expected.
    QCoro::waitFor(account->login(m_name, QStringLiteral("pw")));
    QCoro::waitFor(account->storedLogin().settled());
    QVERIFY(account->isLoggedIn());
    QVERIFY(account->storedLogin().usesMemoryOnly());
    QCOMPARE(account->storedLogin().password(), QStringLiteral("pw"));
    int noted = 0;
    for (const QString& line : m_rig->env->logLines)
        noted += line.contains(QStringLiteral("kept in memory for this run only")) ? 1 : 0;
    QCOMPARE(noted, 1);
    QVERIFY(!m_rig->preferencesFileText().contains("\"Password\""));

    // The password lived only in the old run's memory. The name is still in the preferences, but
    // with no password to go with it autoLogin() must stay silent and send nothing.
    auto* again = m_rig->restart();
    const int before = loginRequests();
    QCoro::waitFor(again->autoLogin());
    QCOMPARE(loginRequests(), before);
    QVERIFY(m_rig->toasts.toasts.isEmpty());
    QVERIFY(!again->isLoggedIn());
    QCOMPARE(PrefKeys::LoginName.get(), m_name);
}

void AccountLoginTest::passwordInAnOlderPreferencesFileMovesToTheKeyring()
{
    registerOnService(m_name, QStringLiteral("old-file-pw"));
    PrefKeys::LoginName.set(m_name);
    // Puts the password into the preferences file as plain text, the state an older file would be
    // in. The check below confirms that it is really there before the move is tested.
    setPref(QStringLiteral("Password"), prefText(QStringLiteral("old-file-pw")));
    QVERIFY(m_rig->preferencesFileText().contains("old-file-pw"));
    // The restart makes the controller begin with a file that already holds the password. The
    // login must work with it, and afterwards it may be found in the keyring only.
    auto* account = m_rig->restart();
    QCoro::waitFor(account->autoLogin());
    QVERIFY(account->isLoggedIn());
    QCoro::waitFor(account->storedLogin().settled());
    QCOMPARE(m_rig->keyring.secrets.value(QStringLiteral("Password")), QStringLiteral("old-file-pw"));
    QVERIFY(!m_rig->preferencesFileText().contains("old-file-pw"));
}

// Every read of the password answers it: a read must not empty what the run knows.
void AccountLoginTest::loadedPasswordStaysKnownForLaterReads()
{
    const QString password = QStringLiteral("keyring-pw");
    m_rig->keyring.secrets.insert(QStringLiteral("Password"), password);
    PrefKeys::LoginName.set(m_name);
    StoredLogin& login = m_rig->restart()->storedLogin();
    QCOMPARE(QCoro::waitFor(login.loadPassword()), password);
    QCOMPARE(login.password(), password);
    // Loading and reading alternate, so a load that hands its value over and forgets it would fail
    // at the next step.
    QCOMPARE(QCoro::waitFor(login.loadPassword()), password);
    QCOMPARE(login.password(), password);
}

void AccountLoginTest::tabChangeSetsTheHintAndClearsTheIdentity()
{
    auto* account = m_rig->controller();
    QCOMPARE(AccountController::identityTabLabels(),
             QStringList({QStringLiteral("账号"), QStringLiteral("手机号")}));
    QCOMPARE(account->identityHint(), QStringLiteral("请输入账号"));
    account->identityInput.setText(QStringLiteral("li"));
    account->passwordInput.setText(QStringLiteral("pw"));
    account->setIdentityTab(1);
    QCOMPARE(account->identityHint(), QStringLiteral("请输入手机号码"));
    QCOMPARE(account->identityInput.text(), QString());
    // Only the identity depends on the tab; the password typed before the change stays.
    QCOMPARE(account->passwordInput.text(), QStringLiteral("pw"));
    account->identityInput.setText(QStringLiteral("139"));
    account->setIdentityTab(0);
    QCOMPARE(account->identityHint(), QStringLiteral("请输入账号"));
    QCOMPARE(account->identityInput.text(), QString());
}

void AccountLoginTest::syncAfterLoginRunsTheRegisteredStepsInOrder()
{
    registerOnService(m_name, QStringLiteral("pw"));
    // Declared before the steps that capture it by reference, so it is destroyed after them.
    QStringList ran;
    Registry::Serving<AfterLoginSync> sync(std::make_shared<AfterLoginSync>(std::vector<AfterLoginSync::Step>{
        [&ran](QString loginName) -> QCoro::Task<> {
            ran << QStringLiteral("books ") + loginName;
            co_return;
        },
        [&ran](QString loginName) -> QCoro::Task<> {
            ran << QStringLiteral("favorites ") + loginName;
            co_return;
        },
    }));
    QCoro::waitFor(m_rig->controller()->login(m_name, QStringLiteral("pw")));
    // The login may return before the steps have run, so the test waits for both. The comparison
    // after it then checks their order and the name each was given.
    QVERIFY(waitUntil([&ran]() { return ran.size() == 2; }));
    QCOMPARE(ran, QStringList({QStringLiteral("books ") + m_name, QStringLiteral("favorites ") + m_name}));

    // A registration starts no synchronisation; offline none runs.
    ran.clear();
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    // Called directly, so the steps can only be held back by the missing connection and not by a
    // failed login.
    QCoro::waitFor(syncAfterLogin(m_name));
    QVERIFY(ran.isEmpty());
}

void AccountLoginTest::installTimeMovesBackForABoundOlderAccount_data()
{
    QTest::addColumn<QString>("createTime");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("verified");
    QTest::addColumn<bool>("moved");
    QTest::newRow("older, phone bound") << "2023-05-06 07:08:09"
                                        << "139" << false << true;
    QTest::newRow("older, e-mail verified") << "2023-05-06 07:08:09"
                                            << "" << true << true;
    QTest::newRow("older, not bound") << "2023-05-06 07:08:09"
                                      << "" << false << false;
    // This account is older than the install time of 2024-10-01 used below, and its phone is
    // bound, yet nothing may move. Being older than the installation is therefore not enough.
    QTest::newRow("after the deadline") << "2024-09-01 00:00:00"
                                        << "139" << false << false;
    QTest::newRow("not a date") << "yesterday"
                                << "139" << false << false;
    QTest::newRow("empty") << ""
                           << "139" << false << false;
}

void AccountLoginTest::installTimeMovesBackForABoundOlderAccount()
{
    QFETCH(QString, createTime);
    QFETCH(QString, phone);
    QFETCH(bool, verified);
    QFETCH(bool, moved);
    RecordingServer server;
    PrefKeys::TestApiHost.set(server.start());
    const std::string reply = nlohmann::ordered_json{{"code", 200},
                                                     {"msg", ""},
                                                     {"result",
                                                      {{"id", 4},
                                                       {"loginName", "li"},
                                                       {"name", ""},
                                                       {"qq", ""},
                                                       {"qqId", ""},
                                                       {"phoneNumber", phone.toStdString()},
                                                       {"email", ""},
                                                       {"emailVerified", verified},
                                                       {"money", 0.0},
                                                       {"createTime", createTime.toStdString()}}}}
                                  .dump();
    server.setReply("GET", QStringLiteral("/account/login"), QByteArray::fromStdString(reply));
    const qint64 install = *parseDateTimeMillis(QStringLiteral("2024-10-01 00:00:00"));
    // Has to be stored before the login, since the login is what compares it with the account's
    // creation time and may replace it.
    setPref(QString::fromLatin1(PrefKeys::InstallTime), PrefValue(install));
    QCoro::waitFor(m_rig->controller()->login(QStringLiteral("li"), QStringLiteral("pw")));
    // The date is parsed only for rows that expect a move, and those hold a valid one. "yesterday"
    // and the empty text are never dereferenced here.
    const qint64 expected = moved ? *parseDateTimeMillis(createTime) : install;
    QCOMPARE(getIntPref(QString::fromLatin1(PrefKeys::InstallTime)), expected);
}

// No widgets are used, so a QCoreApplication is enough; it supplies the event loop that the
// coroutines and sockets need.
QTEST_GUILESS_MAIN(AccountLoginTest)
#include "tst_account_login.moc"
