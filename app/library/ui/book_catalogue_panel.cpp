/*
 * Builds the panel for choosing a song book: title bar, header buttons, search field, book rows
 * and a bar of types. The controller holds the state; the panel passes input to it and redraws
 * when its signals arrive. Rows are painted, not built from widgets, so painting and tap handling
 * share followRect and orderRect to agree on what was hit. The order menu lies on a layer over the
 * window, and the catalogue reset runs as a coroutine behind a confirm sheet.
 */
#include "app/library/ui/book_catalogue_panel.h"

#include "app/core/event_bus.h"
#include "app/core/registry.h"
#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/library/book_catalogue_controller.h"
#include "app/library/catalogue_index.h"
#include "app/library/catalogue_update.h"
#include "app/library/model/show_score_event.h"
#include "app/viewer/score_position.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/text_styles.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor kGrey(0x9E, 0x9E, 0x9E);

QPushButton* headerButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(TextStyles::font(13));
    button->setFixedHeight(30);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 5px; }"));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// One book: the current-book marker, the follow glyph, name over remark, and in sort mode the
// order button. The parts a tap can hit are BookCataloguePanel::followRect and orderRect.
class BookChooserDelegate : public RecordRowDelegate
{
public:
    BookChooserDelegate(BookCataloguePanel* panel, BookCatalogueModel* model)
        : RecordRowDelegate(BookCataloguePanel::kRowHeight, panel), m_panel(panel), m_model(model)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Two checks: the index may have no record, and the record may be a null book.
        const SongBookPtr* record = m_model->recordAt(index);
        if (!record || !*record)
            return;
        const SongBook& book = **record;
        BookCatalogueController* controller = m_panel->controller();
        // A fixed colour stands in when the panel has no controller.
        const QColor theme = controller ? controller->themeColor() : QColor(0x34, 0x98, 0xDB);
        const QRect row = option.rect;
        // The view uses one painter for its rows, so font and pen must be put back before the next
        // row.
        painter->save();
        paintPressed(painter, option, index);
        if (controller && controller->currentBook() == *record)
            painter->fillRect(QRect(row.left(), row.top() + (row.height() - 30) / 2, 5, 30), theme);
        // followRect counts from the row's own corner, as taps do; painting needs the place in the
        // viewport, hence the shift.
        const QRect follow = BookCataloguePanel::followRect(row.width()).translated(row.topLeft());
        // Taking 7 off each side of the 34 pixel tap area leaves 20, the icon size asked for, so
        // the area to hit is larger than the glyph.
        AppIcons::icon(IconGlyphs::kFollow, 20, book.isFollowed ? theme : kGrey)
            .paint(painter, follow.adjusted(7, 7, -7, -7));
        const bool sortMode = controller && controller->sortMode();
        // QRect::right() is the last pixel inside, hence the + 1: in a row at the left edge, 38 +
        // 1 + 6 starts the text at 45.
        const int textLeft = follow.right() + 1 + 6;
        // In a row 300 wide the text ends at 292, or in sort mode at 246, which is 6 before the
        // order button at 252.
        const int textRight =
            sortMode ? BookCataloguePanel::orderRect(row.width()).left() - 6 : row.width() - 8;
        const QFont nameFont = TextStyles::font(16);
        const QFont remarkFont = TextStyles::font(12);
        const int nameHeight = QFontMetrics(nameFont).height();
        // Zero without a remark, so the name alone is centred; otherwise the extra 1 is the gap
        // between the two lines.
        const int remarkHeight = book.remark.isEmpty() ? 0 : QFontMetrics(remarkFont).height() + 1;
        int top = row.top() + (row.height() - nameHeight - remarkHeight) / 2;
        // In a very narrow row the right limit can fall left of the text start; the width then
        // stays 0 instead of turning negative.
        const int width = std::max(0, textRight - textLeft);
        painter->setFont(nameFont);
        painter->setPen(option.palette.color(QPalette::WindowText));
        painter->drawText(QRect(row.left() + textLeft, top, width, nameHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(nameFont).elidedText(book.name, Qt::ElideRight, width));
        top += nameHeight + 1;
        if (!book.remark.isEmpty()) {
            painter->setFont(remarkFont);
            painter->setPen(QColor(0x75, 0x75, 0x75));
            // The gap counted in remarkHeight is taken off again, as top has already moved past
            // it.
            painter->drawText(QRect(row.left() + textLeft, top, width, remarkHeight - 1),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(remarkFont).elidedText(book.remark, Qt::ElideRight, width));
        }
        if (sortMode) {
            painter->setFont(TextStyles::font(13));
            painter->setPen(option.palette.color(QPalette::ButtonText));
            painter->drawText(BookCataloguePanel::orderRect(row.width()).translated(row.topLeft()),
                              Qt::AlignCenter, QString::number(book.customOrder));
        }
        // A thin line on the last pixel row, inside the row, so it does not run into the next one.
        painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor(0x9E, 0x9E, 0x9E, 60));
        painter->restore();
    }

