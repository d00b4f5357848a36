#pragma once

#include "app/library/model/history_entry.h"
#include "app/widgets/record_list_model.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class BrowseHistoryController;
class RecordListView;

using HistoryRowModel = RecordListModel<HistoryEntry>;

// The history side panel "浏览记录": the browse history, newest first; a tap opens the entry's
// score and "清空" empties the history at once.
class BrowseHistoryPanel : public QWidget
{
    Q_OBJECT
public:
    BrowseHistoryPanel(BrowseHistoryController* controller, std::function<void()> onClose,
                       QWidget* parent = nullptr);

    static constexpr int kRowHeight = 54;

    int rowCount() const;
    RecordListView* historyRows() const { return m_rows; }
    void clearAll();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showEntries();

    QPointer<BrowseHistoryController> m_controller;
    HistoryRowModel* m_model = nullptr;
    RecordListView* m_rows = nullptr;
};
