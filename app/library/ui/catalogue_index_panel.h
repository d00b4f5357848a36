#pragma once

#include "app/library/catalogue_index_controller.h"
#include "app/library/model/song.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QHBoxLayout;
class QVBoxLayout;
class ScoreSelection;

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
    // The scroll area of tab i (0 numbers, 1 strokes, 2 pinyin, 3 categories).
    QScrollArea* tabList(int index) const;
    QLineEdit* keywordField() const { return m_keyword; }
    QWidget* categoryChooser() const { return m_chooser; }
    void jumpToGroup(int tab, int groupIndex);
    void jumpToCategory(const QString& name);
    void toggleCategoryChooser();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildTabs();
    void rebuildNumbers();
    void rebuildGroups();
    void rebuildChooser();
    void placeCategoryControls();
    QWidget* scoreRow(const SongPtr& score);

    QPointer<CatalogueIndexController> m_controller;
    std::function<void(const SongPtr&)> m_onScoreTap;
    ScoreSelection* m_selection = nullptr;
    QWidget* m_tabBar = nullptr;
    QHBoxLayout* m_tabRow = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLineEdit* m_keyword = nullptr;
    QScrollArea* m_lists[4] = {};
    QWidget* m_strips[3] = {};
    QWidget* m_chooser = nullptr;
    QWidget* m_categoryButton = nullptr;
    QWidget* m_categoryPage = nullptr;
};
