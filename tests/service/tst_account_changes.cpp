/*
 * Exercises the account controller from registration to deletion: form input goes in, and the
 * checks read back the requests sent, the toasts, the sheets and the stored preferences. One local
 * service process is started for the whole run, while each test function and each data row gets a
 * new rig and a new account name. Accounts and request counts therefore outlive a test, so counts
 * are mostly compared with a value taken just before the step. Codes that would reach a user by
 * SMS or mail are read back from the service, which works only after the request for them has been
 * awaited.
 */
#include "app/core/app_environment.h"
#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/service/account_api.h"
#include "app/service/account_controller.h"
#include "app/service/device_identity.h"
#include "app/service/endpoint_params.h"
#include "app/service/request_service.h"
#include "tests/support/account_service_codes.h"
#include "tests/support/account_test_rig.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/recording_server.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <QTest>

using Mode = AccountController::PhoneSheetMode;

class AccountChangesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void registrationAndProfileSendTheRecordInItsKeyOrder();
    void registrationRefusesBadInputAndOffline();
    void accountLifeFromRegistrationToDeletion();
    void wrongCodeSendsNoBinding();
    void bindingAndResetNeedARecentCommitForThatNumber();
    void resetByPhoneShowsTheNewPasswordAndStaysLoggedOut();
    void emailResetChecksTheAddressBeforeSending_data();
    void emailResetChecksTheAddressBeforeSending();
    void emailResetSendsTheCodeAndShowsTheReply();
    void smsRequestCarriesTheDateDigitsAndTheDeviceId();
    void serviceRefusesValuesInTheWrongPlace();
    void deletionChecksThePasswordEvenWithNoneStored();
    void failedDeletionClosesTheSheetAndStaysLoggedIn();

private:
    AccountController* registerAndLogIn(const QString& password);
    // Pads the counter to four digits, so counter 7 gives 13700000007. The value depends on
    // m_counter alone, so two calls within one test return the same number; a test that needs a
    // second number has to derive it.
    QString uniquePhone() { return QStringLiteral("1370000%1").arg(m_counter, 4, 10, QLatin1Char('0')); }
    int count(const char* route) { return m_service.requestCount(QString::fromLatin1(route)); }

    LocalServiceLauncher m_service;
    std::unique_ptr<AccountTestRig> m_rig;
    // Raised in init and not reset between tests, because the shared service still knows the names
    // registered earlier.
    int m_counter = 0;
    QString m_name;
};

// A failed check here makes Qt Test skip all the test functions, so none of them runs against a
// service that did not start.
void AccountChangesTest::initTestCase()
{
    QString error;
    QVERIFY2(m_service.start(&error), qPrintable(error));
}

// Runs before every data row too, so a data-driven test uses up one counter value per row.
void AccountChangesTest::init()
{
    m_rig = std::make_unique<AccountTestRig>(m_service.apiUrl());
    m_name = QStringLiteral("member%1").arg(++m_counter);
    // Faults live in the service, not in the rig, so a new rig alone would not remove one left by
    // the previous test.
    QVERIFY(m_service.clearFaults());
}

// Releases the rig before the next init. The assignment there builds the new rig first and drops
// the old one afterwards, so without this reset two would exist at once.
void AccountChangesTest::cleanup()
{
    m_rig.reset();
}

// Registers m_name through the form; no separate login follows, since a successful registration
// already leaves the controller logged in. Returns null on failure because a QVERIFY in here could
// not end the calling test; callers check the pointer before using it.
AccountController* AccountChangesTest::registerAndLogIn(const QString& password)
{
    auto* account = m_rig->controller();
    account->registerNameInput.setText(m_name);
    account->registerPasswordInput.setText(password);
    account->registerPasswordAgainInput.setText(password);
    const bool ok = QCoro::waitFor(account->registerAccount());
    return ok ? account : nullptr;
}

