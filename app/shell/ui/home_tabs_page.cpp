/*
 * Assembles the score page and places its parts by width and view mode. The constructor registers
 * the score controller first, because the score area, both bars, the toolbar, the tab bar and the
 * hot keys are built on it; the destructor takes it out of the registry again. All geometry is set
 * by hand in relayout, which runs after construction, on each resize and when the controller
 * reports a change of window mode or hint. It reads the state afresh each time, so it can be
 * called at any moment.
 */
#include "app/shell/ui/home_tabs_page.h"

#include "app/core/registry.h"
#include "app/library/browse_history_controller.h"
#include "app/platform/plugin_registrar.h"
#include "app/shell/home_controller.h"
#include "app/shell/ui/home_tab_bar.h"
#include "app/shell/ui/home_toolbar.h"
#include "app/shell/ui/score_hot_keys.h"
#include "app/songs/ui/score_player_hookup.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/shown_score_history.h"
#include "app/viewer/ui/number_pad_view.h"
#include "app/viewer/ui/score_area.h"

#include <QPainter>

namespace {
// A bar that paints the theme colour behind its children.
class ColourBar : public QWidget
{
public:
    // The bar repaints when the score's theme colour changes and falls back to a fixed blue when
    // there is no score controller.
    ColourBar(ScoreController* score, QWidget* parent) : QWidget(parent), m_score(score)
    {
        if (m_score)
            connect(m_score, &BaseController::themeColorChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_score ? m_score->themeColor() : QColor(0x34, 0x98, 0xDB));
    }

private:
    QPointer<ScoreController> m_score;
};
} // namespace

HomeTabsPage::HomeTabsPage(HomeController* home, QWidget* parent) : QWidget(parent), m_home(home)
{
    setObjectName(QStringLiteral("HomeTabsPage"));
    m_score = Registry::putInstance<ScoreController>(new ScoreController());
    m_score->setPageContext(this);
    ShownScoreHistory::follow(Registry::find<BrowseHistoryController>(), m_score->shownScoreObservers());

    m_area = new ScoreArea(m_score, this);
    m_area->setPlayerBar(ScorePlayerHookup::attachToScoreScreen(m_score, m_area));
    m_topBar = new ColourBar(m_score, this);
    m_topBar->setObjectName(QStringLiteral("topBar"));
    m_bottomBar = new ColourBar(m_score, this);
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    // Both start inside the top bar; relayout moves the tab bar to the bottom bar when the page is
    // narrow.
    m_toolbar = new HomeToolbar(home, m_score, m_topBar);
    m_tabBar = new HomeTabBar(home, m_score, m_topBar);
    connect(m_toolbar, &HomeToolbar::numberPadRequested, this, &HomeTabsPage::openNumberPad);
    if (auto* hotKeys = platformService<HotKeyService>()) {
        // The hot key callback is handed to a platform service and may be called after the page is
        // gone, so it holds a guarded pointer rather than this.
        const QPointer<HomeTabsPage> page(this);
        ScoreHotKeys(m_score, home, [page]() {
            if (page)
                page->openNumberPad();
        }).registerAll(*hotKeys);
    }

    for (auto signal : {&ScoreController::windowedChanged, &ScoreController::hintChanged}) {
        connect(m_score, signal, this, &HomeTabsPage::relayout);
    }
    relayout();
}

HomeTabsPage::~HomeTabsPage()
{
    // The pointer is null if the controller was destroyed earlier, and then there is nothing to
    // remove.
    if (m_score)
        Registry::remove<ScoreController>();
}

void HomeTabsPage::openNumberPad()
{
    if (m_score)
        NumberPadView::open(m_score, this);
}

void HomeTabsPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void HomeTabsPage::relayout()
{
    if (!m_score)
        return;
    const int width = this->width();
    const int height = this->height();
    // A width of exactly 650 still counts as narrow.
    const bool wide = width > 650;
    const bool windowed = m_score->windowed();
    const bool barsShown = windowed || !m_score->controlsHidden();
    const int bar = kBarHeight;

    // The tab bar sits in the top bar's end box when wide, in a bar of its own when narrow.
    if (wide) {
        // Qt hides a widget when its parent changes, so show() has to follow in both branches.
        m_tabBar->setParent(m_topBar);
        // At a page width of 1000 the tab box takes 280 and the toolbar the remaining 720.
        const int box = qMin(kTabBoxWidth, width / 2);
        m_toolbar->setGeometry(0, 0, width - box, bar);
        m_tabBar->setGeometry(width - box, 0, box, bar);
        m_tabBar->show();
        m_bottomBar->hide();
    } else {
        m_tabBar->setParent(m_bottomBar);
        m_toolbar->setGeometry(0, 0, width, bar);
        m_tabBar->setGeometry(0, 0, width, bar);
        m_tabBar->show();
    }

    if (windowed) {
        m_topBar->setGeometry(0, 0, width, bar);
        m_topBar->show();
        if (wide) {
            m_area->setGeometry(0, bar, width, qMax(0, height - bar));
        } else {
            // Two bars are taken off here, so a page 800 high leaves 800 - 92 = 708 for the score.
            // The lower limit of 0 keeps the height from going negative on a tiny page.
            m_area->setGeometry(0, bar, width, qMax(0, height - 2 * bar));
            m_bottomBar->setGeometry(0, height - bar, width, bar);
            m_bottomBar->show();
        }
        m_area->setBottomLift(0);
    } else {
        // Full-screen view: the score fills the page and the bars float over it.
        m_area->setGeometry(0, 0, width, height);
        m_topBar->setGeometry(0, 0, width, bar);
        // The bars cover part of the score here, so they follow the controls' hidden state; in
        // windowed mode they stay visible.
        m_topBar->setVisible(barsShown);
        if (!wide) {
            m_bottomBar->setGeometry(0, height - bar, width, bar);
            m_bottomBar->setVisible(barsShown);
        }
        // In both placements the player bar and the toolbar stand a tab bar's height higher.
        m_area->setBottomLift(bar);
    }
    // The score area can fill the whole page, so the bars are raised to stay above it.
    m_topBar->raise();
    m_bottomBar->raise();
}
