/*
 * Stacks a remote file list and an account form in one widget, and mirrors a WebdavController in
 * both. Edits and clicks go out as controller calls; each controller signal leads to a refresh
 * method that reads the values back, so the controller stays the one source of truth. Both pages
 * are built before the first refresh, because the refresh methods use their widgets without null
 * checks. Without a controller the refresh methods return early and the widgets stay as built.
 */
#include "app/transfer/ui/webdav_remote_view.h"

#include "app/transfer/ui/breadcrumb_bar.h"
#include "app/transfer/ui/entry_check_list.h"
#include "app/transfer/ui/run_progress_panel.h"
#include "app/transfer/webdav_controller.h"
#include "app/widgets/text_styles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

WebdavRemoteView::WebdavRemoteView(WebdavController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("webdavRemoteView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_views = new QStackedWidget(this);
    // The order of these two calls fixes the page numbers: the file list is 0 and the form is 1.
    // The controller's webdavView() is used directly as this index, so a new page must go at the
    // end or the controller's values must change with it.
    m_views->addWidget(buildFileList());
    m_views->addWidget(buildForm());
    column->addWidget(m_views);
    if (m_controller) {
        // Runs after buildForm and before the connections below, so a signal sent from inside this
        // call does not reach the view. The refresh calls at the end of the constructor pick up
        // whatever state it leaves.
        m_controller->setFormBuilt();
        using C = WebdavController;
        connect(m_controller, &C::remoteListChanged, this, &WebdavRemoteView::rebuildLists);
        connect(m_controller, &C::downloadRunChanged, this, &WebdavRemoteView::refreshRun);
        connect(m_controller, &C::allowedChanged, this, &WebdavRemoteView::refreshRun);
        connect(m_controller, &C::fieldsChanged, this, &WebdavRemoteView::refreshFields);
        connect(m_controller, &C::formErrorsChanged, this, &WebdavRemoteView::refreshErrors);
        connect(m_controller, &C::overwriteChanged, this, &WebdavRemoteView::refreshOverwrite);
        // The lambda can run after the weak pointer has been cleared, in which case it falls back
        // to page 0, the file list.
        connect(m_controller, &C::webdavViewChanged, this,
                [this]() { m_views->setCurrentIndex(m_controller ? m_controller->webdavView() : 0); });
        m_views->setCurrentIndex(m_controller->webdavView());
    }
    rebuildLists();
    refreshRun();
    refreshFields();
    refreshErrors();
    refreshOverwrite();
}

// The index follows the rows of buildForm: 0 is the address, 1 the account, 2 the password. Values
// outside that range, such as -1 or 3, give null instead of reading past the array.
QLabel* WebdavRemoteView::errorLabel(int field) const
{
    return field >= 0 && field < 3 ? m_errors[field] : nullptr;
}

int WebdavRemoteView::currentView() const
{
    return m_views->currentIndex();
}

QWidget* WebdavRemoteView::buildFileList()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_crumbs = new BreadcrumbBar(page);
    m_crumbs->setObjectName(QStringLiteral("remoteBreadcrumbs"));
    column->addWidget(m_crumbs);
    m_list = new EntryCheckList(page);
    m_list->setObjectName(QStringLiteral("remoteList"));
    column->addWidget(m_list, 1);
    m_progress = new RunProgressPanel(page);
    m_progress->setObjectName(QStringLiteral("downloadProgress"));
    column->addWidget(m_progress);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 6, 12, 10);
    buttons->setSpacing(12);
    m_download = new QPushButton(QStringLiteral("下载"), page);
    m_download->setObjectName(QStringLiteral("downloadButton"));
    m_delete = new QPushButton(QStringLiteral("删除"), page);
    m_delete->setObjectName(QStringLiteral("remoteDeleteButton"));
    for (QPushButton* button : {m_download, m_delete}) {
        button->setMinimumHeight(34);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);

    // Crumbs and folder rows share this handler. The entry is first translated to a remote path by
    // the controller, and it is dereferenced for that, so both signals must carry a non-null
    // entry.
    const auto open = [this](const RemoteEntryPtr& entry) {
        if (m_controller)
            m_controller->openWebdavDirectory(m_controller->remotePathOfLocal(*entry));
    };
    connect(m_crumbs, &BreadcrumbBar::entryPressed, this, open);
    connect(m_list, &EntryCheckList::folderPressed, this, open);
    connect(m_download, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->toggleDownload();
    });
    connect(m_delete, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->deleteSelectedWebdav();
    });
    return page;
}

