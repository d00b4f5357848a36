#include "app/service/account_controller.h"

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "app/core/sheet_service.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/service/account_api.h"
#include "app/service/account_panel_opener.h"
#include "app/service/account_validation.h"
#include "app/service/after_login_sync.h"
#include "app/service/api_host_choice.h"
#include "app/service/device_identity.h"

#include <QPointer>
#include <QTimer>

namespace {
constexpr int kLongToastMillis = 10000;

QCoro::Task<bool> answer(bool value)
{
    co_return value;
}

void toastTop(const QString& text)
{
    showToast(text, ToastUtil::kDefaultDurationMs, true);
}

QString displayText(const QString& value)
{
    return value.isEmpty() ? AccountController::kNotFilled : value;
}
} // namespace

const QStringList& AccountController::identityTabLabels()
{
    static const QStringList labels{QStringLiteral("账号"), QStringLiteral("手机号")};
    return labels;
}

AccountController::AccountController(QObject* parent) : BaseController(parent)
{
    buildForms();
}

AccountController::~AccountController() = default;

void AccountController::onStart()
{
    // The tab switcher is the identityTab property; its listener is setIdentityTab.
    m_identityTab = 0;
}

void AccountController::buildForms()
{
    // Every field of the account forms, in the order the sheets show them. The identity's hint
    // follows the identity tab (identityHint).
    loginForm.addField(
        QStringLiteral("identity"),
        [this]() { return AccountValidation::loginIdentity(identityInput.text()); }, &identityInput);
    loginForm.addField(QStringLiteral("password"),
                       [this]() { return AccountValidation::password(passwordInput.text()); }, &passwordInput,
                       {QStringLiteral("请输入密码"), {}, true});

    registrationForm.addField(
        QStringLiteral("name"), [this]() { return AccountValidation::accountName(registerNameInput.text()); },
        &registerNameInput, {QStringLiteral("账号，可用字母、数字或下划线"), {}, false});
    registrationForm.addField(QStringLiteral("password"),
                              [this]() { return AccountValidation::password(registerPasswordInput.text()); },
                              &registerPasswordInput, {QStringLiteral("请输入密码"), {}, true});
    registrationForm.addField(QStringLiteral("passwordAgain"),
                              [this]() {
                                  return AccountValidation::passwordAgain(registerPasswordAgainInput.text(),
                                                                          registerPasswordInput.text());
                              },
                              &registerPasswordAgainInput, {QStringLiteral("再次输入密码"), {}, true});

    profileForm.addField(QStringLiteral("name"),
                         [this]() { return AccountValidation::personName(profileNameInput.text()); },
                         &profileNameInput, {{}, QStringLiteral("姓名"), false});
    profileForm.addField(QStringLiteral("qq"),
                         [this]() { return AccountValidation::qqNumber(profileQqInput.text()); },
                         &profileQqInput, {{}, QStringLiteral("QQ"), false});
    profileForm.addField(QStringLiteral("email"),
                         [this]() { return AccountValidation::emailAddress(profileEmailInput.text()); },
                         &profileEmailInput, {{}, QStringLiteral("电子邮箱"), false});

    passwordForm.addField(QStringLiteral("old"),
                          [this]() {
                              return AccountValidation::oldPassword(oldPasswordInput.text(),
                                                                    m_storedLogin.password());
                          },
                          &oldPasswordInput, {{}, QStringLiteral("原密码"), true});
    passwordForm.addField(QStringLiteral("new"),
                          [this]() { return AccountValidation::newPassword(newPasswordInput.text()); },
                          &newPasswordInput, {{}, QStringLiteral("新密码"), true});
    passwordForm.addField(QStringLiteral("confirm"),
                          [this]() {
                              return AccountValidation::confirmNewPassword(confirmPasswordInput.text(),
                                                                           newPasswordInput.text());
                          },
                          &confirmPasswordInput, {{}, QStringLiteral("确认新密码"), true});

    phoneForm.addField(QStringLiteral("phone"),
                       [this]() { return AccountValidation::phoneNumber(phoneInput.text()); }, &phoneInput,
                       {QStringLiteral("请输入手机号码"), {}, false});
    phoneForm.addField(QStringLiteral("code"),
                       [this]() { return AccountValidation::smsCode(codeInput.text()); }, &codeInput,
                       {QStringLiteral("请输入验证码"), {}, false});
}

