#pragma once

#include <QPointer>
#include <QWidget>

class AccountController;
class AccountFormField;
class QPushButton;
class QTabBar;

// The log-in form of the account panel: the tabs "账号" and "手机号", the identity and password
// fields, "登录", and the links to registration and the two password resets.
class AccountLoginForm : public QWidget
{
    Q_OBJECT
public:
    explicit AccountLoginForm(AccountController* controller, QWidget* parent = nullptr);

    QTabBar* tabs() const { return m_tabs; }
    AccountFormField* identityField() const { return m_identity; }
    AccountFormField* passwordField() const { return m_password; }
    QPushButton* registerButton() const { return m_register; }
    QPushButton* resetButton() const { return m_reset; }
    void openResetMenu();

private:
    QPointer<AccountController> m_controller;
    QTabBar* m_tabs = nullptr;
    AccountFormField* m_identity = nullptr;
    AccountFormField* m_password = nullptr;
    QPushButton* m_register = nullptr;
    QPushButton* m_reset = nullptr;
};
