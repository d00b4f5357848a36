#include "app/service/ui/account_panel.h"

#include "app/service/account_controller.h"
#include "app/service/ui/account_login_form.h"
#include "app/service/ui/account_profile_view.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

AccountPanel::AccountPanel(AccountController* controller, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("AccountPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new PanelTitleBar(QString(), std::move(onClose), this);
    bar->followTheme(m_controller);
    m_title = bar->titleLabel();
    m_title->setObjectName(QStringLiteral("accountTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_logout = bar->addTextButton(QStringLiteral("退出"), QStringLiteral("logoutButton"));
    column->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(m_scroll);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_login = new AccountLoginForm(controller, body);
    m_profile = new AccountProfileView(controller, body);
    bodyColumn->addWidget(m_login);
    bodyColumn->addWidget(m_profile);
    bodyColumn->addStretch(1);
    m_scroll->setWidget(body);
    column->addWidget(m_scroll, 1);

    QPointer<AccountController> account(controller);
    connect(m_logout, &QPushButton::clicked, this, [account]() {
        if (account)
            account->logout();
    });
    connect(controller, &AccountController::loginStateChanged, this, &AccountPanel::refresh);
    connect(controller, &AccountController::panelTitleChanged, this, &AccountPanel::refresh);
    // The controller keeps the scroll position, so logic can send the panel back to the top.
    connect(controller, &BaseController::scrollOffsetChanged, this, [this]() {
        if (m_controller && m_scroll->verticalScrollBar()->value() != m_controller->scrollOffset())
            m_scroll->verticalScrollBar()->setValue(m_controller->scrollOffset());
    });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, controller, [account](int value) {
        if (account)
            account->setScrollOffset(value);
    });
    refresh();
}

void AccountPanel::refresh()
{
    if (!m_controller)
        return;
    const bool loggedIn = m_controller->loginState() == 1;
    m_title->setText(m_controller->panelTitle());
    m_logout->setVisible(loggedIn);
    m_login->setVisible(!loggedIn);
    m_profile->setVisible(loggedIn);
}

void AccountPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