void AccountController::setIdentityTab(int tab)
{
    if (tab < 0 || tab >= identityTabLabels().size())
        return;
    const bool changed = tab != m_identityTab;
    m_identityTab = tab;
    const QString hint = tab == 1 ? QStringLiteral("请输入手机号码") : QStringLiteral("请输入账号");
    if (hint != m_identityHint) {
        m_identityHint = hint;
        Q_EMIT identityHintChanged();
    }
    identityInput.clear();
    if (changed)
        Q_EMIT identityTabChanged();
}

void AccountController::setLoginState(int state)
{
    if (state == m_loginState)
        return;
    m_loginState = state;
    Q_EMIT loginStateChanged();
}

void AccountController::setPanelTitle(const QString& title)
{
    if (title == m_panelTitle)
        return;
    m_panelTitle = title;
    Q_EMIT panelTitleChanged();
}

void AccountController::setEmailVerifiedValue(bool verified)
{
    if (verified == m_emailVerified)
        return;
    m_emailVerified = verified;
    Q_EMIT emailVerifiedChanged();
}

void AccountController::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void AccountController::storeLogin(const QString& loginName, const QString& password)
{
    m_loggedIn = !loginName.isEmpty();
    if (m_loggedIn)
        m_storedLogin.store(loginName, password);
}

void AccountController::clearStoredLogin()
{
    m_loggedIn = false;
    m_storedLogin.clear();
}

void AccountController::refreshAccountView()
{
    if (!m_account)
        return;
    setPanelTitle(m_account->loginName);
    setLoginState(1);
    m_nameText = displayText(m_account->name);
    m_qqText = displayText(m_account->qq);
    m_emailText = displayText(m_account->email);
    m_phoneText = displayText(m_account->phoneNumber);
    Q_EMIT profileTextsChanged();
    setEmailVerifiedValue(m_account->emailVerified);
}

void AccountController::resetAccountView()
{
    // The emptied fields are not the user's mistake: their messages wait for the next try.
    loginForm.reset();
    registrationForm.reset();
    setPanelTitle(QStringLiteral("登录"));
    setLoginState(0);
}

bool AccountController::isDateBefore(const QDateTime& a, const QDateTime& b)
{
    // Milliseconds are the finest QDateTime keeps, so this is the microsecond comparison too.
    return a.toMSecsSinceEpoch() < b.toMSecsSinceEpoch();
}

void AccountController::adjustInstallTime()
{
    if (!m_account || m_account->createTime.isEmpty())
        return;
    const auto created = parseDateTime(m_account->createTime);
    if (!created)
        return;
    const qint64 t = created->toMSecsSinceEpoch();
    if (t >= installTimeMillis())
        return;
    if (!isDateBefore(*created, hostGroupDeadline()))
        return;
    if (m_account->isBound())
        setPref(QString::fromLatin1(PrefKeys::InstallTime), PrefValue(t));
}

QCoro::Task<> AccountController::login(QString loginName, QString password, QString phoneNumber)
{
    if (!AppEnvironment::isOnline()) {
        showToast(QStringLiteral("未联网"));
        co_return;
    }
    QPointer<AccountController> self(this);
    const quint64 generation = ++m_loginGeneration;
    const auto result = co_await loginAccount(loginName, password, phoneNumber);
    // A log-out (or a deletion) since this log-in started wins over its reply.
    if (!self || generation <= m_droppedUpTo)
        co_return;
    if (!result.success()) {
        const QString error = requestResultErrorText(result);
        logMessage(loginName + QStringLiteral(" login failed ") + error);
        toastTop(error);
        co_return;
    }
    resetScrollPosition();
    m_account = result.data();
    storeLogin(m_account->loginName, password);
    // The typed password has done its work; it does not stay in the form.
    passwordInput.clear();
    refreshAccountView();
    adjustInstallTime();
    logMessage(m_account->loginName + QStringLiteral(" login success"));
    syncAfterLogin(m_account->loginName);
}

