#pragma once

#include "app/core/base_controller.h"
#include "app/library/model/song_book.h"
#include "app/service/request_result.h"
#include "app/songs/model/lrc_task_item.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class SongNotifier;

// The LRC task page of one book: songs whose lyrics are to edit, edited, or waiting for an
// auditor, in tabs, filtered by number or title; a pick shows its score and opens the editor.
class LrcTaskListController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    static constexpr auto kToEditPath = u"/lrc/todo";
    static constexpr auto kEditedPath = u"/lrc/done";
    static constexpr auto kToCheckPath = u"/lrc/toCheck";

    struct Service
    {
        std::function<QCoro::Task<RequestResult<QList<LrcTaskItem>>>(QString path, qint64 bookId)> fetchList;
        std::function<QCoro::Task<RequestResult<bool>>(QString loginName)> isAuditor;
        std::function<QCoro::Task<>(SongBookPtr book)> loadSongs;
        std::function<void(qint64 musicId, const SongPtr& score)> showLyricsFor;
    };
    static Service defaultService();

    explicit LrcTaskListController(QObject* parent = nullptr);
    void setService(Service service) { m_service = std::move(service); }

    QStringList tabTitles() const { return m_tabTitles; }
    int tabIndex() const { return m_tabIndex; }
    const QList<LrcTaskItem>& visibleItems() const { return m_visible; }
    const QList<LrcTaskItem>& list(int index) const;
    SongBookPtr currentBook() const { return m_book; }
    // The books the page offers, in display order.
    QList<SongBookPtr> books() const;
    QString filterText() const { return m_filter; }
    bool loading() const { return m_loading; }
    std::optional<LrcTaskItem> currentItem() const { return m_current; }
    SongNotifier* songNotifier() const { return m_notifier; }

    QCoro::Task<> loadLrcTasks(SongBookPtr book);
    QCoro::Task<> selectTaskBook(SongBookPtr book);
    void filterTasks(const QString& text);
    void selectTask(const LrcTaskItem& item);
    void selectTab(int index);
    QCoro::Task<bool> checkLrcAuditor();

    // "附" for an appendix score, the number and letters, " " and the title.
    static QString rowTitle(const LrcTaskItem& item);
    static QString rowSubtitle(const LrcTaskItem& item);

Q_SIGNALS:
    void tabsChanged();
    void visibleChanged();
    void loadingChanged();
    void currentChanged();

protected:
    void onStart() override;

private:
    void setLoading(bool loading);

    Service m_service;
    QStringList m_tabTitles;
    int m_tabIndex = 0;
    QList<LrcTaskItem> m_lists[3];
    QList<LrcTaskItem> m_visible;
    SongBookPtr m_book;
    QString m_filter;
    bool m_loading = false;
    bool m_reviewTabRemoved = false;
    std::optional<LrcTaskItem> m_current;
    SongNotifier* m_notifier = nullptr;
    quint64 m_loadGeneration = 0;
};