void AccountChangesTest::registrationAndProfileSendTheRecordInItsKeyOrder()
{
    RecordingServer server;
    // Sends the controller's requests to the recorder instead of the shared service, so that the
    // exact bytes of each body can be compared.
    PrefKeys::TestApiHost.set(server.start());
    // The reply differs from what is sent, with id 9 for 0 and phone 139 for a blank one. The
    // later checks can thus tell whether the controller took over the service's record or kept its
    // own input.
    server.setReply(
        "POST", QStringLiteral("/account"),
        R"({"code":200,"msg":"","result":{"id":9,"loginName":"li","password":null,"name":"","qq":"",)"
        R"("qqId":"","phoneNumber":"139","email":"","emailVerified":false,"money":0.0,)"
        R"("createTime":"2024-01-01 00:00:00"}})");
    auto* account = m_rig->controller();
    account->registerNameInput.setText(QStringLiteral("li"));
    // The blanks on both sides must arrive in the body unchanged; trimming the password would
    // alter it.
    account->registerPasswordInput.setText(QStringLiteral(" pw "));
    account->registerPasswordAgainInput.setText(QStringLiteral(" pw "));
    QVERIFY(QCoro::waitFor(account->registerAccount()));
    // A single request shows that registration logs in from its own reply, without calling the
    // login route.
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests.at(0).body,
             QByteArray(R"({"id":0,"loginName":"li","password":" pw ","name":"","qq":"","qqId":"",)"
                        R"("phoneNumber":"","email":"","money":0.0,"createTime":""})"));
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("注册成功"));
    QVERIFY(account->isLoggedIn());
    QCOMPARE(PrefKeys::LoginName.get(), QStringLiteral("li"));

    // This reply leaves the phone number empty on purpose of the check below: 139 can then come
    // only from the account already held.
    server.setReply(
        "POST", QStringLiteral("/account"),
        R"({"code":200,"msg":"","result":{"id":9,"loginName":"li","password":null,"name":"李明",)"
        R"("qq":"12345","qqId":"","phoneNumber":"","email":"li@example.com","emailVerified":true}})");
    QVERIFY(account->prepareProfileSheet());
    account->profileNameInput.setText(QStringLiteral("李明"));
    account->profileQqInput.setText(QStringLiteral("12345"));
    account->profileEmailInput.setText(QStringLiteral("li@example.com"));
    QVERIFY(QCoro::waitFor(account->saveProfile()));
    // The id comes from the registration reply, but the password is sent as null, and phone number
    // and creation time go out blank although the account has them. The body has no emailVerified
    // key, so that value can only come from the reply.
    QCOMPARE(server.requests.at(1).body,
             QByteArray(R"({"id":9,"loginName":"li","password":null,"name":"李明","qq":"12345","qqId":"",)"
                        R"("phoneNumber":"","email":"li@example.com","money":0.0,"createTime":""})"));
    // The phone number shown stays the account's; the verified value is the service's.
    QCOMPARE(account->phoneText(), QStringLiteral("139"));
    QCOMPARE(account->nameText(), QStringLiteral("李明"));
    QVERIFY(account->emailVerified());
}

void AccountChangesTest::registrationRefusesBadInputAndOffline()
{
    auto* account = m_rig->controller();
    const int before = count("/account");
    // Both fields are wrong at once, the name by its blank and the repeat by not matching. Both
    // errors are expected from one attempt, so the form must not stop at the first.
    account->registerNameInput.setText(QStringLiteral("ab cd"));
    account->registerPasswordInput.setText(QStringLiteral("pw"));
    account->registerPasswordAgainInput.setText(QStringLiteral("pw2"));
    QVERIFY(!QCoro::waitFor(account->registerAccount()));
    QCOMPARE(account->registrationForm.errorText(QStringLiteral("name")),
             QStringLiteral("帐号只能包含字母、数字、下划线"));
    QCOMPARE(account->registrationForm.errorText(QStringLiteral("passwordAgain")),
             QStringLiteral("两次密码输入不一致"));
    account->registerNameInput.setText(m_name);
    account->registerPasswordAgainInput.setText(QStringLiteral("pw"));
    // The form is valid by now, so the missing connection is the one remaining reason to refuse.
    // The setting is static and has to be put back before the next attempt.
    AppEnvironment::currentConnectivity = {ConnectivityKind::none};
    QVERIFY(!QCoro::waitFor(account->registerAccount()));
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("未联网"));
    AppEnvironment::currentConnectivity = {ConnectivityKind::wifi};
    QVERIFY(QCoro::waitFor(account->registerAccount()));
    // Relies on the form keeping its text after a success: the same name is sent again and the
    // service reports it as taken.
    QVERIFY(!QCoro::waitFor(account->registerAccount()));
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("账号已存在"));
    // Of the four attempts, the bad form and the offline one send nothing; the success and the
    // duplicate name reach the service, which makes two.
    QCOMPARE(count("/account"), before + 2);
}

