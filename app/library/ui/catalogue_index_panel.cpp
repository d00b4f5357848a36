/*
 * Lets the user find a score of the current book through four lists: by number with a keyword
 * filter, by strokes, by pinyin and by category. The controller owns the data and the shown tab;
 * its signals trigger the rebuild methods, which refill the row models and recreate the tabs,
 * index strips and category chooser. Tab numbers 0 to 3 index the models, lists, delegates and
 * stacked pages alike, so their order must agree. One ScoreSelection is shared by the four
 * delegates, and a tap in a list passes through rowTapped to the callback given at construction.
 */
#include "app/library/ui/catalogue_index_panel.h"

#include "app/core/event_bus.h"
#include "app/core/panel_request_event.h"
#include "app/library/catalogue_index_controller.h"
#include "app/viewer/ui/score_row.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/record_list_model.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/tab_labels.h"
#include "app/widgets/text_styles.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Object names in tab order; the constructor picks them by tab number.
const char* const kListNames[4] = {"catalogueNumbers", "catalogueStrokes", "cataloguePinyin",
                                   "catalogueCategories"};

QScrollArea* makeArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

// Flattens the groups into one list: a heading row with a label and no score, then one row per
// song with a score and no label. Groups of 3 and 2 songs give 1 + 3 + 1 + 2 = 7 rows. A group
// without songs still gets its heading. The missing score is what lets rowTapped ignore headings.
QList<CatalogueIndexRow> groupRows(const QList<CatalogueGroup>& groups)
{
    qsizetype count = 0;
    for (const CatalogueGroup& group : groups)
        count += 1 + group.songs.size();
    QList<CatalogueIndexRow> rows;
    rows.reserve(count);
    for (const CatalogueGroup& group : groups) {
        rows.append(CatalogueIndexRow{group.label, {}});
        for (const SongPtr& score : group.songs)
            rows.append(CatalogueIndexRow{{}, score});
    }
    return rows;
}

// The content of a list: rows stacked from the top, the room below left empty.
QVBoxLayout* freshContent(QScrollArea* area)
{
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    // takeWidget gives ownership back to the caller, so the old content is deleted here together
    // with its buttons. On the first call there is none, and deleting null does nothing. The area
    // then owns the new content.
    delete area->takeWidget();
    area->setWidget(content);
    return column;
}

QLabel* groupHeading(const QString& label, const QColor& theme, QWidget* parent)
{
    auto* heading = new QLabel(label, parent);
    heading->setObjectName(QStringLiteral("groupHeading"));
    heading->setFixedHeight(CatalogueIndex::kHeadingHeight);
    heading->setContentsMargins(5, 5, 5, 5);
    heading->setFont(TextStyles::font(20));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(theme.name()));
    return heading;
}
} // namespace

