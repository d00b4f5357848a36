/*
 * Holds the player page's selected tab and seek-button choice, emitting changed() only on a real
 * change; only the button choice goes to the preferences.
 */
#include "app/songs/play_view_options.h"

#include "app/core/preference_keys.h"

PlayViewOptions::PlayViewOptions(QObject* parent) : QObject(parent) {}

void PlayViewOptions::readPreference()
{
    const bool show = PrefKeys::PlayViewShowSeekButton.get();
    if (show == m_showSeekButtons)
        return;
    m_showSeekButtons = show;
    Q_EMIT changed();
}

void PlayViewOptions::selectTab(int index)
{
    const int tab = index == 1 ? 1 : 0;
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    Q_EMIT changed();
}

void PlayViewOptions::setShowSeekButtons(bool show)
{
    if (show != m_showSeekButtons) {
        m_showSeekButtons = show;
        Q_EMIT changed();
    }
    // Stored even when the member already matches, because the preference may differ until
    // readPreference() has run.
    PrefKeys::PlayViewShowSeekButton.set(show);
}
