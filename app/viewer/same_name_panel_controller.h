#pragma once

#include "app/core/base_controller.h"
#include "app/library/model/song.h"
#include "app/library/model/song_book.h"
#include "app/viewer/shown_score_observer.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The same-name panel: the scores of every book that share the displayed score's title. While
// the panel is the active side panel it loads the list of each shown score.
class SameNamePanelController : public BaseController, public ShownScoreObserver
{
    Q_OBJECT
    Q_PROPERTY(QString titleText READ titleText NOTIFY titleTextChanged)
public:
    explicit SameNamePanelController(QObject* parent = nullptr);

    QString titleText() const { return m_titleText; }
    const QList<SongPtr>& list() const { return m_list; }
    SongPtr selection() const { return m_selection; }
    void setSelection(const SongPtr& song);
    SongPtr currentScore() const { return m_currentScore; }
    SongBookPtr book() const { return m_book; }
    bool downloadFlag() const { return m_download; }

    // Loads the list for the score, unless the list already holds a score of the same number,
    // letters and appendix flag. With the flag, missing images of the list are fetched.
    QCoro::Task<> load(bool download, SongPtr score);
    // The scores that share the score's search key, itself included, of books in the book list.
    static QCoro::Task<QList<SongPtr>> sameNameScores(SongPtr score);
    // The panel's own paging through the current score's book.
    QCoro::Task<> step(bool forward);

    void scoreShown(const SongPtr& score, const SongBookPtr& book, const QString& description) override;

Q_SIGNALS:
    void titleTextChanged();
    void listChanged();
    void selectionChanged();

protected:
    void onStart() override;

private:
    QCoro::Task<> downloadMissingImages(QList<SongPtr> entries, SongPtr score);

    QString m_titleText;
    QList<SongPtr> m_list;
    SongPtr m_selection;
    SongPtr m_currentScore;
    SongBookPtr m_book;
    bool m_download = false;
    quint64 m_generation = 0;
};
