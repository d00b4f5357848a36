/*
 * Operates the account panel and its sheets with key presses and clicks, and checks that the
 * widgets and the controller stay in step. Input goes from the form fields to the rig's
 * AccountController and on to a local service shared by all tests; the results come back as
 * visible views, button texts, toasts and request counts. Each test gets a new rig and a new shown
 * root widget, which is the parent of the panels and sheets. Replies arrive through the event
 * loop, so checks that depend on them go through waitUntil().
 */
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/service/account_api.h"
#include "app/service/account_controller.h"
#include "app/service/account_panel_opener.h"
#include "app/service/ui/account_form_field.h"
#include "app/service/ui/account_login_form.h"
#include "app/service/ui/account_panel.h"
#include "app/service/ui/account_profile_view.h"
#include "app/service/ui/account_sheets.h"
#include "app/shell/home_controller.h"
#include "app/shell/initial_bindings.h"
#include "app/shell/ui/panel_openers.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "tests/support/account_test_rig.h"
#include "tests/support/local_service_launcher.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {
// Chinese text arrives from an input method as a committed string, not as key presses.
void typeWithInputMethod(QWidget* widget, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    // sendEvent() delivers at once, so the text has been handed to the widget when the function
    // returns and the event can live on the stack.
    QApplication::sendEvent(widget, &event);
}
} // namespace

class AccountPanelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void panelFollowsTheLoginState();
    void typedTextReachesTheControllerAndPasswordsAreHidden();
    void enterInTheLastRegistrationFieldRegistersOnceAndKeepsTheSheet();
    void registrationErrorsShowUnderTheFieldsAndKeepTheSheet();
    void profileButtonsFollowTheAccount();
    void phoneSheetEnterInTheCodeResetsInResetMode();
    void guardOpensTheAccountPanelOnTheMainPageAndASecondOpeningHidesIt();

private:
    LocalServiceLauncher m_service;
    std::unique_ptr<AccountTestRig> m_rig;
    std::unique_ptr<QWidget> m_root;
    // Raised in init() and made part of the account names, so tests do not collide on the shared
    // service.
    int m_counter = 0;
};

void AccountPanelTest::initTestCase()
{
    QString error;
    QVERIFY2(m_service.start(&error), qPrintable(error));
}

void AccountPanelTest::init()
{
    m_rig = std::make_unique<AccountTestRig>(m_service.apiUrl());
    m_root = std::make_unique<QWidget>();
    m_root->resize(400, 700);
    setAppRootWidget(m_root.get());
    // isVisible() is true only when all parents are shown too. With a hidden root the visibility
    // checks in the tests would fail.
    m_root->show();
    ++m_counter;
}

void AccountPanelTest::cleanup()
{
    m_rig.reset();
    // The pointer is withdrawn before the widget is destroyed, so nobody is left with a dangling
    // root.
    setAppRootWidget(nullptr);
    m_root.reset();
}

void AccountPanelTest::panelFollowsTheLoginState()
{
    const QString name = QStringLiteral("panel%1").arg(m_counter);
    UserAccount record;
    record.loginName = name;
    record.password = QStringLiteral("pw");
    // The account is created through the API function, which leaves the controller logged out; the
    // panel must therefore begin with the login form.
    QVERIFY(QCoro::waitFor(saveAccount(record)).success());
    int closes = 0;
    // The panel lives on the stack although it has a parent. It is destroyed before m_root and
    // takes itself off the parent's list, so it is not deleted twice.
    AccountPanel panel(
        m_rig->controller(), [&closes]() { ++closes; }, m_root.get());
    panel.show();
    QCOMPARE(panel.titleLabel()->text(), QStringLiteral("登录"));
    QVERIFY(panel.loginForm()->isVisible());
    QVERIFY(!panel.profileView()->isVisible());
    QVERIFY(!panel.logoutButton()->isVisible());

    panel.loginForm()->identityField()->edit()->setText(QString());
    QTest::keyClicks(panel.loginForm()->identityField()->edit(), name);
    QTest::keyClicks(panel.loginForm()->passwordField()->edit(), QStringLiteral("pw"));
    // Return in the password field stands for the login button. The request runs on in the
    // background, hence the wait for the profile view.
    QTest::keyClick(panel.loginForm()->passwordField()->edit(), Qt::Key_Return);
    QVERIFY(waitUntil([&panel]() { return panel.profileView()->isVisible(); }));
    QCOMPARE(panel.titleLabel()->text(), name);
    QVERIFY(!panel.loginForm()->isVisible());
    QVERIFY(panel.logoutButton()->isVisible());
    // The password field is emptied once the log-in has worked.
    QCOMPARE(panel.loginForm()->passwordField()->edit()->text(), QString());

    panel.logoutButton()->click();
    // Logging out asks no service, so the title is expected to change at once, without waiting.
    QCOMPARE(panel.titleLabel()->text(), QStringLiteral("登录"));
    QVERIFY(panel.loginForm()->isVisible());
    // The emptied form says nothing until the user tries again.
    QVERIFY(!panel.loginForm()->identityField()->errorLabel()->isVisible());
    QVERIFY(!panel.loginForm()->passwordField()->errorLabel()->isVisible());
    QVERIFY(!panel.logoutButton()->isVisible());
    // Neither login nor logout may close the panel; only its own button calls the callback.
    QCOMPARE(closes, 0);
    // Takes the first QToolButton found in the panel. Another one placed before the close button
    // would be clicked instead.
    panel.findChild<QToolButton*>()->click();
    QCOMPARE(closes, 1);
}