// The steps build on each other and cannot be reordered freely: the phone login needs the binding,
// and the deletion needs the password set by the change. The password is first-pw up to that
// change and second-pw from then on.
void AccountChangesTest::accountLifeFromRegistrationToDeletion()
{
    auto* account = registerAndLogIn(QStringLiteral("first-pw"));
    QVERIFY(account);
    QVERIFY(account->isLoggedIn());

    // Profile with an address, then its verification by the code the service mailed.
    const QString email = m_name + QStringLiteral("@example.com");
    QVERIFY(account->prepareProfileSheet());
    account->profileEmailInput.setText(email);
    QVERIFY(QCoro::waitFor(account->saveProfile()));
    QCOMPARE(account->emailText(), email);
    QVERIFY(!account->emailVerified());
    QCoro::waitFor(account->requestEmailVerification());
    // The awaited call ends with the code sheet still open, and busy must be cleared by then, not
    // when the sheet closes.
    QVERIFY(!account->busy());
    auto* sheet = m_rig->sheets.last();
    QVERIFY(sheet);
    QCOMPARE(sheet->title, QStringLiteral("如已在邮件中验证可关闭"));
    QCOMPARE(sheet->text, QStringLiteral("验证码"));
    // press gives false when the sheet stays open and true when it closes. Comparing with a filled
    // optional also fails on an empty one, which a plain truth test would take for false. The
    // wrong code does not use up the mailed one, which is accepted next on the same sheet.
    QCOMPARE(m_rig->sheets.press(QStringLiteral("000000x")), std::optional<bool>(false));
    QCOMPARE(m_rig->sheets.press(
                 AccountServiceCodes::latestEmailCode(m_service, email, QStringLiteral("binding"))),
             std::optional<bool>(true));
    QVERIFY(account->emailVerified());
    QVERIFY(account->requireLogin(true));

    // Bind a phone with the code the service issued.
    const QString phone = uniquePhone();
    account->preparePhoneSheet(Mode::binding);
    account->phoneInput.setText(phone);
    QCoro::waitFor(account->requestSmsCode());
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("验证码已发送，请注意查收。"));
    QVERIFY(m_rig->toasts.toasts.constLast().atTop);
    account->codeInput.setText(AccountServiceCodes::latestSmsCode(m_service, phone));
    // submitPhoneSheet acts on the mode given to preparePhoneSheet: here it binds, while the reset
    // test below gets a password reset from the same call.
    QVERIFY(QCoro::waitFor(account->submitPhoneSheet()));
    QCOMPARE(account->phoneText(), phone);

    // Log out, then in by name and by phone.
    account->logout();
    QCoro::waitFor(account->login(m_name, QStringLiteral("first-pw")));
    QVERIFY(account->isLoggedIn());
    account->logout();
    account->setIdentityTab(1);
    account->identityInput.setText(phone);
    account->passwordInput.setText(QStringLiteral("first-pw"));
    QCoro::waitFor(account->loginFromPanel());
    QVERIFY(account->isLoggedIn());
    // The phone number was typed, yet the preference must hold the account's login name.
    QCOMPARE(PrefKeys::LoginName.get(), m_name);

    // A restart logs in again by itself.
    account = m_rig->restart();
    QCoro::waitFor(account->autoLogin());
    QVERIFY(account->isLoggedIn());
    QCOMPARE(account->phoneText(), phone);
    QVERIFY(account->emailVerified());

    // Password change: a wrong old password is caught before any request.
    const int changes = count("/account/modifyPassword");
    QVERIFY(account->preparePasswordSheet());
    account->oldPasswordInput.setText(QStringLiteral("not-it"));
    account->newPasswordInput.setText(QStringLiteral("second-pw"));
    account->confirmPasswordInput.setText(QStringLiteral("second-pw"));
    QVERIFY(!QCoro::waitFor(account->changePassword()));
    QCOMPARE(account->passwordForm.errorText(QStringLiteral("old")), QStringLiteral("原密码错误"));
    QCOMPARE(count("/account/modifyPassword"), changes);
    // Only the old password is typed again; the refused attempt has to leave the other two fields
    // filled for this one to succeed.
    account->oldPasswordInput.setText(QStringLiteral("first-pw"));
    QVERIFY(QCoro::waitFor(account->changePassword()));
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("密码修改成功"));
    QVERIFY(account->isLoggedIn());
    // A second restart shows that the password change also renewed the stored login, not just the
    // running session.
    account = m_rig->restart();
    QCoro::waitFor(account->autoLogin());
    QVERIFY(account->isLoggedIn());

    // Unbinding asks first, sends no code and keeps the account.
    account->confirmUnbindPhone();
    sheet = m_rig->sheets.last();
    QCOMPARE(sheet->title, QStringLiteral("提示"));
    QCOMPARE(sheet->text, QStringLiteral("是否确定要解绑手机号码？"));
    QCOMPARE(sheet->actionLabels, QStringList{QStringLiteral("解绑")});
    QCOMPARE(sheet->closeText, QStringLiteral("取消"));
    QCOMPARE(m_rig->sheets.press(), std::optional<bool>(true));
    // The placeholder is what the view shows for an empty number, so the record itself is checked
    // as well.
    QCOMPARE(account->phoneText(), QStringLiteral("未填写"));
    QVERIFY(account->account()->phoneNumber.isEmpty());

    // Deletion: a wrong password sends nothing and keeps the sheet open.
    const int deletions = count("/account/delete");
    account->deleteAccount();
    sheet = m_rig->sheets.last();
    QCOMPARE(sheet->title, QStringLiteral("删除账户"));
    QCOMPARE(sheet->text, QStringLiteral("请输入密码"));
    QVERIFY(sheet->obscureText);
    // The password from before the change serves as the wrong one, so a check against an outdated
    // copy would be noticed here.
    QCOMPARE(m_rig->sheets.press(QStringLiteral("first-pw")), std::optional<bool>(false));
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("密码错误"));
    QCOMPARE(count("/account/delete"), deletions);
    QCOMPARE(m_rig->sheets.press(QStringLiteral("second-pw")), std::optional<bool>(true));
    QCOMPARE(count("/account/delete"), deletions + 1);
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("账号已删除"));
    QVERIFY(!account->isLoggedIn());
    QVERIFY(!account->account());
    QCOMPARE(account->loginState(), 0);
    QCOMPARE(PrefKeys::LoginName.get(), QString());
    // The stored login is updated asynchronously; looking into the keyring before it has settled
    // could still find the secret.
    QCoro::waitFor(account->storedLogin().settled());
    QVERIFY(!m_rig->keyring.secrets.contains(QStringLiteral("Password")));
    // Asks the service directly, since the controller's cleared state alone would not prove that
    // the account is gone there.
    const auto gone = QCoro::waitFor(loginAccount(m_name, QStringLiteral("second-pw"), QString()));
    QVERIFY(!gone.success());
}

