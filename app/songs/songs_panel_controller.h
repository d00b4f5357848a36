#pragma once

#include "app/core/base_controller.h"
#include "app/library/model/song.h"
#include "app/songs/model/music_ptr.h"
#include "app/viewer/shown_score_observer.h"

#include <QCoro/QCoroTask>
#include <QList>

// The songs panel: the online songs of the score on screen, the catalogue's recent,
// recommended and hottest songs, and the user's recordings. While the panel is the active side
// panel it loads the online songs of each shown score.
class SongsPanelController : public BaseController, public ShownScoreObserver
{
    Q_OBJECT
public:
    enum Tab
    {
        current = 0,
        recent = 1,
        recommended = 2,
        hottest = 3,
        record = 4
    };

    using BaseController::BaseController;

    static QStringList tabTitles();
    int tabIndex() const { return m_tabIndex; }
    bool busy() const { return m_busy > 0; }
    bool onlyFollowed() const { return m_onlyFollowed; }
    const QList<MusicPtr>& listOf(int tab) const { return m_lists[std::clamp(tab, 0, 4)]; }
    // The item last tapped on the tab; its row is marked by identity.
    MusicPtr selectedItem(int tab) const { return m_selected[std::clamp(tab, 0, 4)]; }
    void selectItem(int tab, MusicPtr item);

    QCoro::Task<> loadOnlineSongsOfScore(SongPtr score);
    QCoro::Task<> loadCatalogueTab(int tab);
    QCoro::Task<> loadRecordingList();
    QCoro::Task<> onTabChanged(int index);
    QCoro::Task<> refreshCurrentTab();
    QCoro::Task<> setOnlyFollowed(bool onlyFollowed);
    // The recording's file goes only when it lies in the data folder.
    QCoro::Task<> deleteRecording(MusicPtr item);
    static QCoro::Task<> likeMusic(MusicPtr item);

    void scoreShown(const SongPtr& score, const SongBookPtr& book, const QString& description) override;

Q_SIGNALS:
    void changed();

protected:
    void onStart() override;

private:
    void moveRecordingOfScoreFirst(const SongPtr& score);

    QList<MusicPtr> m_lists[5];
    MusicPtr m_selected[5];
    int m_tabIndex = 0;
    int m_busy = 0;
    bool m_onlyFollowed = false;
    SongPtr m_loadedScore;
    quint64 m_generation[5] = {};
};