void AccountPanelTest::typedTextReachesTheControllerAndPasswordsAreHidden()
{
    auto* account = m_rig->controller();
    AccountPanel panel(account, {}, m_root.get());
    panel.show();
    auto* identity = panel.loginForm()->identityField()->edit();
    auto* password = panel.loginForm()->passwordField()->edit();
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(identity->echoMode(), QLineEdit::Normal);
    QCOMPARE(identity->placeholderText(), QStringLiteral("请输入账号"));
    QTest::keyClicks(identity, QStringLiteral("abc"));
    QCOMPARE(account->identityInput.text(), QStringLiteral("abc"));
    // Changing the tab gives the field a new hint and drops the "abc" typed before, which would
    // make no sense as a number.
    panel.loginForm()->tabs()->setCurrentIndex(1);
    QCOMPARE(account->identityTab(), 1);
    QCOMPARE(identity->placeholderText(), QStringLiteral("请输入手机号码"));
    QCOMPARE(identity->text(), QString());

    // Validation messages appear under the fields after the first try and follow the typing.
    QTest::keyClick(password, Qt::Key_Return);
    auto* identityError = panel.loginForm()->identityField()->errorLabel();
    QVERIFY(identityError->isVisible());
    QCOMPARE(identityError->text(), QStringLiteral("请输入用户名"));
    QCOMPARE(panel.loginForm()->passwordField()->errorLabel()->text(), QStringLiteral("请输入密码"));
    QTest::keyClicks(identity, QStringLiteral("139"));
    QVERIFY(!identityError->isVisible());
}

void AccountPanelTest::enterInTheLastRegistrationFieldRegistersOnceAndKeepsTheSheet()
{
    const QString name = QStringLiteral("enter%1").arg(m_counter);
    auto* account = m_rig->controller();
    account->setScrollOffset(40);
    // The sheet can be deleted while the test still refers to it. QPointer then turns null, and
    // later checks can tell a deleted sheet from a hidden one.
    QPointer<BottomSheetPanel> sheet = AccountSheets::openRegistrationSheet(account, m_root.get());
    QVERIFY(sheet);
    // The fields are addressed by position from here on: name, password, password again. Changing
    // their order in the sheet breaks the indexes.
    const auto fields = sheet->findChildren<AccountFormField*>();
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields.at(0)->edit()->placeholderText(), QStringLiteral("账号，可用字母、数字或下划线"));
    QCOMPARE(fields.at(1)->edit()->echoMode(), QLineEdit::Password);
    QCOMPARE(fields.at(2)->edit()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(fields.at(0)->edit(), name);
    QTest::keyClicks(fields.at(1)->edit(), QStringLiteral("pw"));
    QTest::keyClicks(fields.at(2)->edit(), QStringLiteral("pw"));
    const int before = m_service.requestCount(QStringLiteral("/account"));
    QTest::keyClick(fields.at(2)->edit(), Qt::Key_Return);
    // Sent before the event loop has had a chance to handle a reply to the first press. Only one
    // registration may result, so the count goes from before to before + 1.
    QTest::keyClick(fields.at(2)->edit(), Qt::Key_Return);
    QVERIFY(waitUntil([&]() { return m_rig->toasts.last() == QStringLiteral("注册成功"); }));
    QCOMPARE(m_service.requestCount(QStringLiteral("/account")), before + 1);
    QVERIFY(account->isLoggedIn());
    // Enter leaves the sheet open; only its action closes it and scrolls the panel back.
    QTest::qWait(50);
    QVERIFY(sheet && sheet->isVisible());
    account->setScrollOffset(40);
    // Extends the name, for example enter3 to enter3b, so that the second registration is not for
    // an account that already exists. The passwords are not typed again.
    QTest::keyClicks(fields.at(0)->edit(), QStringLiteral("b"));
    sheet->pressAction(0);
    // A sheet that has been deleted counts as closed just like one that is only hidden.
    QVERIFY(waitUntil([&sheet]() { return sheet.isNull() || !sheet->isVisible(); }));
    QCOMPARE(m_service.requestCount(QStringLiteral("/account")), before + 2);
    QCOMPARE(account->scrollOffset(), 0);
}

