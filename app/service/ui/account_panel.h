#pragma once

#include "app/service/account_controller.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class AccountLoginForm;
class AccountProfileView;
class QLabel;
class QPushButton;
class QScrollArea;

// The account side panel: a title bar with the back button, the title and, while logged in,
// "退出"; below it the log-in form or the profile, both built and one shown.
class AccountPanel : public QWidget
{
    Q_OBJECT
public:
    AccountPanel(AccountController* controller, std::function<void()> onClose, QWidget* parent = nullptr);

    AccountController* controller() const { return m_controller; }
    AccountLoginForm* loginForm() const { return m_login; }
    AccountProfileView* profileView() const { return m_profile; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* logoutButton() const { return m_logout; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<AccountController> m_controller;
    QLabel* m_title = nullptr;
    QPushButton* m_logout = nullptr;
    QScrollArea* m_scroll = nullptr;
    AccountLoginForm* m_login = nullptr;
    AccountProfileView* m_profile = nullptr;
};
