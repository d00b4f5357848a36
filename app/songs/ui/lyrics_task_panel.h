#pragma once

#include "app/songs/lrc_task_list_controller.h"
#include "app/widgets/record_list_model.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class RecordListView;

// The songs of the shown list; Qt::FontRole is the row's font, bold for the picked song.
class LrcTaskRowModel : public RecordListModel<LrcTaskItem>
{
public:
    explicit LrcTaskRowModel(QObject* parent)
        : RecordListModel<LrcTaskItem>(
              [](const LrcTaskItem& item) {
                  return LrcTaskListController::rowTitle(item) + QLatin1Char('\n') +
                         LrcTaskListController::rowSubtitle(item);
              },
              parent)
    {
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Repaints the rows of the song picked before and of the one picked now.
    void setCurrentMusicId(std::optional<qint64> musicId);

private:
    std::optional<qint64> m_currentMusicId;
};

// The LRC task page: the book, a search over the list, the tabs of the three lists and the
// score of the picked song beside them. A pick opens the LRC editor on that song.
class LyricsTaskPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 300;
    static constexpr int kBarHeight = 46;
    static constexpr int kMenuMaxHeight = 400;
    static constexpr int kRowHeight = 48;

    LyricsTaskPanel(LrcTaskListController* controller, std::function<void()> openSideMenu,
                    QWidget* parent = nullptr);

    LrcTaskListController* controller() const { return m_controller; }
    QComboBox* bookBox() const { return m_books; }
    QLineEdit* searchField() const { return m_search; }
    RecordListView* list() const { return m_list; }
    QList<QPushButton*> tabButtons() const { return m_tabs; }

private:
    void showBooks();
    void showTabs();
    void showList();

    QPointer<LrcTaskListController> m_controller;
    QComboBox* m_books = nullptr;
    QLineEdit* m_search = nullptr;
    LrcTaskRowModel* m_model = nullptr;
    RecordListView* m_list = nullptr;
    QWidget* m_tabRow = nullptr;
    QHBoxLayout* m_tabLayout = nullptr;
    QList<QPushButton*> m_tabs;
};