void AccountChangesTest::wrongCodeSendsNoBinding()
{
    auto* account = registerAndLogIn(QStringLiteral("pw"));
    QVERIFY(account);
    const QString phone = uniquePhone();
    account->preparePhoneSheet(Mode::binding);
    account->phoneInput.setText(phone);
    QCoro::waitFor(account->requestSmsCode());
    const QString code = AccountServiceCodes::latestSmsCode(m_service, phone);
    QVERIFY(!code.isEmpty());
    const int bindings = count("/account/phone/binding");
    // Picks a code that cannot match: if 000000 happens to be the issued one, 111111 is used, and
    // otherwise 000000.
    account->codeInput.setText(code == QLatin1String("000000") ? QStringLiteral("111111")
                                                               : QStringLiteral("000000"));
    QVERIFY(!QCoro::waitFor(account->bindPhone()));
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("验证码错误或已过期"));
    QVERIFY(m_rig->toasts.toasts.constLast().atTop);
    // bindPhone has the code confirmed through /sms/commit first and sends the binding after that
    // succeeds, so a refused code leaves this count unchanged.
    QCOMPARE(count("/account/phone/binding"), bindings);
    QCOMPARE(account->phoneText(), QStringLiteral("未填写"));

    // An empty form sends nothing at all.
    account->codeInput.clear();
    const int commits = count("/sms/commit");
    QVERIFY(!QCoro::waitFor(account->bindPhone()));
    QCOMPARE(account->phoneForm.errorText(QStringLiteral("code")), QStringLiteral("请输入验证码"));
    QCOMPARE(count("/sms/commit"), commits);
}

