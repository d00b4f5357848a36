/*
 * Builds the row of tabs and ties each one to a panel, a page or the playback service. Clicks
 * check the guarded home and score pointers at the time of the click, since either object may be
 * gone by then. One method, refresh, derives visibility, colour and the play tab's look from the
 * current state. It runs once at the end of the constructor and again on signals from the home and
 * score controllers.
 */
#include "app/shell/ui/home_tab_bar.h"

#include "app/core/registry.h"
#include "app/shell/home_controller.h"
#include "app/shell/ui/bar_button.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_playback.h"
#include "app/widgets/icon_glyphs.h"

#include <QHBoxLayout>

HomeTabBar::HomeTabBar(HomeController* home, ScoreController* score, QWidget* parent)
    : QWidget(parent), m_home(home), m_score(score)
{
    setObjectName(QStringLiteral("homeTabBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_search = addTab(IconGlyphs::kSearch, QStringLiteral("搜索"));
    m_catalogue = addTab(IconGlyphs::kCatalogue, QStringLiteral("目录"));
    m_sameName = addTab(IconGlyphs::kSameName, QStringLiteral("同名"));
    m_history = addTab(IconGlyphs::kHistory, QStringLiteral("记录"));
    m_favorites = addTab(IconGlyphs::kFavorite, QStringLiteral("收藏"));
    m_songs = addTab(IconGlyphs::kSongs, QStringLiteral("歌曲"));
    m_play = addTab(IconGlyphs::kPlay, QStringLiteral("播放"));
    // Equal stretch gives the visible tabs equal widths; when refresh hides one, the layout shares
    // its space among the rest.
    for (auto* tab : m_tabs)
        row->addWidget(tab, 1);

    connect(m_search, &QAbstractButton::clicked, this, [this]() {
        if (m_home)
            m_home->sidePanels()->openSearchPanel();
    });
    connect(m_catalogue, &QAbstractButton::clicked, this, [this]() {
        if (m_home)
            m_home->sidePanels()->openCatalogueIndexPanel();
    });
    // This panel is opened for a particular score, so the click does nothing while none is
    // displayed. The favourites and songs tabs follow the same rule.
    connect(m_sameName, &QAbstractButton::clicked, this, [this]() {
        if (m_home && m_score && m_score->displayedScore())
            m_home->scoreOpeners()->openEntryPanel(m_score->displayedScore());
    });
    connect(m_history, &QAbstractButton::clicked, this, [this]() {
        if (m_home)
            m_home->sidePanels()->openHistoryPanel();
    });
    connect(m_favorites, &QAbstractButton::clicked, this, [this]() {
        if (m_home && m_score && m_score->displayedScore())
            m_home->scoreOpeners()->openFavoritesPanel(m_score->displayedScore());
    });
    // BarButton starts its long-press timer only when this is enabled; connecting the signal alone
    // would not be enough.
    m_favorites->setLongPressEnabled(true);
    connect(m_favorites, &BarButton::longPressed, this, [this]() {
        if (m_score)
            m_score->toggleFavoriteOfShownScore();
    });
    connect(m_songs, &QAbstractButton::clicked, this, [this]() {
        if (m_home && m_score && m_score->displayedScore())
            m_home->scoreOpeners()->openSongsPanel(m_score->displayedScore());
    });
    m_songs->setLongPressEnabled(true);
    connect(m_songs, &BarButton::longPressed, this, [this]() {
        if (m_home)
            m_home->mainPages()->open(HomeController::MainPage::songLists);
    });
    // The playback service is looked up on each click, so the tab needs no stored pointer to it.
    connect(m_play, &QAbstractButton::clicked, this, []() {
        if (const auto playback = Registry::service<ScorePlayback>())
            playback->togglePlayCurrentScore();
    });

    if (m_home)
        connect(m_home, &HomeController::openersChanged, this, &HomeTabBar::refresh);
    if (m_score) {
        connect(m_score, &ScoreController::favoriteColorChanged, this, &HomeTabBar::refresh);
        connect(m_score, &ScoreController::playerChanged, this, &HomeTabBar::refresh);
    }
    // The signals report later changes only, so the first state has to be set here.
    refresh();
}

BarButton* HomeTabBar::addTab(int glyph, const QString& label)
{
    auto* tab = new BarButton(glyph, label, true, this);
    // The object name comes from the label at creation and stays the same when refresh later
    // changes the play tab's label.
    tab->setObjectName(QStringLiteral("tab_") + label);
    m_tabs.append(tab);
    return tab;
}

// Compares with the labels as they are now: the play tab is found under "暂停" while the main player
// is busy and under "播放" otherwise. An unknown label gives null.
BarButton* HomeTabBar::tab(const QString& label) const
{
    for (auto* tab : m_tabs) {
        if (tab->label() == label)
            return tab;
    }
    return nullptr;
}

int HomeTabBar::visibleTabCount() const
{
    int count = 0;
    // isVisibleTo asks whether a tab would show if this bar were shown, so the count is right even
    // while the bar or its page is hidden.
    for (auto* tab : m_tabs)
        count += tab->isVisibleTo(this) ? 1 : 0;
    return count;
}

void HomeTabBar::refresh()
{
    using Panel = HomeController::SidePanel;
    // Tested first in the conditions below, so that a destroyed home controller hides the panel
    // tabs instead of being dereferenced.
    const bool hasHome = m_home;
    m_search->setVisible(hasHome && m_home->sidePanels()->hasOpener(Panel::search));
    m_catalogue->setVisible(hasHome && m_home->sidePanels()->hasOpener(Panel::catalogueIndex));
    m_sameName->setVisible(hasHome && m_home->sidePanels()->hasOpener(Panel::sameName));
    m_history->setVisible(hasHome && m_home->sidePanels()->hasOpener(Panel::history));
    m_favorites->setVisible(hasHome && m_home->sidePanels()->hasOpener(Panel::favorites));
    m_songs->setVisible(hasHome && m_home->sidePanels()->hasOpener(Panel::songs));
    // Play has no side panel behind it; its tab depends on the playback service being registered.
    m_play->setVisible(Registry::isServed<ScorePlayback>());
    if (m_score) {
        m_favorites->setColor(m_score->favoriteColor());
        const bool busy = m_score->mainPlayerBusy();
        m_play->setGlyph(busy ? IconGlyphs::kPause : IconGlyphs::kPlay);
        m_play->setLabel(busy ? QStringLiteral("暂停") : QStringLiteral("播放"));
    }
}
