/*
 * Presents a score controller as the screen that score audio works with, forwarding song mode and
 * opening the same-name sheet. The controller is held weakly, while the book and context are fixed
 * at construction.
 */
#include "app/songs/ui/score_controller_screen.h"

#include "app/core/registry.h"
#include "app/songs/play_controller.h"
#include "app/songs/ui/same_name_songs_sheet.h"
#include "app/viewer/same_name_panel_controller.h"
#include "app/viewer/score_controller.h"

#include <QWidget>

ScoreControllerScreen::ScoreControllerScreen(ScoreController* score, SongBookPtr book)
    : m_score(score), m_book(std::move(book)), m_context(score ? score->pageContext() : nullptr)
{
}

ScoreAudio::ScreenPtr ScoreControllerScreen::of(ScoreController* score, SongBookPtr book)
{
    return std::make_shared<ScoreControllerScreen>(score, std::move(book));
}

bool ScoreControllerScreen::songMode() const
{
    // Without a controller the screen counts as being in song mode, and toggleSongMode() does
    // nothing.
    return !m_score || m_score->songMode();
}

void ScoreControllerScreen::toggleSongMode()
{
    if (m_score)
        m_score->toggleSongMode();
}

QCoro::Task<bool> ScoreControllerScreen::showSameNameSongs(SongPtr entry)
{
    // The wait below may outlast both the controller and this object, so the code after it uses
    // this local pointer and not the member.
    QPointer<ScoreController> guard = m_score;
    const QList<SongPtr> entries = co_await SameNamePanelController::sameNameScores(entry);
    if (!guard)
        co_return false;
    auto onSelect = [guard](int index) {
        if (guard)
            guard->setSameNameSelection(index);
    };
    co_return SameNameSongsSheet::open(Registry::find<PlayController>(), entry, entries, onSelect,
                                       qobject_cast<QWidget*>(guard->pageContext())) != nullptr;
}