CatalogueIndexPanel::CatalogueIndexPanel(CatalogueIndexController* controller, std::function<void()> onClose,
                                         std::function<void(const SongPtr&)> onScoreTap, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onScoreTap(std::move(onScoreTap))
{
    setObjectName(QStringLiteral("CatalogueIndexPanel"));
    // Shared by the delegates of all four lists, so setting the current score once serves every
    // tab.
    m_selection = new ScoreSelection(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PanelTitleBar(m_controller ? m_controller->title() : QString(), std::move(onClose), this);
    bar->followTheme(m_controller);
    auto* change = bar->addTextButton(QStringLiteral("更换歌本"), QStringLiteral("changeBook"));
    connect(change, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->resetScrollPosition();
        postAppEvent(PanelRequestEvent{PanelRequestKind::book, PanelRequestAction::open});
    });
    column->addWidget(bar);

    m_tabBar = new QWidget(this);
    m_tabBar->setFixedHeight(TabLabels::kHeight);
    m_tabRow = new QHBoxLayout(m_tabBar);
    m_tabRow->setContentsMargins(0, 0, 0, 0);
    m_tabRow->setSpacing(0);
    column->addWidget(m_tabBar);

    // Pages are added in tab order, numbers, strokes, pinyin, category, because setCurrentIndex is
    // given the controller's tab number directly.
    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages, 1);

    auto* numbers = new QWidget(m_pages);
    auto* numbersColumn = new QVBoxLayout(numbers);
    numbersColumn->setContentsMargins(0, 0, 0, 0);
    numbersColumn->setSpacing(0);
    m_keyword = new QLineEdit(numbers);
    m_keyword->setObjectName(QStringLiteral("keywordField"));
    m_keyword->setPlaceholderText(QStringLiteral("可输入关键词过滤"));
    m_keyword->setFixedHeight(40);
    m_keyword->setTextMargins(5, 0, 5, 0);
    m_keyword->setFont(TextStyles::font(14));
    numbersColumn->addWidget(m_keyword);
    for (int tab = 0; tab < 4; ++tab) {
        // The text function looks its delegate up when it is called, not when it is created: the
        // delegate needs the list and so comes into being a few lines later. Until then the text
        // is empty.
        m_models[tab] = new RecordListModel<CatalogueIndexRow>(
            [this, tab](const CatalogueIndexRow& row) {
                return m_delegates[tab] ? m_delegates[tab]->indexRowText(row) : QString();
            },
            this);
        // The panel is only the first parent; adding the list to a page's layout below moves it
        // into that page.
        m_lists[tab] = new RecordListView(this);
        m_lists[tab]->setObjectName(QLatin1String(kListNames[tab]));
        m_lists[tab]->viewport()->setBackgroundRole(QPalette::Window);
        // A row has no menu: a long press is a tap.
        m_lists[tab]->setLongPressMillis(0);
        m_lists[tab]->setModel(m_models[tab]);
        // The flag is false for the plain number list and true for the three lists that contain
        // group headings.
        m_delegates[tab] = new CatalogueRowDelegate(m_selection, tab > 0, m_lists[tab]);
        connect(m_lists[tab], &RecordListView::rowTapped, this,
                [this, tab](int row, const QPoint&) { rowTapped(tab, row); });
    }
    numbersColumn->addWidget(m_lists[0], 1);
    m_pages->addWidget(numbers);

    // Only strokes and pinyin have an index strip beside the list; m_strips is indexed by tab
    // number as well.
    for (int i = 1; i <= 2; ++i) {
        auto* page = new QWidget(m_pages);
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(m_lists[i], 1);
        m_strips[i] = new QWidget(page);
        m_strips[i]->setObjectName(QStringLiteral("indexStrip"));
        m_strips[i]->setFixedWidth(40);
        row->addWidget(m_strips[i]);
        m_pages->addWidget(page);
    }

    m_categoryPage = new QWidget(m_pages);
    auto* categoryColumn = new QVBoxLayout(m_categoryPage);
    categoryColumn->setContentsMargins(0, 0, 0, 0);
    categoryColumn->addWidget(m_lists[3]);
    // The chooser and the round button are in no layout: they float over the category list, and
    // placeCategoryControls gives them their places. The chooser fills its background so that the
    // list does not show through.
    m_chooser = makeArea(m_categoryPage);
    m_chooser->setObjectName(QStringLiteral("categoryChooser"));
    m_chooser->setAutoFillBackground(true);
    m_chooser->hide();
    auto* categoryButton = new QPushButton(QStringLiteral("类别"), m_categoryPage);
    categoryButton->setObjectName(QStringLiteral("categoryButton"));
    categoryButton->setFixedSize(50, 50);
    connect(categoryButton, &QPushButton::clicked, this, &CatalogueIndexPanel::toggleCategoryChooser);
    m_categoryButton = categoryButton;
    m_pages->addWidget(m_categoryPage);
    // The stack sizes a page only when it is shown: the controls follow the page itself.
    m_categoryPage->installEventFilter(this);

    if (m_controller) {
        connect(m_keyword, &QLineEdit::textChanged, m_controller, &CatalogueIndexController::setKeyword);
        // Kept apart from indexChanged, so a change of the number list alone leaves the grouped
        // lists and their strips as they are.
        connect(m_controller, &CatalogueIndexController::numbersChanged, this,
                &CatalogueIndexPanel::rebuildNumbers);
        connect(m_controller, &CatalogueIndexController::indexChanged, this, [this, bar]() {
            bar->titleLabel()->setText(m_controller->title());
            rebuildGroups();
        });
        connect(m_controller, &CatalogueIndexController::tabsChanged, this,
                &CatalogueIndexPanel::rebuildTabs);
        connect(m_controller, &CatalogueIndexController::shownTabChanged, this, [this]() {
            m_pages->setCurrentIndex(m_controller->shownTab());
            rebuildTabs();
        });
        connect(m_controller, &CatalogueIndexController::selectionChanged, this,
                [this]() { m_selection->setCurrent(m_controller->selectedScore()); });
        // The new offset's value is not read: any change of it sends all four lists back to the
        // top, including those on hidden pages.
        connect(m_controller, &BaseController::scrollOffsetChanged, this, [this]() {
            for (RecordListView* list : m_lists)
                list->verticalScrollBar()->setValue(0);
        });
        // A new colour keeps the rows and where each list stands.
        connect(m_controller, &BaseController::themeColorChanged, this, [this]() {
            rebuildTabs();
            rebuildGroupControls();
            for (RecordListView* list : m_lists)
                list->viewport()->update();
        });
        // The signals above report changes only, so the present selection is fetched once here.
        // The first rebuilds follow last because they reach into the tab row, models, delegates,
        // strips and chooser, which must all exist by then.
        m_selection->setCurrent(m_controller->selectedScore());
    }
    rebuildTabs();
    rebuildNumbers();
    rebuildGroups();
}

