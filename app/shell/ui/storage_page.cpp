/*
 * Lays out the storage panel and keeps its tab bar, its two views and its action button in step
 * with the controller. The controller's tabIndex decides which tab is shown: a click on a tab is
 * passed to changeTab, and refreshTab then copies the controller's index and action text back to
 * the widgets. A change that starts in the controller arrives at refreshTab through
 * tabIndexChanged.
 */
#include "app/shell/ui/storage_page.h"

#include "app/transfer/ui/webdav_local_view.h"
#include "app/transfer/ui/webdav_remote_view.h"
#include "app/transfer/webdav_controller.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/tab_labels.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

StoragePage::StoragePage(WebdavController* controller, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("StoragePage"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PanelTitleBar(QStringLiteral("存储管理"), std::move(onClose), this);
    bar->followTheme(m_controller);
    m_action = bar->addTextButton(m_controller ? m_controller->actionText() : QString(),
                                  QStringLiteral("storageAction"));
    column->addWidget(bar);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("storageTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(true);
    m_tabs->setMinimumHeight(TabLabels::kHeight);
    // The tabs must be added in the same order as the views below, because one index selects both:
    // 0 is the local view, 1 the remote one.
    m_tabs->addTab(QStringLiteral("本地"));
    m_tabs->addTab(QStringLiteral("网盘"));
    column->addWidget(m_tabs);

    m_views = new QStackedWidget(this);
    m_local = new WebdavLocalView(m_controller, m_views);
    m_remote = new WebdavRemoteView(m_controller, m_views);
    m_views->addWidget(m_local);
    m_views->addWidget(m_remote);
    column->addWidget(m_views, 1);
    busySpinner(m_controller, this);

    connect(m_action, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->runAction();
    });
    // Connected only after the tabs and views exist: the first addTab on an empty bar already
    // emits currentChanged, and refreshTab would then use a null m_views.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // setCurrentIndex in refreshTab emits currentChanged again; by then the indexes are equal,
        // so changeTab is not called a second time.
        if (m_controller && m_controller->tabIndex() != index)
            m_controller->changeTab(index);
        // If changeTab leaves the controller's index as it was, this sets the bar back to the
        // controller's tab.
        refreshTab();
    });
    if (m_controller) {
        connect(m_controller, &WebdavController::tabIndexChanged, this, &StoragePage::refreshTab);
        connect(m_controller, &WebdavController::actionTextChanged, this, [this]() {
            if (m_controller)
                m_action->setText(m_controller->actionText());
        });
    }
    refreshTab();
}

void StoragePage::refreshTab()
{
    // Without a controller the first tab is the one shown, and a click on the other is set back to
    // it.
    const int index = m_controller ? m_controller->tabIndex() : 0;
    if (m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index);
    m_views->setCurrentIndex(index);
    if (m_controller)
        m_action->setText(m_controller->actionText());
}

WebdavController* StoragePage::controller() const
{
    return m_controller.data();
}
