/*
 * Registers for shown scores at start, then lets each described score reach setTexts only while
 * the description panel is active.
 */
#include "app/viewer/score_description_controller.h"

#include "app/core/registry.h"
#include "app/viewer/score_panels.h"
#include "app/viewer/shown_score_observers.h"

void ScoreDescriptionController::onStart()
{
    BaseController::onStart();
    if (auto* observers = ShownScoreObservers::current())
        observers->add(this, this);
}

void ScoreDescriptionController::setTexts(const QString& title, const QString& content)
{
    // Both fields are stored before the one signal, so a slot never reads a new title beside old
    // content.
    if (title == m_title && content == m_content)
        return;
    m_title = title;
    m_content = content;
    Q_EMIT textsChanged();
}

void ScoreDescriptionController::scoreShown(const SongPtr& score, const SongBookPtr& book,
                                            const QString& description)
{
    Q_UNUSED(book);
    // A score without a description leaves the panel on the last one it had.
    if (!score || description.isEmpty())
        return;
    // Looked up at each score, as the active panel can change between scores; with no panels
    // service the texts stay unchanged.
    const auto panels = Registry::service<ScorePanels>();
    if (panels && panels->isPanelActive(ScorePanel::description))
        setTexts(score->name, description);
}