// Builds the form inside a scroll area, so that it stays reachable in a low window. The texts and
// widgets are set up here once; the values come later through refreshFields, refreshErrors and
// refreshOverwrite.
QWidget* WebdavRemoteView::buildForm()
{
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the form follow the width of the scroll area instead of staying at its size hint.
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("webdavForm"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(6);

    struct FieldText
    {
        const char* label;
        const char* hint;
        const char* name;
    };
    // The row order is a contract with fields[], m_errors, errorLabel and refreshErrors. Row 1,
    // for example, yields webdavUserField, ends up in m_user, and shows userNameError() in the
    // label fieldError1. Moving a row means moving it in those places too.
    const FieldText texts[3] = {{"服务地址", "请输入服务地址", "webdavUrlField"},
                                {"账号", "请输入账号", "webdavUserField"},
                                {"密码", "请输入密码", "webdavPasswordField"}};
    QLineEdit* fields[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(texts[i].label), page);
        TextStyles::grey14.applyTo(label);
        column->addWidget(label);
        auto* field = new QLineEdit(page);
        field->setObjectName(QLatin1String(texts[i].name));
        field->setPlaceholderText(QString::fromUtf8(texts[i].hint));
        field->setMinimumHeight(34);
        TextStyles::size14.applyTo(field);
        column->addWidget(field);
        m_errors[i] = new QLabel(page);
        m_errors[i]->setObjectName(QStringLiteral("fieldError%1").arg(i));
        m_errors[i]->setStyleSheet(QStringLiteral("color: #D32F2F; font-size: 12px;"));
        // A hidden label takes no room in the layout, so the form closes up while a field has no
        // error.
        m_errors[i]->setVisible(false);
        column->addWidget(m_errors[i]);
        fields[i] = field;
    }
    m_url = fields[0];
    m_user = fields[1];
    m_password = fields[2];
    m_password->setEchoMode(QLineEdit::Password);
    // These hints guide an on-screen keyboard; they do not check or restrict what a hardware
    // keyboard enters.
    m_url->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
    // Enter walks from the address to the account and then to the password. The password field has
    // no such handler, so Enter there does not connect.
    connect(m_url, &QLineEdit::returnPressed, m_user, [this]() { m_user->setFocus(); });
    connect(m_user, &QLineEdit::returnPressed, m_password, [this]() { m_password->setFocus(); });
    // textEdited fires for the user's edits but not for setText, so refreshFields can write the
    // controller's values into the fields without sending them back.
    connect(m_url, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_controller)
            m_controller->setServiceUrlField(text);
    });
    connect(m_user, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_controller)
            m_controller->setUserNameField(text);
    });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_controller)
            m_controller->setPasswordField(text);
    });

    column->addSpacing(6);
    m_uploadOverwrite = new QCheckBox(QStringLiteral("上传文件如已存在则覆盖"), page);
    m_uploadOverwrite->setObjectName(QStringLiteral("uploadOverwrite"));
    m_downloadOverwrite = new QCheckBox(QStringLiteral("下载文件如已存在则覆盖"), page);
    m_downloadOverwrite->setObjectName(QStringLiteral("downloadOverwrite"));
    for (QCheckBox* box : {m_uploadOverwrite, m_downloadOverwrite}) {
        TextStyles::size14.applyTo(box);
        column->addWidget(box);
    }
    // Unlike textEdited, toggled also fires when setChecked changes the box, so the comparison
    // breaks the loop. If the controller goes from false to true, refreshOverwrite checks the box,
    // toggled(true) arrives, the controller already says true, and the setter is not called again.
    connect(m_uploadOverwrite, &QCheckBox::toggled, this, [this](bool on) {
        if (m_controller && m_controller->uploadOverwrite() != on)
            m_controller->setUploadOverwrite(on);
    });
    connect(m_downloadOverwrite, &QCheckBox::toggled, this, [this](bool on) {
        if (m_controller && m_controller->downloadOverwrite() != on)
            m_controller->setDownloadOverwrite(on);
    });

    column->addSpacing(10);
    m_connect = new QPushButton(QStringLiteral("设置"), page);
    m_connect->setObjectName(QStringLiteral("webdavConnectButton"));
    m_connect->setMinimumHeight(36);
    column->addWidget(m_connect);
    connect(m_connect, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->connectWebdav();
    });
    auto* row = new QHBoxLayout();
    auto* test = new QPushButton(QStringLiteral("测试"), page);
    test->setObjectName(QStringLiteral("webdavTestButton"));
    test->setFlat(true);
    // No account is built in by default; the button shows only when the build names one.
    test->setVisible(WebdavController::hasTestAccount());
    auto* back = new QPushButton(QStringLiteral("返回"), page);
    back->setObjectName(QStringLiteral("webdavFormBack"));
    back->setFlat(true);
    row->addWidget(test);
    row->addStretch(1);
    row->addWidget(back);
    column->addLayout(row);
    column->addStretch(1);
    connect(test, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->fillTestAccount();
    });
    connect(back, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->showFileList();
    });
    // The scroll area takes ownership of the page here, after the layout has been filled.
    scroll->setWidget(page);
    return scroll;
}

void WebdavRemoteView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_controller)
        m_crumbs->setEntries(m_controller->remoteBreadcrumbs());
}

void WebdavRemoteView::rebuildLists()
{
    if (!m_controller)
        return;
    m_crumbs->setEntries(m_controller->remoteBreadcrumbs());
    m_list->setEntries(m_controller->remoteList());
}

// Also runs on allowedChanged, because the delete button's visibility is set here. The download
// button stays visible in any case; its text alone switches with the run.
void WebdavRemoteView::refreshRun()
{
    if (!m_controller)
        return;
    const auto& run = m_controller->downloadRun();
    m_progress->showRun(run.running, run.status, run.progress, run.fraction);
    m_download->setText(run.running ? QStringLiteral("取消") : QStringLiteral("下载"));
    m_delete->setVisible(m_controller->deleteAllowed());
}

void WebdavRemoteView::refreshFields()
{
    if (!m_controller)
        return;
    m_url->setText(m_controller->serviceUrlField());
    m_user->setText(m_controller->userNameField());
    m_password->setText(m_controller->passwordField());
}

// An empty string from the controller means the field has no error, and clears and hides its
// label. The three getters must stay in the row order of buildForm.
void WebdavRemoteView::refreshErrors()
{
    if (!m_controller)
        return;
    const QString errors[3] = {m_controller->serviceUrlError(), m_controller->userNameError(),
                               m_controller->passwordError()};
    for (int i = 0; i < 3; ++i) {
        m_errors[i]->setText(errors[i]);
        m_errors[i]->setVisible(!errors[i].isEmpty());
    }
}

void WebdavRemoteView::refreshOverwrite()
{
    if (!m_controller)
        return;
    m_uploadOverwrite->setChecked(m_controller->uploadOverwrite());
    m_downloadOverwrite->setChecked(m_controller->downloadOverwrite());
}