void AccountPanelTest::registrationErrorsShowUnderTheFieldsAndKeepTheSheet()
{
    auto* account = m_rig->controller();
    QPointer<BottomSheetPanel> sheet = AccountSheets::openRegistrationSheet(account, m_root.get());
    const auto fields = sheet->findChildren<AccountFormField*>();
    // The blank makes the name invalid, and both password fields stay empty. One press of the
    // action must therefore produce three different messages.
    QTest::keyClicks(fields.at(0)->edit(), QStringLiteral("a b"));
    sheet->pressAction(0);
    QVERIFY(waitUntil([&fields]() { return fields.at(0)->errorLabel()->isVisible(); }));
    QCOMPARE(fields.at(0)->errorLabel()->text(), QStringLiteral("帐号只能包含字母、数字、下划线"));
    QCOMPARE(fields.at(1)->errorLabel()->text(), QStringLiteral("请输入密码"));
    QCOMPARE(fields.at(2)->errorLabel()->text(), QStringLiteral("请再次输入密码"));
    QVERIFY(sheet && sheet->isVisible());
    sheet->pressClose();
}

void AccountPanelTest::profileButtonsFollowTheAccount()
{
    const QString name = QStringLiteral("profile%1").arg(m_counter);
    UserAccount record;
    record.loginName = name;
    record.password = QStringLiteral("pw");
    QVERIFY(QCoro::waitFor(saveAccount(record)).success());
    auto* account = m_rig->controller();
    AccountPanel panel(account, {}, m_root.get());
    panel.show();
    // The login bypasses the form and goes straight to the controller; the panel has to follow the
    // controller's state and not its own input.
    QCoro::waitFor(account->login(name, QStringLiteral("pw")));
    auto* profile = panel.profileView();
    QCOMPARE(profile->nameValue()->text(), QStringLiteral("未填写"));
    // With no e-mail address there is nothing to verify, so the button appears only after the
    // profile sheet has saved one.
    QVERIFY(!profile->verifyButton()->isVisible());
    QCOMPARE(profile->phoneButton()->text(), QStringLiteral("绑定"));

    QPointer<BottomSheetPanel> sheet = AccountSheets::openProfileSheet(account, m_root.get());
    QVERIFY(sheet);
    const auto fields = sheet->findChildren<AccountFormField*>();
    QCOMPARE(fields.size(), 3);
    typeWithInputMethod(fields.at(0)->edit(), QStringLiteral("李明"));
    QTest::keyClicks(fields.at(2)->edit(), name + QStringLiteral("@example.com"));
    // Here Return in the last field saves and closes the sheet, unlike in the registration sheet,
    // which stays open.
    QTest::keyClick(fields.at(2)->edit(), Qt::Key_Return);
    QVERIFY(waitUntil([&sheet]() { return sheet.isNull() || !sheet->isVisible(); }));
    QCOMPARE(profile->nameValue()->text(), QStringLiteral("李明"));
    QVERIFY(profile->verifyButton()->isVisible());
    QVERIFY(profile->verifyButton()->isEnabled());
    QCOMPARE(profile->verifyButton()->text(), QStringLiteral("验证"));

    // The phone sheet in binding mode, opened from the profile.
    profile->phoneButton()->click();
    auto* phoneSheet = m_root->findChild<BottomSheetPanel*>(QStringLiteral("BottomSheetPanel"));
    QVERIFY(phoneSheet);
    // Several sheets can hang under the root, among them the profile sheet just closed. The right
    // one is recognised by being visible and having the button that requests a code.
    QVERIFY(waitUntil([this]() {
        for (auto* panel : m_root->findChildren<BottomSheetPanel*>()) {
            if (panel->isVisible() && panel->findChild<QPushButton*>(QStringLiteral("requestSmsCode")))
                return true;
        }
        return false;
    }));
    for (auto* panel : m_root->findChildren<BottomSheetPanel*>()) {
        if (panel->isVisible() && panel->findChild<QPushButton*>(QStringLiteral("requestSmsCode"))) {
            QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("sheetTitle"))->text(),
                     QStringLiteral("绑定手机号"));
            QCOMPARE(panel->findChild<QPushButton*>(QStringLiteral("sheetAction0"))->text(),
                     QStringLiteral("绑定"));
            panel->pressClose();
        }
    }
}

