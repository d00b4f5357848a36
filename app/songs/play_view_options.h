#pragma once

#include <QObject>

// How the player page shows itself: its score or its lyrics tab, and the row of seek buttons,
// which the user's choice keeps for the next start.
class PlayViewOptions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int selectedTab READ selectedTab NOTIFY changed)
    Q_PROPERTY(bool showSeekButtons READ showSeekButtons NOTIFY changed)
public:
    explicit PlayViewOptions(QObject* parent = nullptr);

    // Takes the stored choice of the seek buttons.
    void readPreference();
    int selectedTab() const { return m_selectedTab; }
    // 1 is the lyrics tab; anything else the score tab.
    void selectTab(int index);
    bool showSeekButtons() const { return m_showSeekButtons; }
    void setShowSeekButtons(bool show);

Q_SIGNALS:
    void changed();

private:
    int m_selectedTab = 0;
    bool m_showSeekButtons = false;
};