private:
    // Borrowed pointers: the delegate reads panel and model at each paint and owns neither.
    BookCataloguePanel* m_panel;
    BookCatalogueModel* m_model;
};

// Lies over the whole window; a tap beside the menu closes it.
class OrderMenuLayer : public QWidget
{
public:
    explicit OrderMenuLayer(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("orderMenuLayer"));
        setGeometry(window->rect());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Deleted later because the layer is still handling this press. Other buttons are
        // swallowed without effect, so they do not reach the widgets below.
        if (event->button() == Qt::LeftButton)
            deleteLater();
    }
};
} // namespace

// The mark is shared with the sheet's action and held by value, so it lives through the wait even
// if the sheet goes first. Answers false when a reset is already running or no reset service is
// served, true once the reset has finished.
QCoro::Task<bool> resetBooksAction(std::shared_ptr<bool> running)
{
    if (*running) {
        showToast(QStringLiteral("正在重置，请稍候..."));
        co_return false;
    }
    const auto reset = Registry::service<CatalogueReset>();
    if (!reset)
        co_return false;
    *running = true;
    // The mark is set before this wait and cleared after it; a second tap in between ends at the
    // check above.
    co_await reset->resetCatalogueDatabase();
    *running = false;
    // Asked for only after the reset has finished. With no last viewed score, nothing is posted
    // and the action still answers true.
    if (const SongPtr score = co_await ScorePosition::loadLastViewedScore())
        postAppEvent(ShowScoreEvent{score});
    co_return true;
}