void AccountChangesTest::bindingAndResetNeedARecentCommitForThatNumber()
{
    auto* account = registerAndLogIn(QStringLiteral("pw"));
    QVERIFY(account);
    const QString phone = uniquePhone();
    // Calls the API functions directly, because the controller's own flow would commit a code
    // first and hide whether the service enforces this rule.
    auto binding = QCoro::waitFor(sendPhoneBinding(m_name, phone));
    QVERIFY(!binding.success());
    QCOMPARE(requestResultErrorText(binding), QStringLiteral("请先验证手机号码"));
    QVERIFY(!QCoro::waitFor(sendPasswordResetByPhone(phone)).success());

    // A commit for another number does not open this one.
    const QString other = phone + QStringLiteral("9");
    QVERIFY(QCoro::waitFor(sendSmsRequest(other, QStringLiteral("240101device"))).success());
    QVERIFY(
        QCoro::waitFor(sendSmsCommit(other, AccountServiceCodes::latestSmsCode(m_service, other))).success());
    QVERIFY(!QCoro::waitFor(sendPhoneBinding(m_name, phone)).success());
    // A commit is spent by one binding.
    QVERIFY(QCoro::waitFor(sendPhoneBinding(m_name, other)).success());
    QVERIFY(!QCoro::waitFor(sendPhoneBinding(m_name, other)).success());
}

void AccountChangesTest::resetByPhoneShowsTheNewPasswordAndStaysLoggedOut()
{
    auto* account = registerAndLogIn(QStringLiteral("forgotten"));
    QVERIFY(account);
    const QString phone = uniquePhone();
    account->preparePhoneSheet(Mode::binding);
    account->phoneInput.setText(phone);
    QCoro::waitFor(account->requestSmsCode());
    // Binding the number first ties it to this account; the reset below is given a phone number
    // and no login name.
    account->codeInput.setText(AccountServiceCodes::latestSmsCode(m_service, phone));
    QVERIFY(QCoro::waitFor(account->bindPhone()));
    account->logout();

    // The reset mode keeps the number typed last and empties the code.
    account->preparePhoneSheet(Mode::resetPassword);
    QCOMPARE(account->phoneInput.text(), phone);
    QCOMPARE(account->codeInput.text(), QString());
    QCoro::waitFor(account->requestSmsCode());
    // The code has to be looked up again, as the reset made its own request after the binding had
    // spent the first commit.
    account->codeInput.setText(AccountServiceCodes::latestSmsCode(m_service, phone));
    const int bindings = count("/account/phone/binding");
    QVERIFY(QCoro::waitFor(account->submitPhoneSheet()));
    // An unchanged binding count shows that the reset mode did not take the binding route.
    QCOMPARE(count("/account/phone/binding"), bindings);
    const auto toast = m_rig->toasts.toasts.constLast();
    QCOMPARE(toast.durationMs, 10000);
    QVERIFY(toast.atTop);
    QVERIFY(!account->isLoggedIn());
    // Captures the password between a full-width colon and a full-width comma, so “：ab12cd，”
    // yields ab12cd. Rewording the toast or using other characters in the password breaks this
    // match.
    const auto match = QRegularExpression(QStringLiteral("：([a-z0-9]+)，")).match(toast.text);
    QVERIFY2(match.hasMatch(), qPrintable(toast.text));
    // Logging in with the captured text proves that the service really holds the password that was
    // shown.
    QCoro::waitFor(account->login(m_name, match.captured(1)));
    QVERIFY(account->isLoggedIn());

    // The binding mode empties the number again.
    account->preparePhoneSheet(Mode::binding);
    QCOMPARE(account->phoneInput.text(), QString());
}

