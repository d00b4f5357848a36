#pragma once

#include <QPointer>
#include <QWidget>

class AccountController;
class QLabel;
class QPushButton;

// What the account panel shows while logged in: name, QQ, e-mail with its verification, the
// phone number with binding or unbinding, the password change and the account deletion.
class AccountProfileView : public QWidget
{
    Q_OBJECT
public:
    explicit AccountProfileView(AccountController* controller, QWidget* parent = nullptr);

    QLabel* nameValue() const { return m_name; }
    QLabel* qqValue() const { return m_qq; }
    QLabel* emailValue() const { return m_email; }
    QLabel* phoneValue() const { return m_phone; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* verifyButton() const { return m_verify; }
    QPushButton* phoneButton() const { return m_phoneButton; }
    QPushButton* passwordButton() const { return m_password; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    void refresh();
    void phonePressed();

    QPointer<AccountController> m_controller;
    QLabel* m_name = nullptr;
    QLabel* m_qq = nullptr;
    QLabel* m_email = nullptr;
    QLabel* m_phone = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_verify = nullptr;
    QPushButton* m_phoneButton = nullptr;
    QPushButton* m_password = nullptr;
    QPushButton* m_delete = nullptr;
};