BookCataloguePanel::BookCataloguePanel(BookCatalogueController* controller, std::function<void()> onClose,
                                       QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("BookCataloguePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PanelTitleBar(QStringLiteral("选择歌本"), std::move(onClose), this);
    bar->followTheme(m_controller);
    column->addWidget(bar);

    auto* header = new QWidget(this);
    header->setFixedHeight(30);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 0, 4, 0);
    headerRow->setSpacing(2);
    m_onlyFollowed = new QCheckBox(QStringLiteral("只显示关注的歌本"), header);
    m_onlyFollowed->setObjectName(QStringLiteral("onlyFollowed"));
    m_onlyFollowed->setFont(TextStyles::font(13));
    // The only part of the row with a stretch, so the checkbox takes the spare width and the
    // buttons stay at the right.
    headerRow->addWidget(m_onlyFollowed, 1);
    auto* filter = headerButton(QStringLiteral("筛选"), QStringLiteral("filterButton"), header);
    auto* reset = headerButton(QStringLiteral("目录重置"), QStringLiteral("resetButton"), header);
    auto* sort = headerButton(QStringLiteral("排序"), QStringLiteral("sortButton"), header);
    headerRow->addWidget(filter);
    headerRow->addWidget(reset);
    headerRow->addWidget(sort);
    column->addWidget(header);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("bookSearch"));
    m_search->setPlaceholderText(QStringLiteral("搜索歌本名或备注"));
    m_search->setFont(TextStyles::font(14));
    // Hidden until the controller says the search is shown; refreshHeader keeps the two in step.
    m_search->setVisible(false);
    column->addWidget(m_search);

    // The text of a row is the name alone, or name and remark on two lines.
    m_model = new BookCatalogueModel(
        [](const SongBookPtr& book) {
            return book->remark.isEmpty() ? book->name : book->name + QLatin1Char('\n') + book->remark;
        },
        this);
    m_rows = new RecordListView(this);
    m_rows->setObjectName(QStringLiteral("bookRows"));
    m_rows->setLongPressMillis(0);
    m_rows->viewport()->setCursor(Qt::PointingHandCursor);
    m_rows->setItemDelegate(new BookChooserDelegate(this, m_model));
    m_rows->setModel(m_model);
    connect(m_rows, &RecordListView::rowTapped, this, &BookCataloguePanel::tapRow);
    column->addWidget(m_rows, 1);

    m_typeBar = new QWidget(this);
    m_typeBar->setObjectName(QStringLiteral("typeBar"));
    m_typeBar->setFixedHeight(46);
    // Needed for the theme colour that rebuildTypes puts into the palette to be painted at all.
    m_typeBar->setAutoFillBackground(true);
    m_typeRow = new QHBoxLayout(m_typeBar);
    m_typeRow->setContentsMargins(0, 0, 0, 0);
    m_typeRow->setSpacing(0);
    column->addWidget(m_typeBar);

    // Without a controller the panel still builds, with no rows, no types and header controls that
    // do nothing, except for the reset.
    if (m_controller) {
        // The controller is the receiver here, so Qt drops these connections by itself when it is
        // destroyed.
        connect(m_onlyFollowed, &QCheckBox::toggled, m_controller, &BookCatalogueController::setOnlyFollowed);
        connect(m_search, &QLineEdit::textChanged, m_controller, &BookCatalogueController::setSearchText);
        connect(filter, &QPushButton::clicked, m_controller, &BookCatalogueController::toggleSearchShown);
        connect(sort, &QPushButton::clicked, m_controller, &BookCatalogueController::toggleSortMode);
        connect(m_controller, &BookCatalogueController::booksChanged, this, &BookCataloguePanel::showRows);
        // Finds the row by object and touches that one alone, while booksChanged goes through the
        // whole list.
        connect(m_controller, &BookCatalogueController::bookChanged, this, [this](const SongBookPtr& book) {
            m_model->touch(m_model->indexWhere([&book](const SongBookPtr& shown) { return shown == book; }));
        });
        // The marker leaves one row and appears in another, so all rows are touched instead of
        // working out which two.
        connect(m_controller, &BookCatalogueController::currentBookChanged, m_model,
                &BookCatalogueModel::touchAll);
        connect(m_controller, &BaseController::themeColorChanged, m_model, &BookCatalogueModel::touchAll);
        connect(m_controller, &BookCatalogueController::stateChanged, this,
                &BookCataloguePanel::refreshHeader);
        // The theme colour is used in both the rows and the type bar, so this signal has two
        // receivers.
        connect(m_controller, &BaseController::themeColorChanged, this, &BookCataloguePanel::rebuildTypes);
    }
    connect(reset, &QPushButton::clicked, this, &BookCataloguePanel::openResetSheet);
    // Signals report only later changes, so the state at opening is fetched once by hand.
    rebuildTypes();
    refreshHeader();
    showRows();
}

int BookCataloguePanel::rowCount() const
{
    return m_model->rowCount();
}

// Counted from the row's corner and bound to the left edge, so the width does not matter. The area
// spans 5 to 39 across and is centred in height.
QRect BookCataloguePanel::followRect(int)
{
    return QRect(5, (kRowHeight - 34) / 2, 34, 34);
}

// Bound to the right edge: in a row 300 wide it starts at 300 - 8 - 40 = 252 and leaves 8 free
// behind it.
QRect BookCataloguePanel::orderRect(int rowWidth)
{
    return QRect(rowWidth - 8 - 40, (kRowHeight - 30) / 2, 40, 30);
}

