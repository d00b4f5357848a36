#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class BrowseHistoryController;
class RowList;

// The history side panel "浏览记录": the browse history, newest first; a tap opens the entry's
// score and "清空" empties the history at once.
class BrowseHistoryPanel : public QWidget
{
    Q_OBJECT
public:
    BrowseHistoryPanel(BrowseHistoryController* controller, std::function<void()> onClose,
                       QWidget* parent = nullptr);

    int rowCount() const;
    QWidget* row(int index) const;
    void clearAll();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    QPointer<BrowseHistoryController> m_controller;
    RowList* m_rows = nullptr;
};
