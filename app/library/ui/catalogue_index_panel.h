#pragma once

#include "app/library/catalogue_index_controller.h"
#include "app/library/model/song.h"
#include "app/library/ui/catalogue_row_delegate.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLineEdit;
class QStackedWidget;
class QHBoxLayout;
class QVBoxLayout;
class RecordListView;
class ScoreSelection;
template <typename Record> class RecordListModel;
using CatalogueIndexRow = CatalogueRowDelegate::Row;

// The catalogue index "目录" of the current book: by number with a keyword filter, by strokes,
// by the reading's first letter and, for books with categories, by category. A tap shows the
// score; "更换歌本" asks for the book chooser.
class CatalogueIndexPanel : public QWidget
{
    Q_OBJECT
public:
    CatalogueIndexPanel(CatalogueIndexController* controller, std::function<void()> onClose,
                        std::function<void(const SongPtr&)> onScoreTap, QWidget* parent = nullptr);

    CatalogueIndexController* controller() const { return m_controller; }
    // The list of tab i (0 numbers, 1 strokes, 2 pinyin, 3 categories); their objectNames are
    // "catalogueNumbers", "catalogueStrokes", "cataloguePinyin" and "catalogueCategories".
    RecordListView* tabList(int index) const;
    // The score of row `row` of tab i; null for a group's heading.
    SongPtr rowScore(int tab, int row) const;
    QLineEdit* keywordField() const { return m_keyword; }
    QWidget* categoryChooser() const { return m_chooser; }
    void jumpToGroup(int tab, int groupIndex);
    void jumpToCategory(const QString& name);
    void toggleCategoryChooser();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildTabs();
    void rebuildNumbers();
    void rebuildGroups();
    // The strips, the chooser and the headings' colour.
    void rebuildGroupControls();
    void rebuildChooser();
    void placeCategoryControls();
    void rowTapped(int tab, int row);

    QPointer<CatalogueIndexController> m_controller;
    std::function<void(const SongPtr&)> m_onScoreTap;
    ScoreSelection* m_selection = nullptr;
    QWidget* m_tabBar = nullptr;
    QHBoxLayout* m_tabRow = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLineEdit* m_keyword = nullptr;
    RecordListView* m_lists[4] = {};
    RecordListModel<CatalogueIndexRow>* m_models[4] = {};
    CatalogueRowDelegate* m_delegates[4] = {};
    QWidget* m_strips[3] = {};
    QWidget* m_chooser = nullptr;
    QWidget* m_categoryButton = nullptr;
    QWidget* m_categoryPage = nullptr;
};
