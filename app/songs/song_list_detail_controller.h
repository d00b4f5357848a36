#pragma once

#include "app/core/base_controller.h"
#include "app/songs/model/music_ptr.h"
#include "app/songs/model/song_list.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <functional>
#include <optional>
#include <utility>

// Sends a cropped cover for a list and answers the new image id; the transfers room serves it,
// and "更换封面" stays hidden until then.
class SongListCoverUpload
{
public:
    virtual ~SongListCoverUpload() = default;
    virtual QCoro::Task<std::optional<qint64>> uploadCroppedCover(qint64 songListId, QImage cover) = 0;
};

// One song list shown in the detail panel: its songs, the owner's changes (songs, cover, the
// list itself) and following it for anybody else.
class SongListDetailController : public BaseController
{
    Q_OBJECT
public:
    using BaseController::BaseController;

    const SongList& currentList() const { return m_list; }
    bool ownPlayerBar() const { return m_ownPlayerBar; }
    bool loading() const { return m_loading > 0; }
    bool isOwner() const { return m_owner; }
    bool selectMode() const { return m_selectMode; }
    void setSelectMode(bool on);
    const QList<MusicPtr>& songs() const { return m_songs; }
    // The song the player last started; rows compare by identity, so another copy marks nothing.
    MusicPtr currentSong() const { return m_currentSong; }

    bool isSelected(const MusicPtr& song) const;
    void setSelected(const MusicPtr& song, bool selected);
    void setAllSelected(bool selected);

    // Makes the list current and loads its songs; a reply for a list opened earlier is dropped.
    QCoro::Task<> loadSongListDetail(SongList list, bool ownPlayerBar);
    // "编辑" saved the list: it becomes current, the songs shown stay.
    void replaceCurrentList(const SongList& saved);

    void playAll();
    // By value: marking the row rebuilds the rows, and with them the tapped row's copy of the song.
    void playRow(MusicPtr song);
    // Removes the ticked songs shown from the list; the reply is what remains.
    QCoro::Task<> removeSelectedSongs();
    // Asks "是否确定删除歌单 …?" first; the sheet stays open when the delete fails.
    void confirmDeleteCurrentSongList(QObject* context = nullptr);
    // Answers whether the list is gone; then the panel is hidden and "我的歌单" reloads.
    QCoro::Task<bool> deleteCurrentSongList();
    QCoro::Task<> removeSongListCover();
    QCoro::Task<> toggleFollowSongList();
    static QCoro::Task<> likeSongFromList(Music song);
    // A cover upload finished for the list with that id.
    void setCoverImageId(qint64 songListId, qint64 imageId);
    static bool canUploadCover();

    // Hides the side panel; the opener sets it.
    void setHidePanel(std::function<void()> hide) { m_hidePanel = std::move(hide); }

Q_SIGNALS:
    void changed();
    void coverChanged();
    void followChanged();

protected:
    void onStart() override;

private:
    void play(const MusicPtr& song);

    SongList m_list;
    bool m_ownPlayerBar = true;
    int m_loading = 0;
    bool m_owner = false;
    bool m_selectMode = false;
    MusicPtr m_currentSong;
    QList<MusicPtr> m_songs;
    // In the order the rows were first ticked or shown.
    QList<std::pair<MusicPtr, bool>> m_selection;
    quint64 m_generation = 0;
    std::function<void()> m_hidePanel;
};
