/*
 * Opens side panels and hands the shown score to the matching controller, found in the registry at
 * that moment. Opening a panel that is already shown hides it, so the openers check isActive
 * before they load anything. The description also has to wait for its text and checks once more
 * after the wait.
 */
#include "app/shell/home_score_openers.h"

#include "app/core/event_bus.h"
#include "app/core/registry.h"
#include "app/library/favorites_panel_controller.h"
#include "app/library/model/show_score_event.h"
#include "app/library/offline_texts.h"
#include "app/shell/home_side_panels.h"
#include "app/shell/home_word_panels.h"
#include "app/songs/songs_panel_controller.h"
#include "app/viewer/same_name_panel_controller.h"
#include "app/viewer/score_description_controller.h"

#include <QPointer>

using SidePanel = HomeSidePanels::Kind;

HomeScoreOpeners::HomeScoreOpeners(HomeSidePanels* sidePanels, HomeWordPanels* wordPanels,
                                   std::function<bool()> wideLayout, QObject* parent)
    : QObject(parent), m_sidePanels(sidePanels), m_wordPanels(wordPanels), m_wideLayout(std::move(wideLayout))
{
}

bool HomeScoreOpeners::isWordsEditPanelShown() const
{
    return m_wordPanels->isShown(m_wordPanels->panelOf(HomeWordPanels::Kind::wordsEdit));
}

void HomeScoreOpeners::handlePanelRequest(const PanelRequestEvent& event)
{
    if (event.kind != PanelRequestKind::book)
        return;
    // In the wide layout the chooser stays open after a close request. In the narrow one it is
    // hidden only if it is the active panel, so another panel shown in its place is left alone.
    if (event.action == PanelRequestAction::close) {
        QObject* chooser = m_sidePanels->panelOf(SidePanel::bookChooser);
        if (!m_wideLayout() && chooser && m_sidePanels->isActive(chooser))
            m_sidePanels->hide();
        return;
    }
    // ensure makes the chooser without showing it, which lets the state be tested first; opening
    // it while active would hide it.
    QObject* chooser = m_sidePanels->ensure(SidePanel::bookChooser);
    if (chooser && !m_sidePanels->isActive(chooser))
        m_sidePanels->openCataloguePanel();
}

QObject* HomeScoreOpeners::openEntryPanel(const SongPtr& score)
{
    QObject* panel = m_sidePanels->open(SidePanel::sameName);
    // On a second call the panel has just been hidden, so nothing is loaded for it, yet it is
    // still returned.
    if (panel && score && m_sidePanels->isActive(panel)) {
        if (auto* controller = Registry::find<SameNamePanelController>())
            controller->load(isWordsEditPanelShown(), score);
    }
    return panel;
}

QObject* HomeScoreOpeners::openFavoritesPanel(const SongPtr& score)
{
    QObject* panel = m_sidePanels->open(SidePanel::favorites);
    if (panel && score && m_sidePanels->isActive(panel)) {
        if (auto* controller = Registry::find<FavoritesPanelController>())
            controller->updateFavoriteLabel(score);
    }
    return panel;
}

QObject* HomeScoreOpeners::openSongsPanel(const SongPtr& score)
{
    QObject* panel = m_sidePanels->open(SidePanel::songs);
    if (panel && score && m_sidePanels->isActive(panel)) {
        if (auto* controller = Registry::find<SongsPanelController>())
            controller->loadOnlineSongsOfScore(score);
    }
    return panel;
}

// The score is taken by value so that the coroutine keeps its own pointer across the wait, when a
// caller's reference might be gone.
QCoro::Task<> HomeScoreOpeners::showScoreDescription(SongPtr score)
{
    QObject* panel = m_sidePanels->open(SidePanel::description);
    if (!panel || !score)
        co_return;
    // This object or the panel may be deleted during the wait. self is tested first, because
    // reading m_sidePanels already needs a living object.
    QPointer<HomeScoreOpeners> self(this);
    QPointer<QObject> panelRef(panel);
    const QString text = co_await loadScoreDescription(score->id);
    // Opening the shown panel hides it; its texts then stay as they were.
    if (!self || !panelRef || !m_sidePanels->isActive(panelRef))
        co_return;
    if (auto* controller = Registry::find<ScoreDescriptionController>())
        controller->setTexts(score->name, text);
}

void HomeScoreOpeners::postEventAndCloseNarrowPanel(const SongPtr& score)
{
    postAppEvent(ShowScoreEvent{score});
    // This limit is 500, not the 650 of the wide layout: at a width of 600 the page is not wide,
    // but the panel stays open.
    if (m_sidePanels->hidesAfterPick())
        m_sidePanels->hide();
}
