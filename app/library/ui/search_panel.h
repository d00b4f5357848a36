#pragma once

#include "app/library/model/song.h"
#include "app/library/search_panel_controller.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class RecordListView;
class SearchResultDelegate;
template <typename Record> class RecordListModel;

// The search panel "歌谱搜索": a term of words, an optional book, title or lyric search and the
// song and accompaniment filters; the results open their score, and each row's lyrics button
// shows the lyrics with the words marked.
class SearchPanel : public QWidget
{
    Q_OBJECT
public:
    SearchPanel(SearchPanelController* controller, std::function<void()> onClose,
                std::function<void(const SongPtr&)> onOpenScore, QWidget* parent = nullptr);

    SearchPanelController* controller() const { return m_controller; }
    QLineEdit* termField() const { return m_term; }
    QLineEdit* bookField() const { return m_book; }
    // The hits, one row each (objectName "searchResults").
    RecordListView* resultList() const { return m_list; }
    int rowCount() const;
    SongPtr rowScore(int index) const;
    QWidget* historyLayer() const { return m_historyLayer; }
    void search();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildResults();
    void resultTapped(int row, const QPoint& posInRow);
    void rebuildHistory();
    void refreshState();
    void searchAgainWhenTerm();

    QPointer<SearchPanelController> m_controller;
    std::function<void(const SongPtr&)> m_onOpenScore;
    QLineEdit* m_term = nullptr;
    QLineEdit* m_book = nullptr;
    QRadioButton* m_byTitle = nullptr;
    QRadioButton* m_byLyrics = nullptr;
    QCheckBox* m_withSong = nullptr;
    QCheckBox* m_withAccompaniment = nullptr;
    QProgressBar* m_progress = nullptr;
    RecordListModel<SongPtr>* m_results = nullptr;
    RecordListView* m_list = nullptr;
    SearchResultDelegate* m_delegate = nullptr;
    QWidget* m_historyLayer = nullptr;
    qint64 m_chosenBookId = 0;
};
