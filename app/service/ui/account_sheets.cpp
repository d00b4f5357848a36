/*
 * Builds the four account sheets, each around a form that lives in the AccountController. An
 * opener prepares the controller's form, lays fields over it in a fresh box and hands the box to
 * show(), which opens the panel with one action. The Enter handlers are connected before the panel
 * exists, so they share a holder that show() fills afterwards. The actions run later and hold the
 * controller through a QPointer, as it may be gone by then. The controller passed to an opener
 * must not be null.
 */
#include "app/service/ui/account_sheets.h"

#include "app/core/theme_colors.h"
#include "app/service/ui/account_form_field.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/text_styles.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Mode = AccountController::PhoneSheetMode;

// Stands in for the operation when the controller is gone or no operation was given; true lets the
// sheet close instead of leaving it stuck open.
QCoro::Task<bool> closeAnyway()
{
    co_return true;
}

// The action closes the sheet on success and brings the account panel back to its top.
QCoro::Task<bool> registerAndScrollBack(QPointer<AccountController> account)
{
    // The pointer is a by-value parameter, so the coroutine keeps its own copy across the wait
    // below.
    if (!account)
        co_return true;
    const bool registered = co_await account->registerAccount();
    // Checked a second time because the controller can be destroyed while the registration is
    // awaited.
    if (registered && account)
        account->resetScrollPosition();
    // A false answer keeps the sheet open with what the user typed.
    co_return registered;
}

// Returns the box and, through column, its layout; whatever column pointed to before is
// overwritten. The box has no parent yet, so the caller has to pass it on to show().
QWidget* formBox(QVBoxLayout** column)
{
    auto* box = new QWidget();
    *column = new QVBoxLayout(box);
    (*column)->setContentsMargins(10, 6, 10, 6);
    (*column)->setSpacing(4);
    return box;
}

// Enter in the field presses the sheet's action, which keeps the sheet's own guard against a
// second press while the first is answered.
void pressActionOnEnter(AccountFormField* field, const std::shared_ptr<QPointer<BottomSheetPanel>>& panel)
{
    // The lambda holds the shared holder, not the panel: Enter does nothing while the holder is
    // still empty, and nothing again once the panel has been destroyed. Index 0 is the sheet's
    // single action.
    QObject::connect(field, &AccountFormField::submitted, field, [panel]() {
        if (*panel)
            (*panel)->pressAction(0);
    });
}

// Opens the panel and only then fills the holder, which brings the Enter handlers connected
// earlier to life.
BottomSheetPanel* show(QWidget* content, const QString& title, const QString& action, QWidget* context,
                       std::function<QCoro::Task<bool>()> run,
                       const std::shared_ptr<QPointer<BottomSheetPanel>>& holder)
{
    BottomSheetOptions options;
    options.context = context;
    options.actionLabels = {action};
    // The index is ignored because there is one action label. An empty run falls back to
    // closeAnyway().
    options.onActionAsync = [run](int) { return run ? run() : closeAnyway(); };
    auto* panel = showBottomSheetPanel(content, title, options);
    *holder = panel;
    return panel;
}
} // namespace

BottomSheetPanel* AccountSheets::openRegistrationSheet(AccountController* controller, QWidget* context)
{
    QPointer<AccountController> account(controller);
    // The form belongs to the controller and outlives any one sheet, so it is reset before new
    // fields are laid over it.
    controller->registrationForm.reset();
    QVBoxLayout* column = nullptr;
    QWidget* box = formBox(&column);
    // The order of the fields matters: the first one gets the focus and Enter in the last one
    // submits. The list must not be empty.
    const auto fields = addFormFields(&controller->registrationForm, column, box);
    auto holder = std::make_shared<QPointer<BottomSheetPanel>>();
    // Enter in the last field registers through the same guard against a second press, but the
    // sheet stays open whatever the answer.
    QObject::connect(fields.constLast(), &AccountFormField::submitted, fields.constLast(), [holder]() {
        if (*holder)
            (*holder)->runActionKeepingOpen(0);
    });
    auto* panel = show(
        box, QStringLiteral("注册"), QStringLiteral("注册"), context,
        [account]() { return registerAndScrollBack(account); }, holder);
    fields.constFirst()->edit()->setFocus();
    return panel;
}