RecordListView* CatalogueIndexPanel::tabList(int index) const
{
    return index >= 0 && index < 4 ? m_lists[index] : nullptr;
}

// Null for a tab or row out of range, and also for a heading row.
SongPtr CatalogueIndexPanel::rowScore(int tab, int row) const
{
    if (tab < 0 || tab >= 4 || row < 0 || row >= m_models[tab]->rowCount())
        return SongPtr();
    return m_models[tab]->record(row).score;
}

// The row is used unchecked, so callers must pass one that is in the model; the list's own tap
// signal supplies it.
void CatalogueIndexPanel::rowTapped(int tab, int row)
{
    // Showing the score may change the book and so every list: the score is held before.
    const SongPtr tapped = m_models[tab]->record(row).score;
    if (!tapped)
        return;
    m_selection->setCurrent(tapped);
    // The callback may destroy this panel. The guarded pointer reveals that afterwards, and the
    // local copy of the callback keeps the function alive while it runs, even if the member is
    // gone.
    QPointer<CatalogueIndexPanel> self(this);
    if (m_controller)
        m_controller->resetScrollPosition();
    const auto onScoreTap = m_onScoreTap;
    if (onScoreTap)
        onScoreTap(tapped);
    if (self && self->m_controller)
        self->m_controller->setScoreTexts(tapped);
}

void CatalogueIndexPanel::rebuildTabs()
{
    // takeAt removes the item from the layout but deletes neither it nor its button, so both are
    // deleted here; it returns null once the row is empty.
    while (QLayoutItem* item = m_tabRow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_controller)
        return;
    const QColor theme = m_controller->themeColor();
    const QStringList& labels = m_controller->tabLabels();
    for (int i = 0; i < labels.size(); ++i) {
        auto* tab = new QPushButton(labels.at(i), m_tabBar);
        tab->setObjectName(QStringLiteral("indexTab"));
        tab->setFlat(true);
        tab->setFixedHeight(TabLabels::kHeight);
        tab->setFont(TextStyles::font(12, i == m_controller->shownTab()));
        tab->setCursor(Qt::PointingHandCursor);
        // One arg() call fills both places of %1, so the text and the underline share the theme
        // colour.
        tab->setStyleSheet(
            i == m_controller->shownTab()
                ? QStringLiteral("QPushButton { color: %1; border: none; border-bottom: 2px solid %1; }")
                      .arg(theme.name())
                : QStringLiteral("QPushButton { color: #616161; border: none; }"));
        QPointer<CatalogueIndexController> controller = m_controller;
        // The click just asks the controller for the tab; the page and the highlighted label
        // change when shownTabChanged arrives.
        connect(tab, &QPushButton::clicked, this, [controller, i]() {
            if (controller)
                controller->showTab(i);
        });
        // Equal stretch gives the tabs equal shares of the width.
        m_tabRow->addWidget(tab, 1);
    }
    m_pages->setCurrentIndex(m_controller->shownTab());
}

