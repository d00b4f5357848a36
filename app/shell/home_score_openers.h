#pragma once

#include "app/core/panel_request_event.h"
#include "app/library/model/song.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>

class HomeSidePanels;
class HomeWordPanels;

// The side panels that follow the shown score: each opens with the shown score handed to it,
// and a score picked in one is shown with the panel hidden on a narrow page.
class HomeScoreOpeners : public QObject
{
    Q_OBJECT
public:
    HomeScoreOpeners(HomeSidePanels* sidePanels, HomeWordPanels* wordPanels, std::function<bool()> wideLayout,
                     QObject* parent = nullptr);

    QObject* openEntryPanel(const SongPtr& score);
    QObject* openFavoritesPanel(const SongPtr& score);
    QObject* openSongsPanel(const SongPtr& score);
    QCoro::Task<> showScoreDescription(SongPtr score);
    // A score picked in a panel: shown, and the panel hidden when the page is narrower than 500.
    void postEventAndCloseNarrowPanel(const SongPtr& score);
    // The book chooser's requests: a close hides it only in the narrow layout, an open never
    // hides it.
    void handlePanelRequest(const PanelRequestEvent& event);
    bool isWordsEditPanelShown() const;

private:
    HomeSidePanels* m_sidePanels;
    HomeWordPanels* m_wordPanels;
    std::function<bool()> m_wideLayout;
};
