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
#include "app/widgets/row_list.h"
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

// One book: the current-book marker, the follow button, name over remark, and in sort mode
// the order button. A tap elsewhere makes the book current.
class BookChooserRow : public QWidget
{
public:
    BookChooserRow(BookCataloguePanel* panel, const SongBookPtr& book, bool sortMode)
        : QWidget(panel), m_panel(panel), m_book(book)
    {
        setObjectName(QStringLiteral("bookRow"));
        setProperty("bookName", book->name);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(5, 4, 8, 4);
        row->setSpacing(6);
        m_follow = new QPushButton(this);
        m_follow->setObjectName(QStringLiteral("followButton"));
        m_follow->setFlat(true);
        m_follow->setFixedSize(34, 34);
        m_follow->setIconSize(QSize(20, 20));
        connect(m_follow, &QPushButton::clicked, this, [this]() {
            if (auto* controller = m_panel->controller())
                controller->toggleFollow(m_book);
        });
        row->addWidget(m_follow);
        auto* column = new QVBoxLayout();
        column->setSpacing(1);
        auto* name = new QLabel(book->name, this);
        name->setObjectName(QStringLiteral("bookName"));
        name->setFont(TextStyles::font(16));
        column->addWidget(name);
        if (!book->remark.isEmpty()) {
            auto* remark = new QLabel(book->remark, this);
            remark->setObjectName(QStringLiteral("bookRemark"));
            remark->setFont(TextStyles::font(12));
            remark->setStyleSheet(QStringLiteral("color: #757575;"));
            column->addWidget(remark);
        }
        row->addLayout(column, 1);
        if (sortMode) {
            auto* order =
                headerButton(QString::number(book->customOrder), QStringLiteral("orderButton"), this);
            order->setFixedWidth(40);
            connect(order, &QPushButton::clicked, this,
                    [this, order]() { m_panel->showOrderMenu(m_book, order); });
            row->addWidget(order);
        }
        setMinimumHeight(52);
        refresh();
    }

    void refresh()
    {
        const QColor theme =
            m_panel->controller() ? m_panel->controller()->themeColor() : QColor(0x34, 0x98, 0xDB);
        m_follow->setIcon(AppIcons::icon(IconGlyphs::kFollow, 20, m_book->isFollowed ? theme : kGrey));
        m_follow->setProperty("followed", m_book->isFollowed);
        update();
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            if (auto* controller = m_panel->controller())
                controller->chooseBook(m_book);
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool current = m_panel->controller() && m_panel->controller()->currentBook() == m_book;
        if (current)
            painter.fillRect(QRect(0, (height() - 30) / 2, 5, 30), m_panel->controller()->themeColor());
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0x9E, 0x9E, 0x9E, 60));
    }

private:
    BookCataloguePanel* m_panel;
    SongBookPtr m_book;
    QPushButton* m_follow = nullptr;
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
        if (event->button() == Qt::LeftButton)
            deleteLater();
    }
};
} // namespace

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
    co_await reset->resetCatalogueDatabase();
    *running = false;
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
    m_search->setVisible(false);
    column->addWidget(m_search);

    m_rows = new RowList(this);
    column->addWidget(m_rows, 1);

    m_typeBar = new QWidget(this);
    m_typeBar->setObjectName(QStringLiteral("typeBar"));
    m_typeBar->setFixedHeight(46);
    m_typeBar->setAutoFillBackground(true);
    m_typeRow = new QHBoxLayout(m_typeBar);
    m_typeRow->setContentsMargins(0, 0, 0, 0);
    m_typeRow->setSpacing(0);
    column->addWidget(m_typeBar);

    if (m_controller) {
        connect(m_onlyFollowed, &QCheckBox::toggled, m_controller, &BookCatalogueController::setOnlyFollowed);
        connect(m_search, &QLineEdit::textChanged, m_controller, &BookCatalogueController::setSearchText);
        connect(filter, &QPushButton::clicked, m_controller, &BookCatalogueController::toggleSearchShown);
        connect(sort, &QPushButton::clicked, m_controller, &BookCatalogueController::toggleSortMode);
        connect(m_controller, &BookCatalogueController::booksChanged, this, &BookCataloguePanel::rebuildRows);
        connect(m_controller, &BookCatalogueController::currentBookChanged, this, [this]() {
            for (int i = 0; i < rowCount(); ++i)
                row(i)->update();
        });
        connect(m_controller, &BookCatalogueController::stateChanged, this,
                &BookCataloguePanel::refreshHeader);
        connect(m_controller, &BaseController::themeColorChanged, this, &BookCataloguePanel::rebuildTypes);
    }
    connect(reset, &QPushButton::clicked, this, &BookCataloguePanel::openResetSheet);
    rebuildTypes();
    refreshHeader();
    rebuildRows();
}