void AccountPanelTest::phoneSheetEnterInTheCodeResetsInResetMode()
{
    auto* account = m_rig->controller();
    // Entered before the sheet is opened: the reset mode must keep a number that is already there
    // and show it in its first field.
    account->phoneInput.setText(QStringLiteral("13100000000"));
    QPointer<BottomSheetPanel> sheet = AccountSheets::openPhoneSheet(
        account, AccountController::PhoneSheetMode::resetPassword, m_root.get());
    QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("sheetTitle"))->text(), QStringLiteral("密码重置"));
    QCOMPARE(sheet->findChild<QPushButton*>(QStringLiteral("sheetAction0"))->text(), QStringLiteral("重置"));
    const auto fields = sheet->findChildren<AccountFormField*>();
    QCOMPARE(fields.at(0)->edit()->text(), QStringLiteral("13100000000"));
    // "获取验证码" twice sends two requests.
    const int requests = m_service.requestCount(QStringLiteral("/sms/request"));
    auto* request = sheet->findChild<QPushButton*>(QStringLiteral("requestSmsCode"));
    request->click();
    request->click();
    QVERIFY(
        waitUntil([&]() { return m_service.requestCount(QStringLiteral("/sms/request")) == requests + 2; }));
    QTest::keyClicks(fields.at(1)->edit(), QStringLiteral("000000"));
    // Both counts are taken before Return, because the same code field serves two purposes. In
    // reset mode the code must go to the commit route, and the binding route must not be called.
    const int bindings = m_service.requestCount(QStringLiteral("/account/phone/binding"));
    const int commits = m_service.requestCount(QStringLiteral("/sms/commit"));
    QTest::keyClick(fields.at(1)->edit(), Qt::Key_Return);
    QVERIFY(
        waitUntil([&]() { return m_service.requestCount(QStringLiteral("/sms/commit")) == commits + 1; }));
    QCOMPARE(m_service.requestCount(QStringLiteral("/account/phone/binding")), bindings);
    QVERIFY(sheet && sheet->isVisible());
    sheet->pressClose();
}

void AccountPanelTest::guardOpensTheAccountPanelOnTheMainPageAndASecondOpeningHidesIt()
{
    // A factory is registered although the rig already has a controller. The comparison further
    // down expects the panel to work with the rig's instance and not with a second one.
    Registry::put<AccountController>([]() { return new AccountController(); });
    HomeController home;
    home.setLayoutSize(800, 600);
    // The openers and the main page have to be in place before the guard is called, since its
    // refusal opens the panel through them.
    PanelOpeners::registerFrameOpeners(&home);
    InitialBindings::serveMainPage(&home);
    QVERIFY(!::requireLogin());
    QVERIFY(home.sidePanels()->shown());
    // Gives null if the side panel shows anything other than an account panel, which the next
    // check catches.
    auto* panel = qobject_cast<AccountPanel*>(home.sidePanels()->shownPanel());
    QVERIFY(panel);
    QCOMPARE(panel->controller(), m_rig->controller());
    QCOMPARE(home.sidePanels()->width(), HomeSidePanels::kPanelWidth);
    QCOMPARE(m_rig->toasts.last(), QStringLiteral("此操作需要先登录帐号"));
    // The same call that opens the panel hides it when it is already shown.
    AccountPanelOpener::open();
    QVERIFY(!home.sidePanels()->shown());
    // Deleted by hand while home and the rig's controller, which the panel refers to, still exist;
    // the controller goes only in cleanup().
    delete home.sidePanels()->panelOf(HomeController::SidePanel::account);
}

// Widgets need a full QApplication, which this macro creates, unlike the variant for tests without
// a user interface.
QTEST_MAIN(AccountPanelTest)
#include "tst_account_panel.moc"
