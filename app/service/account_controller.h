#pragma once

#include "app/core/base_controller.h"
#include "app/service/form_key.h"
#include "app/service/model/user_account.h"
#include "app/service/stored_login.h"
#include "app/service/text_field.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The one controller of the user's account: the log-in state the account panel shows, the
// inputs and forms of every account sheet, and the operations on the account. It talks to the
// service only through the account endpoints and asks for panels, sheets and toasts through
// the shell's interfaces.
class AccountController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(int loginState READ loginState NOTIFY loginStateChanged)
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY panelTitleChanged)
    Q_PROPERTY(QString identityHint READ identityHint NOTIFY identityHintChanged)
    Q_PROPERTY(int identityTab READ identityTab WRITE setIdentityTab NOTIFY identityTabChanged)
    Q_PROPERTY(QString nameText READ nameText NOTIFY profileTextsChanged)
    Q_PROPERTY(QString qqText READ qqText NOTIFY profileTextsChanged)
    Q_PROPERTY(QString emailText READ emailText NOTIFY profileTextsChanged)
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY profileTextsChanged)
    Q_PROPERTY(bool emailVerified READ emailVerified NOTIFY emailVerifiedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    enum class PhoneSheetMode
    {
        binding,
        resetPassword
    };
    Q_ENUM(PhoneSheetMode)

    static inline const QString kNotFilled = QStringLiteral("未填写");
    static const QStringList& identityTabLabels();

    explicit AccountController(QObject* parent = nullptr);
    ~AccountController() override;

    // 0 logged out, 1 logged in: which of the login form and the profile the panel shows.
    int loginState() const { return m_loginState; }
    QString panelTitle() const { return m_panelTitle; }
    QString identityHint() const { return m_identityHint; }
    int identityTab() const { return m_identityTab; }
    // Selecting a tab sets the hint and empties the identity input.
    void setIdentityTab(int tab);
    QString nameText() const { return m_nameText; }
    QString qqText() const { return m_qqText; }
    QString emailText() const { return m_emailText; }
    QString phoneText() const { return m_phoneText; }
    bool emailVerified() const { return m_emailVerified; }
    bool busy() const { return m_busy; }

    // The flag the login guard reads: set by a stored login with a login name.
    bool isLoggedIn() const { return m_loggedIn; }
    const std::optional<UserAccount>& account() const { return m_account; }
    StoredLogin& storedLogin() { return m_storedLogin; }

    // Inputs of the login form, the registration, profile, password and phone sheets.
    TextField identityInput, passwordInput;
    TextField registerNameInput, registerPasswordInput, registerPasswordAgainInput;
    TextField profileNameInput, profileQqInput, profileEmailInput;
    TextField oldPasswordInput, newPasswordInput, confirmPasswordInput;
    TextField phoneInput, codeInput;
    FormKey loginForm, registrationForm, profileForm, passwordForm, phoneForm;

    // Exactly one of loginName and phoneNumber is given by the login form.
    QCoro::Task<> login(QString loginName, QString password, QString phoneNumber = QString());
    // The "登录" button and Enter in the password field.
    QCoro::Task<> loginFromPanel();
    // The start's log-in with the stored login; nothing without a stored password or offline.
    QCoro::Task<> autoLogin();
    void logout();
    // Every account-bound operation asks first; a refusal opens the account panel.
    bool requireLogin(bool needsBinding = false);

    QCoro::Task<bool> registerAccount();
    // Fills the profile inputs from the account; false when no account is loaded.
    bool prepareProfileSheet();
    QCoro::Task<bool> saveProfile();

    void preparePhoneSheet(PhoneSheetMode mode);
    PhoneSheetMode phoneSheetMode() const { return m_phoneSheetMode; }
    QCoro::Task<> requestSmsCode();
    QCoro::Task<bool> bindPhone();
    QCoro::Task<bool> resetPasswordByPhone();
    // The phone sheet's action and Enter in its code input, by its mode.
    QCoro::Task<bool> submitPhoneSheet();
    // The profile's "解绑": the confirmation, then unbindPhone.
    void confirmUnbindPhone();
    QCoro::Task<bool> unbindPhone();

    QCoro::Task<> requestEmailVerification();
    QCoro::Task<bool> confirmEmailCode(QString code);
    void requestEmailReset();
    QCoro::Task<bool> sendEmailResetAddress(QString address);
    QCoro::Task<bool> confirmEmailResetCode(QString address, QString code);

    // Clears the three inputs; false when no account is loaded.
    bool preparePasswordSheet();
    QCoro::Task<bool> changePassword();

    // Opens the deletion sheet; its action is confirmAccountDeletion.
    void deleteAccount();
    // Answers whether the sheet closes: a wrong password keeps it open and sends nothing.
    QCoro::Task<bool> confirmAccountDeletion(QString password);

    // The steps the Parts name, also used by registration and deletion.
    void storeLogin(const QString& loginName, const QString& password);
    void clearStoredLogin();
    void refreshAccountView();
    void resetAccountView();

    static bool isDateBefore(const QDateTime& a, const QDateTime& b);

Q_SIGNALS:
    void loginStateChanged();
    void panelTitleChanged();
    void identityHintChanged();
    void identityTabChanged();
    void profileTextsChanged();
    void emailVerifiedChanged();
    void busyChanged();

protected:
    void onStart() override;

private:
    void setLoginState(int state);
    void setPanelTitle(const QString& title);
    void setEmailVerifiedValue(bool verified);
    void setBusy(bool busy);
    void adjustInstallTime();
    void buildForms();
    // Ends every log-in still in flight: its reply is dropped when it comes.
    void dropLoginsInFlight()
    {
        m_droppedUpTo = m_loginGeneration;
        ++m_logoutCount;
    }

    int m_loginState = 0;
    QString m_panelTitle = QStringLiteral("登录");
    QString m_identityHint = QStringLiteral("请输入账号");
    int m_identityTab = 0;
    QString m_nameText = kNotFilled;
    QString m_qqText = kNotFilled;
    QString m_emailText = kNotFilled;
    QString m_phoneText = kNotFilled;
    bool m_emailVerified = false;
    bool m_busy = false;

    bool m_loggedIn = false;
    std::optional<UserAccount> m_account;
    StoredLogin m_storedLogin;
    PhoneSheetMode m_phoneSheetMode = PhoneSheetMode::binding;
    quint64 m_loginGeneration = 0;
    quint64 m_droppedUpTo = 0;
    quint64 m_logoutCount = 0;
};

// The login guard for callers without the controller at hand.
bool requireLogin(bool needsBinding = false);