int BookCataloguePanel::rowCount() const
{
    return m_rows->rowCount();
}

QWidget* BookCataloguePanel::row(int index) const
{
    return m_rows->row(index);
}

void BookCataloguePanel::refreshHeader()
{
    if (!m_controller)
        return;
    m_search->setVisible(m_controller->searchShown());
    rebuildTypes();
}

void BookCataloguePanel::rebuildTypes()
{
    while (QLayoutItem* item = m_typeRow->takeAt(0)) {
        // The tapped toggle itself asks for the rebuild: it goes once its click returns.
        if (QWidget* toggle = item->widget()) {
            toggle->hide();
            toggle->setParent(nullptr);
            toggle->deleteLater();
        }
        delete item;
    }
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
        toggle->setChecked(i == m_controller->selectedType());
        toggle->setFlat(true);
        toggle->setFont(TextStyles::font(14, i == m_controller->selectedType()));
        toggle->setCursor(Qt::PointingHandCursor);
        toggle->setMinimumHeight(46);
        toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        toggle->setStyleSheet(
            i == m_controller->selectedType()
                ? QStringLiteral(
                      "QPushButton { color: white; background: rgba(255,255,255,60); border: none; }")
                : QStringLiteral("QPushButton { color: rgba(255,255,255,190); border: none; }"));
        QPointer<BookCatalogueController> controller = m_controller;
        connect(toggle, &QPushButton::clicked, this, [controller, i]() {
            if (controller)
                controller->selectType(i);
        });
        m_typeRow->addWidget(toggle, 1);
    }
}

void BookCataloguePanel::rebuildRows()
{
    m_rows->clearRows();
    if (!m_controller)
        return;
    for (const SongBookPtr& book : m_controller->filteredBooks())
        m_rows->addRow(new BookChooserRow(this, book, m_controller->sortMode()));
}

QWidget* BookCataloguePanel::showOrderMenu(const SongBookPtr& book, QWidget* button)
{
    QWidget* top = window();
    if (!top || !button)
        return nullptr;
    delete m_orderMenu;
    auto* layer = new OrderMenuLayer(top);
    m_orderMenu = layer;
    auto* menu = new QWidget(layer);
    menu->setObjectName(QStringLiteral("orderMenu"));
    menu->setAutoFillBackground(true);
    menu->setStyleSheet(QStringLiteral("#orderMenu { background: white; border: 1px solid #BDBDBD; }"));
    const QPoint bottomLeft = button->mapTo(top, QPoint(0, button->height()));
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
        connect(choice, &QPushButton::clicked, layer, [controller, book, n, layer]() {
            if (controller)
                controller->setOrderGroup(book, n);
            layer->deleteLater();
        });
        grid->addWidget(choice, (n - 1) / 3, (n - 1) % 3);
    }
    column->addLayout(grid, 1);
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
    request.onActionAsync = [running](int) { return resetBooksAction(running); };
    sheets->showConfirmSheet(
        QStringLiteral("当发现数据出现问题，或自定义歌本数据不刷新时，可以使用此功能将数据恢复到以前的版本,"
                       "然后会自动更新歌本目录。"),
        std::move(request));
}

void BookCataloguePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
