#pragma once

#include "app/core/async_mutex.h"
#include "app/library/model/song.h"
#include "app/library/song_notifier.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// What one score image view shows: the file of the notifier's score from the data folder,
// fetched from the service when it is missing or out of date. Downloads of all views run one
// at a time under one lock; a download that ends for a score the view no longer shows only
// stores the file.
class ScoreImageModel : public QObject
{
    Q_OBJECT
public:
    explicit ScoreImageModel(SongNotifier* notifier, QObject* parent = nullptr);

    // The one lock of every score-image download.
    static AsyncMutex& downloadLock();
    // The delay before an out-of-date image is fetched again.
    static constexpr int kStaleRefetchMillis = 1000;

    QString pathText() const { return m_pathText; }
    // Bumped whenever the file behind pathText is to be read again (a new download).
    int revision() const { return m_revision; }
    bool downloading() const { return m_downloading; }
    bool loaded() const { return m_loaded; }
    SongPtr shownScore() const { return m_shownScore; }
    SongNotifier* notifier() const { return m_notifier; }

    // The view is built for the notifier's score.
    void loadScoreImage(const SongPtr& score);
    // Fetches the shown score's image again; the file is replaced only when the download works.
    void refresh(const SongPtr& score);
    // Reloads from the notifier's score (the view was built again).
    void rebuild();

Q_SIGNALS:
    void pathChanged();
    void downloadingChanged();

private:
    QCoro::Task<> fetchAfterLock(SongPtr score, QString target, bool showExistingFirst);
    QCoro::Task<> downloadScoreImage(SongPtr score, QString path);
    void onScoreImageDownloaded(const SongPtr& score, const QString& path);
    void onScoreImageDownloadFailed(const SongPtr& score, const QString& error);
    void showScoreImage(const QString& path);
    void setPathText(const QString& path);
    void updateDownloading();

    QPointer<SongNotifier> m_notifier;
    bool m_loaded = false;
    QString m_pathText;
    int m_revision = 0;
    bool m_downloading = false;
    SongPtr m_shownScore;
    // The scores whose downloads this view waits for; the spinner shows while the shown one is among them.
    QList<SongPtr> m_pending;
};
