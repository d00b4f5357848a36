#include "app/service/ui/account_profile_view.h"

#include "app/service/account_controller.h"
#include "app/service/ui/account_sheets.h"
#include "app/widgets/label_button.h"
#include "app/widgets/text_styles.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton* textButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    TextStyles::size14.applyTo(button);
    return button;
}

// A caption over its value, with an optional button at the right.
QLabel* addRow(QGridLayout* grid, int row, const QString& caption, QPushButton* button, QWidget* parent)
{
    auto* title = new QLabel(caption, parent);
    TextStyles::size14.applyTo(title);
    auto* value = new QLabel(parent);
    value->setTextFormat(Qt::PlainText);
    TextStyles::grey14.applyTo(value);
    grid->addWidget(title, row * 2, 0);
    grid->addWidget(value, row * 2 + 1, 0);
    if (button)
        grid->addWidget(button, row * 2, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    return value;
}
} // namespace

AccountProfileView::AccountProfileView(AccountController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("AccountProfileView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    auto* grid = new QGridLayout();
    grid->setColumnStretch(0, 1);
    grid->setVerticalSpacing(2);

    m_edit = textButton(QStringLiteral("修改资料"), QStringLiteral("editProfile"), this);
    m_verify = textButton(QStringLiteral("验证"), QStringLiteral("verifyEmail"), this);
    m_phoneButton = textButton(QStringLiteral("绑定"), QStringLiteral("phoneButton"), this);
    m_password = textButton(QStringLiteral("修改密码"), QStringLiteral("changePassword"), this);
    m_name = addRow(grid, 0, QStringLiteral("姓名"), m_edit, this);
    m_qq = addRow(grid, 1, QStringLiteral("QQ"), nullptr, this);
    m_email = addRow(grid, 2, QStringLiteral("电子邮箱"), m_verify, this);
    m_phone = addRow(grid, 3, QStringLiteral("手机号码"), m_phoneButton, this);
    grid->addWidget(m_password, 8, 1, Qt::AlignRight);
    column->addLayout(grid);

    QPointer<AccountController> account(controller);
    auto* remove = buildLabelButton(
        controller,
        [account]() {
            if (account)
                account->deleteAccount();
        },
        QStringLiteral("账号注销"), {}, this);
    m_delete = remove->button();
    m_delete->setObjectName(QStringLiteral("deleteAccount"));
    column->addWidget(remove);
    column->addStretch(1);

    connect(m_edit, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            AccountSheets::openProfileSheet(m_controller, this);
    });
    connect(m_verify, &QPushButton::clicked, this, [account]() {
        if (account)
            account->requestEmailVerification();
    });
    connect(m_phoneButton, &QPushButton::clicked, this, &AccountProfileView::phonePressed);
    connect(m_password, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            AccountSheets::openPasswordSheet(m_controller, this);
    });
    connect(controller, &AccountController::profileTextsChanged, this, &AccountProfileView::refresh);
    connect(controller, &AccountController::emailVerifiedChanged, this, &AccountProfileView::refresh);
    connect(controller, &AccountController::busyChanged, this, &AccountProfileView::refresh);
    refresh();
}

void AccountProfileView::refresh()
{
    if (!m_controller)
        return;
    m_name->setText(m_controller->nameText());
    m_qq->setText(m_controller->qqText());
    m_email->setText(m_controller->emailText());
    m_phone->setText(m_controller->phoneText());
    const bool verified = m_controller->emailVerified();
    m_verify->setText(verified ? QStringLiteral("已验证") : QStringLiteral("验证"));
    m_verify->setVisible(!m_controller->emailText().contains(AccountController::kNotFilled));
    m_verify->setEnabled(!verified && !m_controller->busy());
    m_phoneButton->setText(m_controller->phoneText().contains(AccountController::kNotFilled)
                               ? QStringLiteral("绑定")
                               : QStringLiteral("解绑"));
}

void AccountProfileView::phonePressed()
{
    if (!m_controller)
        return;
    const auto& account = m_controller->account();
    if (account && !account->phoneNumber.isEmpty())
        m_controller->confirmUnbindPhone();
    else
        AccountSheets::openPhoneSheet(m_controller, AccountController::PhoneSheetMode::binding, this);
}
