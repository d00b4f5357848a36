#include "app/service/ui/account_panel.h"

#include "app/service/account_controller.h"
#include "app/service/ui/account_login_form.h"
#include "app/service/ui/account_profile_view.h"
#include "app/shell/widgets/page_controls.h"
#include "app/shell/widgets/text_styles.h"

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

    m_bar = new QWidget(this);
    m_bar->setFixedHeight(46);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 6, 0);
    bar->addWidget(buildBackButton(std::move(onClose), m_bar));
    m_title = new QLabel(m_bar);
    m_title->setObjectName(QStringLiteral("accountTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(TextStyles::font(16));
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    bar->addWidget(m_title, 1);
    m_logout = new QPushButton(QStringLiteral("退出"), m_bar);
    m_logout->setObjectName(QStringLiteral("logoutButton"));
    m_logout->setFont(TextStyles::font(16));
    m_logout->setCursor(Qt::PointingHandCursor);
    m_logout->setStyleSheet(TextStyles::barButtonStyleSheet());
    bar->addWidget(m_logout);
    column->addWidget(m_bar);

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
    connect(controller, &BaseController::themeColorChanged, this, qOverload<>(&QWidget::update));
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
    painter.fillRect(m_bar->geometry(), m_controller ? m_controller->themeColor() : QColor(0x34, 0x98, 0xDB));
}
