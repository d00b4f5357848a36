#pragma once

#include "app/core/selectable_item.h"
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/songs/model/music_ptr.h"
#include "app/transfer/uploading_controller.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class ScoreUploadController;
class SongNotifier;

// Uploads of songs and accompaniments: the song-upload page (search a score, upload, manage
// "我的上传"), the score view's context menu, and the score-upload page's rows.
class UploadSongsController : public UploadingController
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr int kSearchDelayMillis = 500;
    static const QStringList kSteps;

    explicit UploadSongsController(QObject* parent = nullptr);
    ~UploadSongsController() override;

    int currentTab() const { return m_tab; }
    void setCurrentTab(int tab);
    SongNotifier* notifier() const { return m_notifier; }

    // "上传" tab.
    void setSearchText(const QString& text);
    void submitSearch();
    void setBookText(const QString& text);
    QList<SongBookPtr> bookSuggestions(const QString& text) const;
    void chooseBookSuggestion(const SongBookPtr& book);
    void setSingerText(const QString& text) { m_singer = text; }
    QString singerText() const { return m_singer; }
    QCoro::Task<> runSearch();
    const QList<SongPtr>& results() const { return m_results; }
    SongPtr selectedResult() const { return m_selectedResult; }
    void selectResult(const SongPtr& score);
    QCoro::Task<> uploadSelected(int type);
    QCoro::Task<bool> uploadSongWithSinger(SongPtr score, int type);

    // "我的上传" tab.
    QCoro::Task<> loadMyUploads();
    void filterMyUploads(const QString& text);
    const QList<MusicPtr>& myUploads() const { return m_uploads; }
    const QList<MusicPtr>& filteredUploads() const { return m_filtered; }
    MusicPtr selectedUpload() const { return m_selectedUpload; }
    void selectMyUpload(const MusicPtr& item);
    void playSelectedUpload();
    void togglePlay();
    void deleteMyUpload(const MusicPtr& item);
    QCoro::Task<> reuploadSong(MusicPtr item);
    QCoro::Task<> editUploadSinger(qint64 musicId);
    void showUploadLrc(qint64 musicId, const SongPtr& score);

    SelectableItem* itemOf(const void* key);

    bool busy() const { return m_busy; }

    // The score-upload page's rows.
    static QCoro::Task<> uploadSongForScore(QPointer<ScoreUploadController> page, SongPtr row, int type);
    static QCoro::Task<> deleteSongOfScore(QPointer<ScoreUploadController> page, qint64 scoreId,
                                           qint64 musicId, SongPtr row);
    // The score view's context menu: 0 before, the percentage while sending, 100 after.
    static QCoro::Task<> pickSongFileAndUpload(SongPtr score, int kind, std::function<void(int)> progress);
    // The mp3 chooser; "" when cancelled.
    static QCoro::Task<QString> chooseSongFile();

Q_SIGNALS:
    void tabChanged();
    void resultsChanged();
    void resultSelectionChanged();
    void uploadsChanged();
    void uploadSelectionChanged();
    // A deleted upload left the filtered list; the others stay as they were.
    void filteredUploadRemoved(const MusicPtr& item);
    void busyChanged();

private:
    void setBusy(bool busy);
    // After a song was sent: its singer is saved when given, and "我的上传" loads again.
    QCoro::Task<> finishSongUpload(QString loginName, qint64 musicId, QString singer);

    int m_tab = 0;
    SongNotifier* m_notifier = nullptr;
    QString m_search;
    QString m_bookText;
    SongBookPtr m_book;
    QString m_singer;
    QTimer m_searchTimer;
    quint64 m_searchGeneration = 0;
    // A newer load of the own uploads makes an older one drop its late answer.
    quint64 m_uploadsGeneration = 0;
    QList<SongPtr> m_results;
    SongPtr m_selectedResult;
    QList<MusicPtr> m_uploads;
    QList<MusicPtr> m_filtered;
    QString m_filterText;
    MusicPtr m_selectedUpload;
    bool m_busy = false;
    QHash<const void*, SelectableItem*> m_items;
};
