#pragma once

#include "app/core/async_mutex.h"
#include "app/library/model/song.h"
#include "app/library/song_notifier.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

// One decode of the shown file, or one new scale of it, ready to paint.
struct ScoreImageFrame
{
    QImage original; // the page at full size
    QImage scaled;   // what the view paints: scaled, and inverted when that applies
    bool ok = false;
    bool inverted = false;
    bool fit = true;
    QSize target;
    bool read = false; // the file was read for it, not only the decoded page scaled again
};

// What one score image view shows: the file of the notifier's score from the data folder,
// fetched from the service when it is missing or out of date, decoded and scaled for the view.
// Downloads of all views run one at a time under one lock; a download that ends for a score the
// view no longer shows only stores the file. Decoding and scaling run off the UI thread for large
// pages; a result that a newer request overtook is dropped.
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

    // Pages up to this many pixels are decoded on the UI thread: a scanned page of 3 megapixels
    // decodes and scales in well under a frame, less than the hand-off to a worker costs.
    static constexpr qint64 kInlinePixels = 4'000'000;
    bool fitWidth() const;
    bool wantsInversion() const;
    // Asks for the shown file scaled to target (device pixels; a height of 1 in fit-width
    // layout). The file is read once and decoded when readFile is set or nothing of it is
    // decoded yet; otherwise the decoded page is scaled again. frameReady answers.
    void requestFrame(QSize target, bool readFile, bool mayDecodeInline);
    // The decoded page is not the shown file (another path or a new download of it).
    bool needsRead() const;
    bool isSettled() const { return m_settled; }
    bool readInFlight() const { return m_readInFlight; }
    const ScoreImageFrame& frame() const { return m_frame; }
    // Shows the file at path as written anew (a finished download): a new revision, read again
    // even where the path is the one shown.
    void showScoreImage(const QString& path);

Q_SIGNALS:
    void pathChanged();
    void downloadingChanged();
    // A requested frame has arrived (frame()).
    void frameReady();
    // The inversion preference or the theme changed: the page is to be scaled again.
    void renderingChanged();

private:
    QCoro::Task<> fetchAfterLock(SongPtr score, QString target, bool showExistingFirst);
    QCoro::Task<> downloadScoreImage(SongPtr score, QString path);
    void onScoreImageDownloaded(const SongPtr& score, const QString& path);
    void onScoreImageDownloadFailed(const SongPtr& score, const QString& error);
    void setPathText(const QString& path);
    void updateDownloading();
    void dropFrame();
    void applyFrame(const ScoreImageFrame& frame, const QString& path, int revision);

    QPointer<SongNotifier> m_notifier;
    bool m_loaded = false;
    QString m_pathText;
    int m_revision = 0;
    bool m_downloading = false;
    SongPtr m_shownScore;
    // The scores whose downloads this view waits for; the spinner shows while the shown one is among them.
    QList<SongPtr> m_pending;

    ScoreImageFrame m_frame;
    QString m_decodedPath;
    int m_decodedRevision = -1;
    quint64 m_generation = 0;
    bool m_settled = true;
    bool m_readInFlight = false;
};