QCoro::Task<> AccountController::loginFromPanel()
{
    if (!validateForm(loginForm))
        co_return;
    const QString identity = identityInput.text();
    const QString password = passwordInput.text();
    if (m_identityTab == 1)
        co_await login(QString(), password, identity);
    else
        co_await login(identity, password, QString());
}

QCoro::Task<> AccountController::autoLogin()
{
    if (!AppEnvironment::isOnline())
        co_return;
    const QString loginName = PrefKeys::LoginName.get();
    if (loginName.isEmpty())
        co_return;
    QPointer<AccountController> self(this);
    const quint64 before = m_loginGeneration;
    const quint64 logouts = m_logoutCount;
    const QString password = co_await m_storedLogin.loadPassword();
    if (!self)
        co_return;
    // Without a stored password there is nothing to send; a log-in or log-out meanwhile
    // has decided already.
    if (password.isEmpty() || before != m_loginGeneration || logouts != m_logoutCount ||
        PrefKeys::LoginName.get() != loginName)
        co_return;
    co_await login(loginName, password, QString());
}

void AccountController::logout()
{
    dropLoginsInFlight();
    clearStoredLogin();
    m_account.reset();
    identityInput.clear();
    passwordInput.clear();
    registerNameInput.clear();
    registerPasswordInput.clear();
    registerPasswordAgainInput.clear();
    resetAccountView();
}

bool AccountController::requireLogin(bool needsBinding)
{
    if (!m_loggedIn) {
        AccountPanelOpener::open();
        showToast(QStringLiteral("此操作需要先登录帐号"));
        return false;
    }
    if (!needsBinding)
        return true;
    if (!m_account || m_account->isBound())
        return true;
    showToast(QStringLiteral("此操作需要先绑定手机号码或验证邮箱"));
    AccountPanelOpener::open();
    return false;
}

QCoro::Task<bool> AccountController::registerAccount()
{
    if (!validateForm(registrationForm))
        co_return false;
    if (!AppEnvironment::isOnline()) {
        showToast(QStringLiteral("未联网"));
        co_return false;
    }
    QPointer<AccountController> self(this);
    UserAccount record;
    record.id = 0;
    record.loginName = registerNameInput.text();
    record.password = registerPasswordInput.text();
    const QString password = registerPasswordInput.text();
    const auto result = co_await saveAccount(record);
    if (!self)
        co_return false;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return false;
    }
    m_account = result.data();
    storeLogin(m_account->loginName, password);
    refreshAccountView();
    showToast(QStringLiteral("注册成功"));
    co_return true;
}

bool AccountController::prepareProfileSheet()
{
    if (!m_account)
        return false;
    profileNameInput.setText(m_account->name);
    profileQqInput.setText(m_account->qq);
    profileEmailInput.setText(m_account->email);
    profileForm.reset();
    return true;
}

QCoro::Task<bool> AccountController::saveProfile()
{
    if (!m_account || !validateForm(profileForm))
        co_return false;
    QPointer<AccountController> self(this);
    UserAccount record;
    record.id = m_account->id;
    record.loginName = m_account->loginName;
    record.name = profileNameInput.text();
    record.qq = profileQqInput.text();
    record.email = profileEmailInput.text();
    const auto result = co_await saveAccount(record);
    if (!self)
        co_return false;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return false;
    }
    // The account may have gone while the reply was on its way.
    if (!m_account || m_account->id != record.id)
        co_return false;
    m_account->name = result.data().name;
    m_account->qq = result.data().qq;
    m_account->email = result.data().email;
    m_account->emailVerified = result.data().emailVerified;
    refreshAccountView();
    co_return true;
}

void AccountController::preparePhoneSheet(PhoneSheetMode mode)
{
    m_phoneSheetMode = mode;
    if (mode == PhoneSheetMode::binding)
        phoneInput.clear();
    codeInput.clear();
    phoneForm.reset();
}

QCoro::Task<> AccountController::requestSmsCode()
{
    QPointer<AccountController> self(this);
    const QString deviceId = DeviceIdentity::getDeviceId();
    const QString day = formatDateTime(Clock::now(), QStringLiteral("yyMMdd"));
    const auto result = co_await sendSmsRequest(phoneInput.text(), day + deviceId);
    if (!self)
        co_return;
    if (result.success())
        toastTop(QStringLiteral("验证码已发送，请注意查收。"));
    else
        toastTop(requestResultErrorText(result));
}