BottomSheetPanel* AccountSheets::openProfileSheet(AccountController* controller, QWidget* context)
{
    // Asked before any widget is created, so the early return leaves nothing behind to delete.
    if (!controller->prepareProfileSheet())
        return nullptr;
    QPointer<AccountController> account(controller);
    QVBoxLayout* column = nullptr;
    QWidget* box = formBox(&column);
    const auto fields = addFormFields(&controller->profileForm, column, box);
    auto holder = std::make_shared<QPointer<BottomSheetPanel>>();
    pressActionOnEnter(fields.constLast(), holder);
    auto* panel = show(
        box, QStringLiteral("修改资料"), QStringLiteral("修改"), context,
        [account]() { return account ? account->saveProfile() : closeAnyway(); }, holder);
    fields.constFirst()->edit()->setFocus();
    return panel;
}

BottomSheetPanel* AccountSheets::openPhoneSheet(AccountController* controller, Mode mode, QWidget* context)
{
    // Unlike the profile and password sheets, this preparation has no answer to check, so the
    // sheet opens in either case.
    controller->preparePhoneSheet(mode);
    QPointer<AccountController> account(controller);
    QVBoxLayout* column = nullptr;
    QWidget* box = formBox(&column);
    // These fields are made by hand, not by addFormFields(), so that the request button can share
    // a row with the code field.
    auto* phone = new AccountFormField(&controller->phoneForm, QStringLiteral("phone"), box);
    column->addWidget(phone);
    auto* codeRow = new QHBoxLayout();
    auto* code = new AccountFormField(&controller->phoneForm, QStringLiteral("code"), box);
    // Stretch 1 here against 0 for the button gives the code field all the spare width.
    codeRow->addWidget(code, 1);
    // Always enabled, with no countdown: every press asks for a code.
    auto* request = new QPushButton(QStringLiteral("获取验证码"), box);
    request->setObjectName(QStringLiteral("requestSmsCode"));
    TextStyles::size14.applyTo(request);
    request->setStyleSheet(QStringLiteral("color: %1;").arg(controller->themeColor().name()));
    request->setFlat(true);
    codeRow->addWidget(request, 0, Qt::AlignTop);
    column->addLayout(codeRow);

    // Shared by the button and by Enter in the phone field: Enter there asks for a code, and only
    // Enter in the code field submits the sheet.
    auto requestCode = [account]() {
        if (account)
            account->requestSmsCode();
    };
    QObject::connect(phone, &AccountFormField::submitted, box, requestCode);
    QObject::connect(request, &QPushButton::clicked, box, requestCode);
    auto holder = std::make_shared<QPointer<BottomSheetPanel>>();
    pressActionOnEnter(code, holder);
    // The mode picks just the texts here; both variants submit through submitPhoneSheet(), after
    // preparePhoneSheet() was told the mode. Any mode other than binding gets the reset texts.
    const bool binding = mode == Mode::binding;
    auto* panel = show(
        box, binding ? QStringLiteral("绑定手机号") : QStringLiteral("密码重置"),
        binding ? QStringLiteral("绑定") : QStringLiteral("重置"), context,
        [account]() { return account ? account->submitPhoneSheet() : closeAnyway(); }, holder);
    phone->edit()->setFocus();
    return panel;
}

BottomSheetPanel* AccountSheets::openPasswordSheet(AccountController* controller, QWidget* context)
{
    // A refusal returns null before the box is built, as in openProfileSheet().
    if (!controller->preparePasswordSheet())
        return nullptr;
    QPointer<AccountController> account(controller);
    QVBoxLayout* column = nullptr;
    QWidget* box = formBox(&column);
    const auto fields = addFormFields(&controller->passwordForm, column, box);
    auto holder = std::make_shared<QPointer<BottomSheetPanel>>();
    pressActionOnEnter(fields.constLast(), holder);
    auto* panel = show(
        box, QStringLiteral("修改资料"), QStringLiteral("修改"), context,
        [account]() { return account ? account->changePassword() : closeAnyway(); }, holder);
    fields.constFirst()->edit()->setFocus();
    return panel;
}