// Without a controller the list is emptied, whereas rebuildGroups then leaves its rows alone.
void CatalogueIndexPanel::rebuildNumbers()
{
    QList<CatalogueIndexRow> rows;
    if (m_controller) {
        rows.reserve(m_controller->numberList().size());
        for (const SongPtr& score : m_controller->numberList())
            rows.append(CatalogueIndexRow{{}, score});
    }
    m_models[0]->setRecords(std::move(rows));
}

void CatalogueIndexPanel::rebuildGroups()
{
    if (!m_controller)
        return;
    // Slot 0 is a placeholder that keeps the indices equal to tab numbers; rebuildNumbers fills
    // that tab.
    const QList<CatalogueGroup>* lists[4] = {nullptr, &m_controller->strokeGroups(),
                                             &m_controller->pinyinGroups(), &m_controller->categoryGroups()};
    for (int tab = 1; tab <= 3; ++tab)
        m_models[tab]->setRecords(groupRows(*lists[tab]));
    rebuildGroupControls();
}

// Redoes everything that shows the theme colour or the group labels without touching the rows, so
// a colour change can call it alone and the lists keep their scroll positions.
void CatalogueIndexPanel::rebuildGroupControls()
{
    if (!m_controller)
        return;
    const QColor theme = m_controller->themeColor();
    const QList<CatalogueGroup>* lists[3] = {nullptr, &m_controller->strokeGroups(),
                                             &m_controller->pinyinGroups()};
    for (int tab = 1; tab <= 3; ++tab)
        m_delegates[tab]->setHeadingColor(theme);
    for (int tab = 1; tab <= 2; ++tab) {
        QWidget* strip = m_strips[tab];
        // A widget accepts a new layout only when it has none, so the old one goes first. Deleting
        // a layout leaves its widgets alive, hence the separate deletion of the buttons. Only
        // direct children are listed, since deeper ones are deleted with their parents.
        delete strip->layout();
        qDeleteAll(strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        strip->setStyleSheet(QStringLiteral("background: %1;").arg(theme.name()));
        auto* stripColumn = new QVBoxLayout(strip);
        stripColumn->setContentsMargins(0, 0, 0, 0);
        stripColumn->setSpacing(0);
        stripColumn->setAlignment(Qt::AlignCenter);
        const int gap = tab == 1 ? 5 : 3;
        const QList<CatalogueGroup>& groups = *lists[tab];
        for (int i = 0; i < groups.size(); ++i) {
            auto* label = new QPushButton(groups.at(i).label, strip);
            label->setObjectName(QStringLiteral("indexLabel"));
            label->setFlat(true);
            label->setFont(TextStyles::font(12));
            label->setStyleSheet(
                QStringLiteral("QPushButton { color: white; border: none; padding: %1px 0; }").arg(gap));
            // The button remembers the group's position, not its label. That position stays right
            // because rebuildGroups recreates the strips whenever it sets new rows.
            connect(label, &QPushButton::clicked, this, [this, tab, i]() { jumpToGroup(tab, i); });
            stripColumn->addWidget(label);
        }
    }
    rebuildChooser();
    placeCategoryControls();
}

void CatalogueIndexPanel::rebuildChooser()
{
    auto* area = static_cast<QScrollArea*>(m_chooser);
    QVBoxLayout* column = freshContent(area);
    if (!m_controller)
        return;
    const QColor theme = m_controller->themeColor();
    for (const CategorySection& section : m_controller->categorySections()) {
        // column->parentWidget() is the content widget that freshContent made, so headings and
        // name grids vanish with it at the next rebuild.
        column->addWidget(groupHeading(section.heading, theme, column->parentWidget()));
        auto* names = new QWidget(column->parentWidget());
        auto* grid = new QGridLayout(names);
        grid->setContentsMargins(5, 0, 5, 5);
        for (int i = 0; i < section.names.size(); ++i) {
            auto* name = new QPushButton(section.names.at(i), names);
            name->setObjectName(QStringLiteral("categoryName"));
            name->setFlat(true);
            name->setFont(TextStyles::font(14));
            const QString text = section.names.at(i);
            connect(name, &QPushButton::clicked, this, [this, text]() { jumpToCategory(text); });
            // Four names to a line: the sixth, i = 5, lands in row 1, column 1.
            grid->addWidget(name, i / 4, i % 4);
        }
        column->addWidget(names);
    }
    if (auto* button = qobject_cast<QPushButton*>(m_categoryButton)) {
        // The radius is half the button's fixed 50 pixels, which makes it a circle.
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: white; background: %1; border-radius: 25px; }")
                .arg(theme.name()));
    }
}

