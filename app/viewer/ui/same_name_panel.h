#pragma once

#include "app/library/model/song.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class RecordListView;
class SameNamePanelController;
class ScoreRowDelegate;
class ScoreSelection;
template <typename Record> class RecordListModel;

// The same-name side panel: the scores of every book that share the shown score's title; a tap
// shows one. Its previous and next buttons step through the current score's book.
class SameNamePanel : public QWidget
{
    Q_OBJECT
public:
    SameNamePanel(std::function<void()> onClose, std::function<void(const SongPtr&)> onPick,
                  QWidget* parent = nullptr);
    ~SameNamePanel() override;

    SameNamePanelController* controller() const { return m_controller; }
    // The scores, one row each (objectName "sameNameList").
    RecordListView* list() const { return m_list; }
    int rowCount() const;
    bool isSelectedRow(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildRows();

    SameNamePanelController* m_controller = nullptr;
    std::function<void(const SongPtr&)> m_onPick;
    ScoreSelection* m_selection = nullptr;
    QLabel* m_title = nullptr;
    RecordListModel<SongPtr>* m_rows = nullptr;
    RecordListView* m_list = nullptr;
    ScoreRowDelegate* m_delegate = nullptr;
};