void BookCataloguePanel::refreshHeader()
{
    if (!m_controller)
        return;
    m_search->setVisible(m_controller->searchShown());
    // The selected type may be what changed, and the toggles take their look from it only when
    // they are built.
    rebuildTypes();
}

// Throws the toggles away and makes new ones from the controller's names, so it can be called at
// any time and as often as needed.
void BookCataloguePanel::rebuildTypes()
{
    while (QLayoutItem* item = m_typeRow->takeAt(0)) {
        // The tapped toggle itself asks for the rebuild: it goes once its click returns.
        if (QWidget* toggle = item->widget()) {
            // Hidden and taken out of the bar at once, so the old toggles do not show beside the
            // new ones until they are deleted.
            toggle->hide();
            toggle->setParent(nullptr);
            toggle->deleteLater();
        }
        // takeAt hands the layout item to the caller; deleting it does not delete the widget it
        // held.
        delete item;
    }
    // Checked after clearing, so a panel whose controller is gone ends with an empty bar instead
    // of old toggles.
    if (!m_controller)
        return;
    const QColor theme = m_controller->themeColor();
    QPalette palette = m_typeBar->palette();
    palette.setColor(QPalette::Window, theme);
    m_typeBar->setPalette(palette);
    const QStringList& names = m_controller->typeNames();
    for (int i = 0; i < names.size(); ++i) {
        auto* toggle = new QPushButton(names.at(i), m_typeBar);
        toggle->setObjectName(QStringLiteral("typeToggle"));
        toggle->setCheckable(true);
        // The place in the list of names is the type's number, the same one that selectType gets
        // on a click.
        toggle->setChecked(i == m_controller->selectedType());
        toggle->setFlat(true);
        toggle->setFont(TextStyles::font(14, i == m_controller->selectedType()));
        toggle->setCursor(Qt::PointingHandCursor);
        toggle->setMinimumHeight(46);
        // Ignoring the text width lets the equal stretch decide alone: five types in a bar 300
        // wide get 60 each, however long their names.
        toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        toggle->setStyleSheet(
            i == m_controller->selectedType()
                ? QStringLiteral(
                      "QPushButton { color: white; background: rgba(255,255,255,60); border: none; }")
                : QStringLiteral("QPushButton { color: rgba(255,255,255,190); border: none; }"));
        // Becomes null when the controller is destroyed, so a late click does nothing.
        QPointer<BookCatalogueController> controller = m_controller;
        connect(toggle, &QPushButton::clicked, this, [controller, i]() {
            if (controller)
                controller->selectType(i);
        });
        m_typeRow->addWidget(toggle, 1);
    }
}

// Rows are matched by object, so a book replaced by a new object counts as a new row even with the
// same id. Without a controller the list becomes empty.
void BookCataloguePanel::showRows()
{
    // Rows that stay keep their places, so a re-sort after the order menu leaves the view where
    // the user had it.
    m_model->updateRecords(m_controller ? m_controller->filteredBooks() : QList<SongBookPtr>(),
                           [](const SongBookPtr& a, const SongBookPtr& b) { return a == b; });
}

// Tests the follow area first, then the order button, and takes a tap elsewhere as choosing the
// book. Each tap leads to one action at most.
void BookCataloguePanel::tapRow(int row, const QPoint& posInRow)
{
    if (!m_controller || row < 0 || row >= m_model->rowCount())
        return;
    // Copied first: following or choosing may change the rows.
    const SongBookPtr book = m_model->record(row);
    const QRect rowRect = m_rows->rowRect(row);
    if (followRect(rowRect.width()).contains(posInRow)) {
        m_controller->toggleFollow(book);
        return;
    }
    const QRect order = orderRect(rowRect.width());
    // The order button is painted only in sort mode; at other times a tap on its place chooses the
    // book.
    if (m_controller->sortMode() && order.contains(posInRow)) {
        QWidget* top = window();
        // From the row to the viewport, then to the window, because the menu's layer covers the
        // whole window and is placed in its coordinates.
        showOrderMenu(
            book, QRect(m_rows->viewport()->mapTo(top, rowRect.topLeft() + order.topLeft()), order.size()));
        return;
    }
    m_controller->chooseBook(book);
}

