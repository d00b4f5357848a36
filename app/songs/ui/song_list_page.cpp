#include "app/songs/ui/song_list_page.h"

#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/songs/login_guard.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_list_controller.h"
#include "app/songs/ui/player_control_bar.h"
#include "app/songs/ui/player_icons.h"
#include "app/songs/ui/song_list_editor.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/page_controls.h"
#include "app/widgets/text_styles.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QList<SongList>& listsOf(const SongListController& c, int tab, bool followed = false)
{
    switch (tab) {
    case SongListController::allTab:
        return c.allLists();
    case SongListController::sharedTab:
        return c.sharedLists();
    case SongListController::mineTab:
        return followed ? c.followedLists() : c.myLists();
    default:
        return c.searchResults();
    }
}
constexpr int kFollowedTab = 4; // the followed lists under my own on tab 2

// A plain tap on a tile opens the list; a press that leaves the tile opens nothing.
class TileTap : public QObject
{
public:
    TileTap(std::function<void()> tap, QObject* page, QObject* parent)
        : QObject(parent), m_tap(std::move(tap)), m_page(page)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* widget = qobject_cast<QWidget*>(watched);
            if (mouse->button() == Qt::LeftButton && widget &&
                widget->rect().contains(mouse->position().toPoint()) && m_tap && m_page) {
                // Opening the list narrows the page, whose grid then rebuilds and deletes this tile:
                // the open runs once the release is handled, with a copy of the tile's list.
                QMetaObject::invokeMethod(
                    m_page, [tap = m_tap]() { tap(); }, Qt::QueuedConnection);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_tap;
    QPointer<QObject> m_page;
};
} // namespace

int SongListPage::columnsFor(int width)
{
    return std::max(1, width / kTileWidth);
}

SongListPage::SongListPage(SongListController* controller, std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SongListPage"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(46);
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("background: %1;").arg(themePrimaryColor().name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(4, 0, 4, 0);
    if (back)
        headerRow->addWidget(buildSideMenuButton(back, header));
    m_tabs = new QTabBar(header);
    m_tabs->setObjectName(QStringLiteral("songListTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { color: white; padding: 8px 6px; background: transparent; }"
                       "QTabBar::tab:selected { border-bottom: 2px solid white; }"));
    for (const QString& title : SongListController::tabTitles())
        m_tabs->addTab(title);
    headerRow->addWidget(m_tabs, 1);
    headerRow->addWidget(backToMainAction(header));
    layout->addWidget(header);

    m_pages = new QStackedWidget(this);
    for (int tab = 0; tab < 4; ++tab) {
        auto* page = new QWidget(m_pages);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        if (tab == SongListController::searchTab) {
            m_search = new QLineEdit(page);
            m_search->setObjectName(QStringLiteral("songListSearch"));
            m_search->setPlaceholderText(QStringLiteral("搜索歌单"));
            connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
                if (m_controller)
                    m_controller->onSongListSearchChanged(text);
            });
            column->addWidget(m_search);
        }
        auto* scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget(scroll);
        m_tabLayouts[tab] = new QVBoxLayout(content);
        scroll->setWidget(content);
        if (tab == SongListController::allTab || tab == SongListController::sharedTab) {
            connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    [this, scroll, tab](int value) {
                        if (m_controller && value > 0 && value == scroll->verticalScrollBar()->maximum())
                            m_controller->reachedEnd(tab);
                    });
        }
        column->addWidget(scroll, 1);
        m_pages->addWidget(page);
    }
    layout->addWidget(m_pages, 1);

    auto* add = new QPushButton(QStringLiteral("+"), this);
    add->setObjectName(QStringLiteral("newSongList"));
    add->setToolTip(QStringLiteral("新建歌单"));
    add->setFixedSize(48, 48);
    add->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 24px; "
                                      "font-size: 24px; }")
                           .arg(themePrimaryColor().name()));
    connect(add, &QPushButton::clicked, this, [this]() {
        QPointer<SongListPage> self(this);
        [](QPointer<SongListPage> self) -> QCoro::Task<> {
            const bool loggedIn = co_await LoginGuard::requireLogin();
            if (!self || !loggedIn || !self->m_controller)
                co_return;
            QPointer<SongListController> controller = self->m_controller;
            openSongListEditor(controller, self, std::nullopt, [controller](const SongList& list) {
                if (controller)
                    controller->appendToMyLists(list);
            });
        }(self);
    });
    m_add = add;

    m_busy = new QLabel(QStringLiteral("正在加载..."), this);
    m_busy->setObjectName(QStringLiteral("songListBusy"));
    m_busy->setStyleSheet(QStringLiteral("background: rgba(0,0,0,90); color: white; padding: 12px;"));
    m_busy->hide();

    if (auto* player = Registry::find<PlayController>())
        layout->addWidget(new PlayerControlBar(player, {}, this));

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        m_add->setVisible(index == SongListController::mineTab);
        // A switch the controller made itself (the player's "我的歌单") has run its load already.
        if (m_controller && index != m_controller->tabIndex())
            m_controller->selectTab(index);
    });
    connect(controller, &SongListController::changed, this, &SongListPage::rebuild);
    m_tabs->setCurrentIndex(controller->tabIndex());
    m_pages->setCurrentIndex(controller->tabIndex());
    m_add->setVisible(controller->tabIndex() == SongListController::mineTab);
    rebuild();
}

void SongListPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_add->move(width() - m_add->width() - 20, height() - m_add->height() - 80);
    m_add->raise();
    m_busy->adjustSize();
    m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);
    if (columnsFor(event->size().width()) != m_columns)
        rebuild();
}

void SongListPage::rebuild()
{
    if (!m_controller)
        return;
    m_columns = columnsFor(width());
    if (m_tabs->currentIndex() != m_controller->tabIndex())
        m_tabs->setCurrentIndex(m_controller->tabIndex());
    m_busy->setVisible(m_controller->busy());
    m_busy->raise();
    for (int tab = 0; tab < 4; ++tab) {
        QVBoxLayout* column = m_tabLayouts[tab];
        while (QLayoutItem* item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        QWidget* host = column->parentWidget();
        column->addWidget(makeGrid(tab, host));
        if (tab == SongListController::mineTab && !m_controller->followedLists().isEmpty()) {
            auto* heading = new QLabel(QStringLiteral("关注的歌单"), host);
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            heading->setContentsMargins(10, 20, 10, 20);
            column->addWidget(heading);
            column->addWidget(makeGrid(kFollowedTab, host));
        }
        column->addStretch(1);
    }
}

QWidget* SongListPage::makeGrid(int tab, QWidget* parent)
{
    auto* grid = new QWidget(parent);
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(5, 5, 5, 5);
    const auto& lists =
        listsOf(*m_controller, tab == kFollowedTab ? SongListController::mineTab : tab, tab == kFollowedTab);
    for (int i = 0; i < lists.size(); ++i)
        cells->addWidget(makeTile(tab, i, grid), i / m_columns, i % m_columns);
    for (int c = 0; c < m_columns; ++c)
        cells->setColumnStretch(c, 1);
    return grid;
}

QWidget* SongListPage::makeTile(int tab, int index, QWidget* parent)
{
    const bool followed = tab == kFollowedTab;
    const SongList list =
        listsOf(*m_controller, followed ? SongListController::mineTab : tab, followed).at(index);
    auto* tile = new QWidget(parent);
    tile->setObjectName(QStringLiteral("songListTile"));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    auto* cover = new QLabel(list.name.left(2), tile);
    cover->setTextFormat(Qt::PlainText);
    cover->setAlignment(Qt::AlignCenter);
    cover->setFixedSize(100, 100);
    cover->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: white; font-size: 28px; border-radius: 4px; }")
            .arg(themePrimaryColor().name()));
    column->addWidget(cover, 0, Qt::AlignHCenter);
    if (m_openDetail) {
        cover->setCursor(Qt::PointingHandCursor);
        cover->installEventFilter(new TileTap([open = m_openDetail, list]() { open(list); }, this, cover));
    }
    auto* name = new QLabel(list.name, tile);
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    auto* play = new QPushButton(QStringLiteral("播放歌单"), tile);
    play->setObjectName(QStringLiteral("playSongList"));
    play->setFlat(true);
    connect(play, &QPushButton::clicked, this, [this, list]() {
        if (m_controller)
            m_controller->playSongList(list);
    });
    column->addWidget(play);
    if (tab == SongListController::mineTab) {
        auto* more = new QPushButton(QStringLiteral("更多"), tile);
        more->setObjectName(QStringLiteral("songListMore"));
        more->setFlat(true);
        connect(more, &QPushButton::clicked, this, [this, more, list]() {
            auto* menu = new QMenu(this);
            QAction* remove = menu->addAction(QStringLiteral("删除歌单"));
            QPointer<SongListController> controller = m_controller;
            [](QPointer<SongListController> controller, QPushButton* more, QMenu* menu, QAction* remove,
               SongList list) -> QCoro::Task<> {
                QPointer<QMenu> menuRef(menu);
                QAction* chosen = co_await showMenuBelow(more, menu);
                const bool removeChosen = chosen && chosen == remove;
                if (menuRef)
                    menuRef->deleteLater();
                if (removeChosen && controller)
                    co_await controller->deleteSongListFromMenu(list);
            }(controller, more, menu, remove, list);
        });
        column->addWidget(more);
    }
    return tile;
}