QCoro::Task<bool> AccountController::bindPhone()
{
    if (!m_account || !validateForm(phoneForm))
        co_return false;
    QPointer<AccountController> self(this);
    const QString phone = phoneInput.text();
    const QString loginName = m_account->loginName;
    const auto commit = co_await sendSmsCommit(phone, codeInput.text());
    if (!self)
        co_return false;
    if (!commit.success()) {
        toastTop(requestResultErrorText(commit));
        co_return false;
    }
    const auto binding = co_await sendPhoneBinding(loginName, phone);
    if (!self)
        co_return false;
    if (!binding.success()) {
        toastTop(requestResultErrorText(binding));
        co_return false;
    }
    if (m_account && m_account->loginName == loginName) {
        m_account->phoneNumber = phone;
        refreshAccountView();
    }
    co_return true;
}

QCoro::Task<bool> AccountController::resetPasswordByPhone()
{
    if (!validateForm(phoneForm))
        co_return false;
    QPointer<AccountController> self(this);
    const QString phone = phoneInput.text();
    const auto commit = co_await sendSmsCommit(phone, codeInput.text());
    if (!self)
        co_return false;
    if (!commit.success()) {
        toastTop(requestResultErrorText(commit));
        co_return false;
    }
    const auto reset = co_await sendPasswordResetByPhone(phone);
    if (!self)
        co_return false;
    if (!reset.success()) {
        toastTop(requestResultErrorText(reset));
        co_return false;
    }
    showToast(reset.data(), kLongToastMillis, true);
    co_return true;
}

QCoro::Task<bool> AccountController::submitPhoneSheet()
{
    if (m_phoneSheetMode == PhoneSheetMode::resetPassword)
        co_return co_await resetPasswordByPhone();
    co_return co_await bindPhone();
}

void AccountController::confirmUnbindPhone()
{
    auto* sheets = SheetService::instance();
    if (!sheets || !m_account)
        return;
    QPointer<AccountController> self(this);
    SheetRequest request;
    request.actionLabels = {QStringLiteral("解绑")};
    request.closeText = QStringLiteral("取消");
    request.onActionAsync = [self](int) { return self ? self->unbindPhone() : answer(true); };
    sheets->showConfirmSheet(QStringLiteral("是否确定要解绑手机号码？"), request);
}

QCoro::Task<bool> AccountController::unbindPhone()
{
    if (!m_account)
        co_return true;
    QPointer<AccountController> self(this);
    const QString loginName = m_account->loginName;
    const auto result = co_await sendPhoneUnbinding(loginName, m_account->phoneNumber);
    if (!self)
        co_return true;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return false;
    }
    if (m_account && m_account->loginName == loginName) {
        m_account->phoneNumber.clear();
        refreshAccountView();
    }
    co_return true;
}

QCoro::Task<> AccountController::requestEmailVerification()
{
    if (!m_account)
        co_return;
    QPointer<AccountController> self(this);
    setBusy(true);
    const auto result = co_await sendEmailBindingRequest(PrefKeys::LoginName.get(), m_account->email);
    if (!self)
        co_return;
    setBusy(false);
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return;
    }
    auto* sheets = SheetService::instance();
    if (!sheets)
        co_return;
    sheets->showTextInputSheet(
        QString(), QStringLiteral("验证码"), QStringLiteral("如已在邮件中验证可关闭"),
        [self](QString code) { return self ? self->confirmEmailCode(code) : answer(true); });
}

QCoro::Task<bool> AccountController::confirmEmailCode(QString code)
{
    if (!m_account)
        co_return true;
    QPointer<AccountController> self(this);
    const QString email = m_account->email;
    const auto result = co_await sendEmailBinding(PrefKeys::LoginName.get(), email, code);
    if (!self)
        co_return true;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return false;
    }
    if (m_account && m_account->email == email) {
        m_account->emailVerified = true;
        setEmailVerifiedValue(true);
    }
    co_return true;
}

