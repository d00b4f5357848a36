/*
 * Shows a local directory listing with its upload run, and turns clicks into calls on a
 * WebdavController. The view keeps no transfer state: the controller's signals lead to
 * rebuildLists and refreshRun, which read the current values again and write them into the
 * widgets. The controller is held weakly, so handlers and refreshers test it first and do nothing
 * once it is gone.
 */
#include "app/transfer/ui/webdav_local_view.h"

#include "app/transfer/ui/breadcrumb_bar.h"
#include "app/transfer/ui/entry_check_list.h"
#include "app/transfer/ui/run_progress_panel.h"
#include "app/transfer/webdav_controller.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

WebdavLocalView::WebdavLocalView(WebdavController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("webdavLocalView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_crumbs = new BreadcrumbBar(this);
    m_crumbs->setObjectName(QStringLiteral("localBreadcrumbs"));
    column->addWidget(m_crumbs);
    m_list = new EntryCheckList(this);
    m_list->setObjectName(QStringLiteral("localList"));
    column->addWidget(m_list, 1);
    m_progress = new RunProgressPanel(this);
    m_progress->setObjectName(QStringLiteral("uploadProgress"));
    column->addWidget(m_progress);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(12, 6, 12, 10);
    buttons->setSpacing(12);
    m_upload = new QPushButton(QStringLiteral("上传"), this);
    m_upload->setObjectName(QStringLiteral("uploadButton"));
    m_delete = new QPushButton(QStringLiteral("删除"), this);
    m_delete->setObjectName(QStringLiteral("localDeleteButton"));
    for (QPushButton* button : {m_upload, m_delete}) {
        button->setMinimumHeight(34);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);

    // A crumb and a folder row take the same route. Neither handler touches the widgets; the new
    // directory appears when localListChanged arrives and runs rebuildLists.
    connect(m_crumbs, &BreadcrumbBar::entryPressed, this, [this](const RemoteEntryPtr& entry) {
        if (m_controller)
            m_controller->openLocalDirectory(entry);
    });
    connect(m_list, &EntryCheckList::folderPressed, this, [this](const RemoteEntryPtr& entry) {
        if (m_controller)
            m_controller->openLocalDirectory(entry);
    });
    // One button both starts and cancels, so the controller decides which from its own run state,
    // not from the button's text.
    connect(m_upload, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->toggleUpload();
    });
    connect(m_delete, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->deleteSelectedLocal();
    });
    if (m_controller) {
        connect(m_controller, &WebdavController::localListChanged, this, &WebdavLocalView::rebuildLists);
        connect(m_controller, &WebdavController::uploadRunChanged, this, &WebdavLocalView::refreshRun);
        connect(m_controller, &WebdavController::allowedChanged, this, &WebdavLocalView::refreshRun);
    }
    // The signals report later changes only, so the state the controller already has is read once
    // here, after the widgets exist.
    rebuildLists();
    refreshRun();
}

void WebdavLocalView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_controller)
        m_crumbs->setEntries(m_controller->localBreadcrumbs());
}

void WebdavLocalView::rebuildLists()
{
    if (!m_controller)
        return;
    m_crumbs->setEntries(m_controller->localBreadcrumbs());
    m_list->setEntries(m_controller->localList());
}

// Serves both uploadRunChanged and allowedChanged, since the button's text depends on the run and
// its visibility on the permission. Hiding the button does not stop a run.
void WebdavLocalView::refreshRun()
{
    if (!m_controller)
        return;
    const auto& run = m_controller->uploadRun();
    m_progress->showRun(run.running, run.status, run.progress, run.fraction);
    m_upload->setText(run.running ? QStringLiteral("取消") : QStringLiteral("上传"));
    m_upload->setVisible(m_controller->uploadAllowed());
}