void AccountChangesTest::emailResetChecksTheAddressBeforeSending_data()
{
    // The column is a QString; Qt Test also stores plain char literals as QString, so both kinds
    // of rows below fit it.
    QTest::addColumn<QString>("address");
    QTest::newRow("no dot after @") << "li@example";
    // The blank is the ideographic space U+3000, which a check for ASCII blanks alone would let
    // through.
    QTest::newRow("full-width blank") << QStringLiteral("li\u3000@example.com");
    QTest::newRow("empty") << "";
}

void AccountChangesTest::emailResetChecksTheAddressBeforeSending()
{
    QFETCH(QString, address);
    m_rig->controller()->requestEmailReset();
    auto* sheet = m_rig->sheets.last();
    QVERIFY(sheet);
    QCOMPARE(sheet->title, QStringLiteral("密码重置"));
    QCOMPARE(sheet->text, QStringLiteral("请输入电子邮箱"));
    // Taken after the sheet has opened, so the comparison covers just the press.
    const int before = count("/email/requestReset");
    QCOMPARE(m_rig->sheets.press(address), std::optional<bool>(false));
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("邮件格式有误"));
    QCOMPARE(count("/email/requestReset"), before);
}

void AccountChangesTest::emailResetSendsTheCodeAndShowsTheReply()
{
    auto* account = registerAndLogIn(QStringLiteral("pw"));
    QVERIFY(account);
    const QString email = m_name + QStringLiteral("@example.org");
    QVERIFY(account->prepareProfileSheet());
    account->profileEmailInput.setText(email);
    // The address is saved but not verified, and the reset below is expected to work all the same.
    QVERIFY(QCoro::waitFor(account->saveProfile()));
    account->logout();

    account->requestEmailReset();
    // This address is well formed, so it passes the local check and the refusal is about the
    // missing account. The sheet stays open and takes the right address next.
    QCOMPARE(m_rig->sheets.press(QStringLiteral("nobody@example.org")), std::optional<bool>(false));
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("该邮箱未绑定账号"));
    QCOMPARE(m_rig->sheets.press(email), std::optional<bool>(true));
    QVERIFY(!account->busy());
    // The code sheet may open a little after the first one has closed, so the test waits for it
    // within a limit instead of looking at once.
    QVERIFY(waitUntil([this]() { return m_rig->sheets.sheets.size() == 2; }, 2000));
    auto* second = m_rig->sheets.last();
    QCOMPARE(second->title, QStringLiteral("如已在邮件中重置可关闭"));
    QCOMPARE(second->text, QStringLiteral("验证码"));
    QCOMPARE(m_rig->sheets.press(QStringLiteral("bad")), std::optional<bool>(false));
    QCOMPARE(
        m_rig->sheets.press(AccountServiceCodes::latestEmailCode(m_service, email, QStringLiteral("reset"))),
        std::optional<bool>(true));
    const auto toast = m_rig->toasts.toasts.constLast();
    QCOMPARE(toast.durationMs, 10000);
    // Unlike the phone reset, whose toast is shown at the top, this one is not.
    QVERIFY(!toast.atTop);
    QVERIFY(toast.text.contains(m_name));
}

void AccountChangesTest::smsRequestCarriesTheDateDigitsAndTheDeviceId()
{
    // Two seconds before midnight on 9 March 2025 gives the date digits 250309; fixing the clock
    // keeps the expected prefix independent of the day of the run.
    Clock::setNowOverride([]() { return QDateTime(QDate(2025, 3, 9), QTime(23, 59, 58)); });
    auto* account = m_rig->controller();
    const QString phone = uniquePhone();
    account->phoneInput.setText(phone);
    QCoro::waitFor(account->requestSmsCode());
    // Asking twice in a row is allowed: the controller does not hold back the second request.
    QCoro::waitFor(account->requestSmsCode());
    QCOMPARE(count("/sms/request") >= 2, true);
    const QString deviceId =
        QString::fromStdString(AccountServiceCodes::latest(m_service, phone)["deviceId"]);
    QCOMPARE(deviceId, QStringLiteral("250309") + DeviceIdentity::getDeviceId());
    // Six date digits and a device id of 36 characters make 42, so nothing else may be put between
    // or after them.
    QCOMPARE(deviceId.size(), 6 + 36);

    // Past midnight the date digits change; an empty number still asks and shows the answer.
    Clock::setNowOverride([]() { return QDateTime(QDate(2025, 3, 10), QTime(0, 0, 1)); });
    QCoro::waitFor(account->requestSmsCode());
    QVERIFY(QString::fromStdString(AccountServiceCodes::latest(m_service, phone)["deviceId"])
                .startsWith("250310"));
    account->phoneInput.clear();
    const int before = count("/sms/request");
    QCoro::waitFor(account->requestSmsCode());
    // The controller does not check the number itself; the request goes out and the toast carries
    // the answer.
    QCOMPARE(count("/sms/request"), before + 1);
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("请输入手机号码"));
    QVERIFY(m_rig->toasts.toasts.constLast().atTop);
}