void AccountController::requestEmailReset()
{
    auto* sheets = SheetService::instance();
    if (!sheets)
        return;
    QPointer<AccountController> self(this);
    sheets->showTextInputSheet(
        QString(), QStringLiteral("请输入电子邮箱"), QStringLiteral("密码重置"),
        [self](QString address) { return self ? self->sendEmailResetAddress(address) : answer(true); });
}

QCoro::Task<bool> AccountController::sendEmailResetAddress(QString address)
{
    if (!AccountValidation::isResetAddress(address)) {
        showToast(QStringLiteral("邮件格式有误"));
        co_return false;
    }
    QPointer<AccountController> self(this);
    setBusy(true);
    const auto result = co_await sendEmailResetRequest(address);
    if (!self)
        co_return true;
    setBusy(false);
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return false;
    }
    // The first sheet closes before the second opens.
    QTimer::singleShot(100, this, [self, address]() {
        auto* sheets = SheetService::instance();
        if (!self || !sheets)
            return;
        sheets->showTextInputSheet(QString(), QStringLiteral("验证码"),
                                   QStringLiteral("如已在邮件中重置可关闭"), [self, address](QString code) {
                                       return self ? self->confirmEmailResetCode(address, code)
                                                   : answer(true);
                                   });
    });
    co_return true;
}

QCoro::Task<bool> AccountController::confirmEmailResetCode(QString address, QString code)
{
    QPointer<AccountController> self(this);
    const auto result = co_await sendEmailReset(address, code);
    if (!self)
        co_return true;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return false;
    }
    showToast(result.data(), kLongToastMillis);
    co_return true;
}

bool AccountController::preparePasswordSheet()
{
    if (!m_account)
        return false;
    oldPasswordInput.clear();
    newPasswordInput.clear();
    confirmPasswordInput.clear();
    passwordForm.reset();
    return true;
}

QCoro::Task<bool> AccountController::changePassword()
{
    if (!m_account || !validateForm(passwordForm))
        co_return false;
    QPointer<AccountController> self(this);
    const QString loginName = m_account->loginName;
    const QString newPassword = newPasswordInput.text();
    const auto result = co_await sendPasswordChange(loginName, oldPasswordInput.text(), newPassword);
    if (!self)
        co_return false;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return false;
    }
    showToast(QStringLiteral("密码修改成功"));
    if (m_account && m_account->loginName == loginName)
        storeLogin(loginName, newPassword);
    co_return true;
}

void AccountController::deleteAccount()
{
    auto* sheets = SheetService::instance();
    if (!sheets || !m_account)
        return;
    QPointer<AccountController> self(this);
    sheets->showTextInputSheet(
        QString(), QStringLiteral("请输入密码"), QStringLiteral("删除账户"),
        [self](QString password) { return self ? self->confirmAccountDeletion(password) : answer(true); }, {},
        true);
}

QCoro::Task<bool> AccountController::confirmAccountDeletion(QString password)
{
    if (!m_account)
        co_return true;
    QPointer<AccountController> self(this);
    const UserAccount account = *m_account;
    const QString stored = m_storedLogin.password();
    if (!stored.isEmpty()) {
        if (password != stored) {
            showToast(QStringLiteral("密码错误"));
            co_return false;
        }
    } else {
        // With no password at hand the service checks it: the deletion is never sent unchecked.
        const auto check = co_await loginAccount(account.loginName, password, QString());
        if (!self)
            co_return true;
        if (!check.success() || check.data().id != account.id) {
            showToast(check.success() ? QStringLiteral("密码错误") : requestResultErrorText(check));
            co_return false;
        }
    }
    const auto result = co_await sendAccountDeletion(account.loginName, account.id);
    if (!self)
        co_return true;
    if (!result.success()) {
        showToast(requestResultErrorText(result));
        co_return true;
    }
    if (m_account && m_account->id == account.id) {
        dropLoginsInFlight();
        m_account.reset();
        clearStoredLogin();
        resetAccountView();
    }
    showToast(QStringLiteral("账号已删除"));
    co_return true;
}

bool requireLogin(bool needsBinding)
{
    auto* controller = Registry::find<AccountController>();
    if (!controller) {
        AccountPanelOpener::open();
        showToast(QStringLiteral("此操作需要先登录帐号"));
        return false;
    }
    return controller->requireLogin(needsBinding);
}