// The chooser covers the whole page, and the button sits 16 pixels from the right and bottom
// edges: at (234, 334) on a page of 300 by 400. Raising it keeps it above the chooser, so the same
// button can close what it opened.
void CatalogueIndexPanel::placeCategoryControls()
{
    const QRect area = m_categoryPage->rect();
    m_chooser->setGeometry(area);
    m_categoryButton->move(area.width() - 50 - 16, area.height() - 50 - 16);
    m_categoryButton->raise();
}

// Serves the two tabs with a strip. The offset is computed from the groups, so they must be the
// same ones the rows were last built from.
void CatalogueIndexPanel::jumpToGroup(int tab, int groupIndex)
{
    if (!m_controller || tab < 1 || tab > 2)
        return;
    const auto& groups = tab == 1 ? m_controller->strokeGroups() : m_controller->pinyinGroups();
    // Rows set since the last paint are laid out first, or the offset would meet the old range.
    m_lists[tab]->doItemsLayout();
    m_lists[tab]->verticalScrollBar()->setValue(CatalogueIndex::groupOffset(groups, groupIndex));
}

void CatalogueIndexPanel::jumpToCategory(const QString& name)
{
    if (!m_controller)
        return;
    // The layout is brought up to date before scrolling, for the same reason as in jumpToGroup.
    // The name is then looked up among the labels of the category groups, not in the chooser's
    // sections.
    m_lists[3]->doItemsLayout();
    m_lists[3]->verticalScrollBar()->setValue(
        CatalogueIndex::labelOffset(m_controller->categoryGroups(), name));
    m_chooser->hide();
}

void CatalogueIndexPanel::toggleCategoryChooser()
{
    m_chooser->setVisible(!m_chooser->isVisible());
    m_categoryButton->raise();
}

void CatalogueIndexPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Songs may have been downloaded or deleted while the panel was away.
    for (CatalogueRowDelegate* delegate : m_delegates)
        delegate->forgetAvailability();
}

bool CatalogueIndexPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The page's rectangle already has its new size when the resize event arrives, so the controls
    // can be placed at once. The event is only observed: the base class result is returned and the
    // page still handles it.
    if (watched == m_categoryPage && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeCategoryControls();
    return QWidget::eventFilter(watched, event);
}

void CatalogueIndexPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCategoryControls();
}

void CatalogueIndexPanel::paintEvent(QPaintEvent*)
{
    // A child widget does not paint its own background by default, so the panel fills its whole
    // area with the window colour.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