void AccountChangesTest::serviceRefusesValuesInTheWrongPlace()
{
    // The first parameter set travels in the query and the second in the headers. Here phoneNumber
    // is in the query but belongs in the headers; in the next request code is in the headers but
    // belongs in the query. The error names the misplaced parameter each time.
    RestClient client;
    const auto inQuery =
        QCoro::waitFor(requestService<QString>(client, HttpMethod::get, QStringLiteral("/sms/commit"),
                                               EndpointParams().add("phoneNumber", QStringLiteral("1")),
                                               EndpointParams().add("code", QStringLiteral("2"))));
    QCOMPARE(requestResultErrorText(inQuery), QStringLiteral("参数应在请求头中：phoneNumber"));
    RestClient other;
    const auto inHeader =
        QCoro::waitFor(requestService<QString>(other, HttpMethod::get, QStringLiteral("/email/reset"),
                                               EndpointParams().add("email", QStringLiteral("a@b.c")),
                                               EndpointParams().add("code", QStringLiteral("1"))));
    QCOMPARE(requestResultErrorText(inHeader), QStringLiteral("参数应在查询参数中：code"));
}

void AccountChangesTest::deletionChecksThePasswordEvenWithNoneStored()
{
    // A login reply with no stored password: the keyring is gone and the store was cleared.
    auto* account = registerAndLogIn(QStringLiteral("kept-on-service"));
    QVERIFY(account);
    // Drops the stored password while the controller keeps its account, so there is nothing local
    // to compare the typed one with.
    account->storedLogin().clear();
    QVERIFY(account->account());
    account->deleteAccount();
    const int deletions = count("/account/delete");
    const int logins = count("/account/login");
    QCOMPARE(m_rig->sheets.press(QStringLiteral("guess")), std::optional<bool>(false));
    // Without a stored password the typed one is tried as a login on the service, and the deletion
    // is sent after that succeeds. The wrong guess therefore costs one login request and no
    // deletion.
    QCOMPARE(count("/account/login"), logins + 1);
    QCOMPARE(count("/account/delete"), deletions);
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("账号或密码错误"));
    QCOMPARE(m_rig->sheets.press(QStringLiteral("kept-on-service")), std::optional<bool>(true));
    QCOMPARE(count("/account/delete"), deletions + 1);
    QVERIFY(!account->account());
}

void AccountChangesTest::failedDeletionClosesTheSheetAndStaysLoggedIn()
{
    auto* account = registerAndLogIn(QStringLiteral("pw"));
    QVERIFY(account);
    // Makes the deletion request fail on the service although the password is right, which
    // separates this case from a refused password.
    QVERIFY(m_service.setFault(QStringLiteral("/account/delete"), QStringLiteral("status:500@1")));
    account->deleteAccount();
    // True means that the sheet closes, not that the deletion worked; a wrong password would have
    // kept it open.
    QCOMPARE(m_rig->sheets.press(QStringLiteral("pw")), std::optional<bool>(true));
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("Internal Server Error"));
    // The login, the account record and the stored name may be dropped only after the service has
    // confirmed the deletion.
    QVERIFY(account->isLoggedIn());
    QVERIFY(account->account());
    QCOMPARE(PrefKeys::LoginName.get(), m_name);
}

// Uses a QCoreApplication, so no display is needed. The moc include must follow because the
// Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(AccountChangesTest)
#include "tst_account_changes.moc"