// Answers the layer that holds the menu, or null without a window or book. The button's rectangle
// must be in window coordinates.
QWidget* BookCataloguePanel::showOrderMenu(const SongBookPtr& book, const QRect& button)
{
    QWidget* top = window();
    if (!top || !book)
        return nullptr;
    // An earlier menu goes before the new one is made, so two never lie over each other.
    delete m_orderMenu;
    auto* layer = new OrderMenuLayer(top);
    m_orderMenu = layer;
    auto* menu = new QWidget(layer);
    menu->setObjectName(QStringLiteral("orderMenu"));
    menu->setAutoFillBackground(true);
    menu->setStyleSheet(QStringLiteral("#orderMenu { background: white; border: 1px solid #BDBDBD; }"));
    // QRect::bottom() is the last pixel inside the button; top plus height gives the edge just
    // below it.
    const QPoint bottomLeft(button.left(), button.top() + button.height());
    // The menu is 150 wide and ends where the button begins: a button at 252 puts it at 102, and
    // one left of 150 puts it at 0, inside the window.
    const int left = std::max(0, bottomLeft.x() - 150);
    menu->setGeometry(left, orderMenuTop(bottomLeft.y(), top->height()), 150, 182);
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(4, 0, 4, 4);
    column->setSpacing(0);
    auto* hint = new QLabel(QStringLiteral("编号小的排序靠前"), menu);
    hint->setFixedHeight(30);
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(TextStyles::font(12));
    column->addWidget(hint);
    auto* grid = new QGridLayout();
    grid->setSpacing(2);
    QPointer<BookCatalogueController> controller = m_controller;
    for (int n = 1; n <= 9; ++n) {
        auto* choice = new QPushButton(QString::number(n), menu);
        choice->setObjectName(QStringLiteral("orderChoice"));
        choice->setFont(TextStyles::font(14));
        choice->setMinimumHeight(44);
        // The captured book pointer keeps the book alive while the menu is open, even if a reload
        // drops it from the list.
        connect(choice, &QPushButton::clicked, layer, [controller, book, n, layer]() {
            if (controller)
                controller->setOrderGroup(book, n);
            // Deleted later, since the clicked button is inside the layer and its signal is still
            // being sent.
            layer->deleteLater();
        });
        // Three to a line, counted from 0: 5 goes to row 1, column 1, and 9 to row 2, column 2.
        grid->addWidget(choice, (n - 1) / 3, (n - 1) % 3);
    }
    column->addLayout(grid, 1);
    // A child added to a window that is already visible stays hidden until it is shown; raising
    // puts it above its siblings.
    layer->show();
    layer->raise();
    return layer;
}

void BookCataloguePanel::openResetSheet()
{
    SheetService* sheets = SheetService::instance();
    if (!sheets)
        return;
    SheetRequest request;
    request.title = QStringLiteral("注意");
    request.actionLabels = {QStringLiteral("重置")};
    request.context = this;
    // Each sheet keeps its own running mark.
    auto running = std::make_shared<bool>(false);
    // The action owns a share of the mark, so repeated taps on one sheet meet the same value. The
    // number of the chosen action is ignored, as there is only one.
    request.onActionAsync = [running](int) { return resetBooksAction(running); };
    sheets->showConfirmSheet(
        QStringLiteral("当发现数据出现问题，或自定义歌本数据不刷新时，可以使用此功能将数据恢复到以前的版本,"
                       "然后会自动更新歌本目录。"),
        std::move(request));
}

// Fills the whole panel with the palette's window colour; the child widgets are painted on top
// afterwards.
void BookCataloguePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
