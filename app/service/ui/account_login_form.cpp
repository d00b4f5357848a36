#include "app/service/ui/account_login_form.h"

#include "app/service/account_controller.h"
#include "app/service/ui/account_form_field.h"
#include "app/service/ui/account_sheets.h"
#include "app/widgets/label_button.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
QPushButton* textButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    TextStyles::size14.applyTo(button);
    return button;
}
} // namespace

AccountLoginForm::AccountLoginForm(AccountController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("AccountLoginForm"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("identityTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    for (const QString& label : AccountController::identityTabLabels())
        m_tabs->addTab(label);
    m_tabs->setCurrentIndex(controller->identityTab());
    column->addWidget(m_tabs);

    const auto fields = addFormFields(&controller->loginForm, column, this);
    m_identity = fields.at(0);
    m_password = fields.at(1);
    m_identity->setHint(controller->identityHint());

    QPointer<AccountController> account(controller);
    auto* login = buildLabelButton(
        controller,
        [account]() {
            if (account)
                account->loginFromPanel();
        },
        QStringLiteral("登录"), {}, this);
    login->setObjectName(QStringLiteral("loginButton"));
    column->addWidget(login);

    auto* links = new QHBoxLayout();
    m_register = textButton(QStringLiteral("注册账号"), this);
    m_register->setObjectName(QStringLiteral("registerButton"));
    m_reset = textButton(QStringLiteral("密码重置"), this);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    links->addWidget(m_register);
    links->addStretch(1);
    links->addWidget(m_reset);
    column->addLayout(links);
    column->addStretch(1);

    connect(m_tabs, &QTabBar::currentChanged, controller, &AccountController::setIdentityTab);
    connect(controller, &AccountController::identityTabChanged, m_tabs,
            [this]() { m_tabs->setCurrentIndex(m_controller ? m_controller->identityTab() : 0); });
    connect(controller, &AccountController::identityHintChanged, m_identity,
            [this]() { m_identity->setHint(m_controller ? m_controller->identityHint() : QString()); });
    connect(m_password, &AccountFormField::submitted, controller, [account]() {
        if (account)
            account->loginFromPanel();
    });
    connect(m_register, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            AccountSheets::openRegistrationSheet(m_controller, this);
    });
    connect(m_reset, &QPushButton::clicked, this, &AccountLoginForm::openResetMenu);
}

void AccountLoginForm::openResetMenu()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* byPhone = menu->addAction(QStringLiteral("使用手机号重置"));
    QAction* byEmail = menu->addAction(QStringLiteral("使用邮箱重置"));
    QPointer<AccountController> account(m_controller);
    QPointer<AccountLoginForm> self(this);
    connect(byPhone, &QAction::triggered, this, [account, self]() {
        if (account && self)
            AccountSheets::openPhoneSheet(account, AccountController::PhoneSheetMode::resetPassword, self);
    });
    connect(byEmail, &QAction::triggered, this, [account]() {
        if (account)
            account->requestEmailReset();
    });
    showMenuBelow(m_reset, menu);
}
