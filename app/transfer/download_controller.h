#pragma once

#include "app/core/base_controller.h"
#include "app/transfer/model/download_book.h"
#include "app/transfer/model/download_task.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <QString>

class QTimer;

using DownloadBookPtr = QSharedPointer<DownloadBook>;

// The download page's controller: the books the service offers, the user's choice of their
// score images, songs and accompaniments, and one worker that fetches every chosen file missing
// from the data folder, one at a time. It lives for the whole run, so downloads go on while the
// page is hidden.
class DownloadController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString selectAllCaption READ selectAllCaption NOTIFY selectAllCaptionChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool preparing READ preparing NOTIFY preparingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(QString captionText READ captionText NOTIFY statusChanged)
    Q_PROPERTY(QString speedText READ speedText NOTIFY statusChanged)
public:
    enum class Choice
    {
        scores,
        songs,
        accompaniments
    };

    static constexpr int kSearchDelayMs = 500;

    explicit DownloadController(QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    QString selectAllCaption() const
    {
        return m_allSelected ? QStringLiteral("全不选") : QStringLiteral("全选");
    }
    bool running() const { return m_running; }
    // True while "开始下载" waits for the queue: the files are checked on a worker meanwhile.
    bool preparing() const { return m_preparing; }
    double progress() const { return m_progress; }
    QString statusText() const { return m_statusText; }
    QString captionText() const { return m_captionText; }
    QString speedText() const { return m_speedText; }
    const QList<DownloadBookPtr>& allBooks() const { return m_allBooks; }
    const QList<DownloadBookPtr>& shownBooks() const { return m_shownBooks; }
    const QList<DownloadTaskPtr>& queue() const { return m_queue; }
    QString filterText() const { return m_filterText; }

    // Fetches "/download/list" once; offline the list stays empty for the run.
    QCoro::Task<> loadDownloadList();
    // Each change waits 500 ms; only the last text of a burst filters, as one substring.
    void setSearchText(const QString& text);
    QTimer* searchTimer() const { return m_searchTimer; }
    void toggleSelectAll();
    void setChoice(const DownloadBookPtr& book, Choice choice, bool on);
    // "开始下载" builds the queue and starts the worker without waiting for it; "停止下载"
    // stops the worker after the file it is fetching, or the preparation of the queue.
    QCoro::Task<> startOrStopDownloads();
    // The files are checked on a worker; false when a stop or a newer pass overtook this one,
    // which then leaves the queue alone.
    QCoro::Task<bool> buildDownloadQueue();
    // Works the queue until its end or until stopped; a newer run makes an older worker end
    // after its file without touching the newer queue.
    QCoro::Task<> runDownloadQueue();
    static QString downloadTaskUrl(const DownloadTask& task);
    // "<average speed>KB/s(<group>)" of the server host that serves the URL.
    static QString speedTextFor(const QString& url);
    // True while a worker waits on a file, also after it was stopped.
    bool isFetching() const { return m_fetching; }

    // Books of a reply in their order; the filter is applied.
    void setBooks(const QList<DownloadBook>& books);

Q_SIGNALS:
    void loadingChanged();
    void selectAllCaptionChanged();
    void runningChanged();
    void preparingChanged();
    void progressChanged();
    void statusChanged();
    void shownBooksChanged();
    // Every book's switches changed (select all).
    void bookChoicesChanged();
    // One book changed: a switch of it, or a file of it arrived.
    void bookChanged(const DownloadBookPtr& book);
    void fetchingEnded();

protected:
    void onStart() override;

private:
    void setLoading(bool loading);
    void setRunning(bool running);
    void setProgress(double progress);
    void setPreparing(bool preparing);
    void cancelPreparation();
    void applyFilter();
    void startRun();
    QCoro::Task<> startWhenIdle();

    // Hooks a platform with system notifications would fill; here they do nothing.
    static QCoro::Task<bool> notifyDownload(QString title, QString body);
    static QCoro::Task<bool> notifyProgress(int current, int total);
    static QCoro::Task<bool> clearDownloadNotification();

    QList<DownloadBookPtr> m_allBooks;
    QList<DownloadBookPtr> m_shownBooks;
    bool m_loading = false;
    bool m_running = false;
    bool m_preparing = false;
    double m_progress = 0;
    QString m_statusText;
    QString m_captionText;
    QString m_speedText;
    class QTimer* m_searchTimer = nullptr;
    QString m_pendingSearchText;
    QString m_filterText;
    bool m_allSelected = false;
    QList<DownloadTaskPtr> m_queue;

    bool m_listRequested = false;
    bool m_starting = false;
    bool m_fetching = false;
    quint64 m_generation = 0;
    quint64 m_buildGeneration = 0;
};
