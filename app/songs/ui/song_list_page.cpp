/*
 * Shows the song lists as grids of cover tiles on four tabs, the tab of the user's own lists
 * holding a second grid for the followed ones. The SongListController owns the lists and the
 * current tab; its changed signal leads to rebuild(), which matches each grid's model against the
 * controller's list. The grids work out their tile size from their width, and one delegate per
 * grid paints the tiles and asks a shared store for the pictures. Taps come back with a position
 * inside the tile, which is measured with the same geometry helpers that the painting uses.
 */
#include "app/songs/ui/song_list_page.h"

#include "app/core/paths.h"
#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/service/song_list_api.h"
#include "app/songs/login_guard.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_list_controller.h"
#include "app/songs/ui/player_control_bar.h"
#include "app/songs/ui/player_icons.h"
#include "app/songs/ui/song_list_editor.h"
#include "app/viewer/cached_image_store.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/fitted_label.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/page_controls.h"
#include "app/widgets/record_list_model.h"
#include "app/widgets/record_list_sync.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/text_styles.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

// The cover pictures of the tiles, fetched for the tiles painted and kept for the run.
class SongListTileCovers : public QObject
{
public:
    using QObject::QObject;
    // A view that repaints when a picture arrives.
    void addViewer(QWidget* viewport) { m_viewers.append(viewport); }

    // Null while the picture is fetched or when there is none to have.
    const QPixmap* cover(const QString& url) const
    {
        // An entry holding a null pixmap means the picture was asked for and could not be had; it
        // is answered as null without another try. The pointer returned leads into the hash and
        // may become invalid with the next insertion, so it is for immediate use and not for
        // keeping.
        auto found = m_covers.constFind(url);
        if (found != m_covers.constEnd())
            return found->isNull() ? nullptr : &*found;
        const QByteArray memory = CachedImageStore::cached(url);
        if (!memory.isEmpty()) {
            QPixmap pixmap;
            pixmap.loadFromData(memory);
            return &*m_covers.insert(url, pixmap);
        }
        // Tiles are painted often while a picture is on its way; the set makes sure that only the
        // first paint starts a fetch. The address stays in it afterwards, and the answer is then
        // found in m_covers.
        if (!m_fetching.contains(url)) {
            m_fetching.insert(url);
            const_cast<SongListTileCovers*>(this)->fetch(url);
        }
        return nullptr;
    }

private:
    // The address is taken by value, because the caller's string may be gone while the coroutine
    // waits.
    QCoro::Task<> fetch(QString url)
    {
        QPointer<SongListTileCovers> self(this);
        const QString file = CachedImageStore::diskFile(url);
        // A file check per picture, not per paint: the answer is kept, also when it is "none".
        QByteArray bytes;
        if (isFilePath(file))
            bytes = co_await CachedImageStore::reload(url, file);
        else
            bytes = co_await CachedImageStore::download(url, file);
        if (!self)
            co_return;
        QPixmap pixmap;
        pixmap.loadFromData(bytes);
        // Stored even when nothing could be decoded, as that null entry is what stops further
        // attempts. Only a real picture is worth a repaint, so the viewers are left alone
        // otherwise.
        m_covers.insert(url, pixmap);
        if (pixmap.isNull())
            co_return;
        for (const QPointer<QWidget>& viewer : std::as_const(m_viewers)) {
            // update() merely schedules a repaint, so it does no harm if the fetch ends while a
            // tile is being painted.
            if (viewer)
                viewer->update();
        }
    }

    mutable QHash<QString, QPixmap> m_covers;
    mutable QSet<QString> m_fetching;
    QList<QPointer<QWidget>> m_viewers;
};

namespace {
// Maps a tab to the controller's list for it, by reference and without a copy. The followed flag
// matters on the user's own tab alone, and any number not named falls to the search results.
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
constexpr int kGap = 5;
constexpr int kPlayGlyph = 0xE037;
constexpr int kPlaySize = 30;
constexpr int kNameHeight = 22;

// A tile's cell in the grid holds the gap at its left and top.
QRect tileOf(const QRect& cell)
{
    return cell.adjusted(kGap, kGap, 0, 0);
}
// The cover area of a tile and the play button in its lower right corner.
QRect coverOf(const QRect& tile)
{
    return tile.adjusted(0, 0, 0, -kNameHeight);
}
// For a tile 157 wide that starts at x 5 the cover ends at 161 and the button takes 130 to 159,
// two pixels short of the edge. Painting, tool tip and taps all use this one rectangle.
QRect playButtonOf(const QRect& tile)
{
    const QRect cover = coverOf(tile);
    return QRect(cover.right() - 1 - kPlaySize, cover.bottom() - 1 - kPlaySize, kPlaySize, kPlaySize);
}

// A grid of tiles: rows of one tile size that follows the width, laid out left to right.
class TileGridView : public RecordListView
{
public:
    explicit TileGridView(QWidget* parent) : RecordListView(parent)
    {
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setSpacing(0);
    }
    QSize cellSize() const { return m_tileSize + QSize(kGap, kGap); }
    // The height that shows every tile, for a grid that does not scroll by itself.
    int fullHeight() const
    {
        const int count = model() ? model()->rowCount() : 0;
        // Rounds up, so a last row that is only partly filled still counts: 7 tiles in 3 columns
        // give 9 / 3 = 3 rows. The extra gap closes the grid at the bottom, since a cell has its
        // gap only at the left and top. Without tiles just that gap remains.
        const int rows = (count + m_columns - 1) / m_columns;
        return rows * cellSize().height() + kGap;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The columns follow the width the user sees; the view lays a wrapping row out in that
        // width less the room of a scroll bar that may show.
        const int width = viewport()->width();
        const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded
                            ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar())
                            : 0;
        m_columns = SongListPage::columnsFor(width);
        // The smaller of the two widths avoids taking the bar off twice. With 400 pixels and a bar
        // of 12 it is 388 while the bar is hidden, and again 388 once the bar has narrowed the
        // viewport, so with the same columns the tiles don't change size when it appears.
        const QSize size =
            SongListPage::tileSizeFor(m_columns, std::min(width, maximumViewportSize().width() - bar));
        if (size != m_tileSize) {
            m_tileSize = size;
            // The view keeps one size for every tile; it is asked again at the next layout.
            setUniformItemSizes(false);
            setUniformItemSizes(true);
            scheduleDelayedItemsLayout();
        }
        // Called after the new tile size is in place, so a layout made by the base class already
        // works with it.
        RecordListView::resizeEvent(event);
        // A grid that does not scroll by itself follows its new columns at once.
        if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            setFixedHeight(fullHeight());
    }

private:
    int m_columns = 1;
    // A valid size before the first resize event, so that sizeHint() and fullHeight() have
    // something to work with right after construction.
    QSize m_tileSize = SongListPage::tileSizeFor(1, SongListPage::kTileWidth);
};

// One list's tile: its cover (or its name in bold white on the theme colour), the play button
// on the cover and the name under it.
class TileDelegate : public RecordRowDelegate
{
public:
    TileDelegate(TileGridView* grid, SongListTileCovers* covers)
        : RecordRowDelegate(0, grid), m_grid(grid), m_covers(covers),
          m_play(AppIcons::icon(kPlayGlyph, kPlaySize, Qt::white).pixmap(kPlaySize, kPlaySize))
    {
    }

    // The size comes from the grid and not from the record, so all tiles are equal, as the uniform
    // item sizes of the view require.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return m_grid->cellSize();
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Correct only while the grid shows a RecordListModel of song lists directly, as
        // makeGrid() sets it up.
        const auto* model = static_cast<const RecordListModel<SongList>*>(index.model());
        const SongList* list = model->recordAt(index);
        if (!list)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect tile = tileOf(option.rect);
        const QRect cover = coverOf(tile);
        QPainterPath rounded;
        rounded.addRoundedRect(cover, 4, 4);
        // The theme colour goes down first in any case: it is the background for the name while no
        // picture is there and fills the rounded shape under one.
        painter->fillPath(rounded, themePrimaryColor());
        // A list without an image id never reaches the store, so nothing is fetched for it. While
        // a picture is on its way the result is null and the name is painted; its arrival triggers
        // the next paint.
        const QPixmap* picture = list->imageId >= 1 ? m_covers->cover(songListCoverUrl(*list)) : nullptr;
        if (picture) {
            painter->setClipPath(rounded);
            // The picture is enlarged until it fills the cover and the overhang is cut evenly. For
            // a cover of 157 by 174, a picture of 200 by 100 becomes 348 by 174, and 95 pixels are
            // lost on the left. The clip path cuts them off and rounds the corners.
            const QPixmap scaled =
                picture->scaled(cover.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            painter->drawPixmap(cover.topLeft() - QPoint((scaled.width() - cover.width()) / 2,
                                                         (scaled.height() - cover.height()) / 2),
                                scaled);
            // Lifted again, as the name below lies outside the cover and would be clipped away.
            painter->setClipping(false);
        } else {
            QFont bold = TextStyles::font(22, true);
            // The 8 pixels taken off the width are the margins of 4 on either side in the
            // rectangle below.
            bold.setPixelSize(FittedLabel::fittingPixelSize(bold, list->name, cover.width() - 8));
            painter->setFont(bold);
            painter->setPen(Qt::white);
            painter->drawText(cover.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine, list->name);
        }
        // The shade covers the cover alone and comes before the play button, which therefore keeps
        // its full brightness.
        if (m_grid->pressedRow() == index.row())
            painter->fillPath(rounded, QColor(0, 0, 0, 40));
        painter->drawPixmap(playButtonOf(tile).topLeft(), m_play);
        QFont nameFont = TextStyles::font(14);
        nameFont.setPixelSize(FittedLabel::fittingPixelSize(nameFont, list->name, tile.width()));
        painter->setFont(nameFont);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(QRect(tile.left(), cover.bottom() + 1, tile.width(), kNameHeight),
                          Qt::AlignCenter | Qt::TextSingleLine, list->name);
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() == QEvent::ToolTip && playButtonOf(tileOf(option.rect)).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("播放歌单"), view);
            return true;
        }
        return RecordRowDelegate::helpEvent(event, view, option, index);
    }

private:
    TileGridView* m_grid;
    SongListTileCovers* m_covers;
    QPixmap m_play;
};

bool sameList(const SongList& a, const SongList& b)
{
    return a.id == b.id;
}
// Decides whether a tile that stays in place needs its record replaced. The login name and the
// favourite flag are not painted, but the record is handed on when a tile is tapped. A field that
// painting or tapping starts to depend on belongs in this comparison too.
bool sameTile(const SongList& a, const SongList& b)
{
    return a.id == b.id && a.name == b.name && a.imageId == b.imageId && a.loginName == b.loginName &&
           a.isFavorite == b.isFavorite;
}
} // namespace

// At least one column, even if the width is less than a single tile, since the callers divide by
// the result.
int SongListPage::columnsFor(int width)
{
    return std::max(1, width / kTileWidth);
}

// With 2 columns in 330 pixels, three gaps and the spare pixel leave 314, so a tile is 157 wide
// and 157 * 5 / 4 = 196 high. Two cells of 162 take 324 and the right gap 5, together 329, one
// less than the width. A tile is never narrower than 20, whatever the width.
QSize SongListPage::tileSizeFor(int columns, int layoutWidth)
{
    columns = std::max(1, columns);
    // One pixel to spare: the view wraps a row that would end exactly at its edge.
    const int tileWidth = std::max(20, (layoutWidth - kGap * (columns + 1) - 1) / columns);
    return QSize(tileWidth, tileWidth * 5 / 4);
}

// Builds the tab bar, one page per tab, the floating button and the player bar. The controller
// must not be null, as its signal is connected and its tab read here.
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
    // Without a way back there is no button, and the tabs take its room.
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
    // Has to exist before the first makeGrid(), which hands the pointer to each tile delegate.
    m_covers = new SongListTileCovers(this);
    // Pages are added in the order of the tab numbers, so a tab's index can be used directly as
    // the index of its page.
    for (int tab = 0; tab < 4; ++tab) {
        auto* page = new QWidget(m_pages);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        if (tab == SongListController::searchTab) {
            m_search = new QLineEdit(page);
            m_search->setObjectName(QStringLiteral("songListSearch"));
            m_search->setPlaceholderText(QStringLiteral("搜索歌单名或发布者"));
            connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
                if (m_controller)
                    m_controller->onSongListSearchChanged(text);
            });
            auto* searchBox = new QHBoxLayout;
            searchBox->setContentsMargins(4, 4, 4, 4);
            searchBox->addWidget(m_search);
            column->addLayout(searchBox);
        }
        if (tab != SongListController::mineTab) {
            column->addWidget(makeGrid(tab, page), 1);
        } else {
            // My lists and the followed ones scroll as one column; the grids take their full height.
            auto* scroll = new QScrollArea(page);
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* content = new QWidget(scroll);
            auto* mine = new QVBoxLayout(content);
            mine->setContentsMargins(0, 0, 0, 0);
            mine->setSpacing(0);
            mine->addWidget(makeGrid(SongListController::mineTab, content));
            m_followedHeading = new QLabel(QStringLiteral("关注的歌单"), content);
            m_followedHeading->setObjectName(QStringLiteral("followedSongListsHeading"));
            QFont bold = m_followedHeading->font();
            bold.setBold(true);
            m_followedHeading->setFont(bold);
            m_followedHeading->setContentsMargins(10, 20, 10, 20);
            mine->addWidget(m_followedHeading);
            mine->addWidget(makeGrid(kFollowedGrid, content));
            mine->addStretch(1);
            scroll->setWidget(content);
            column->addWidget(scroll, 1);
        }
        m_pages->addWidget(page);
    }
    // The four tabs' grids and the followed one, which has its own slot in the arrays. The loop
    // comes after the pages because each slot is filled by makeGrid().
    for (int grid = 0; grid < 5; ++grid) {
        // A picture that arrives shows on every tile of its list.
        m_covers->addViewer(m_grids[grid]->viewport());
    }
    for (int tab : {SongListController::allTab, SongListController::sharedTab}) {
        QScrollBar* bar = m_grids[tab]->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this, bar, tab](int value) {
            // More lists are asked for when the bar reaches its end. The test for a value above 0
            // keeps a grid that has nothing to scroll, where 0 is also the maximum, from asking.
            if (m_controller && value > 0 && value == bar->maximum())
                m_controller->reachedEnd(tab);
        });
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
        // Logging in may take any time, so the page and its controller are checked after it. The
        // guard is a parameter and not a capture, because the lambda object is gone while the
        // coroutine still waits.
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
    // The button is in no layout: resizeEvent() places it over the page and the tab handler shows
    // it on the user's own tab alone.
    m_add = add;

    m_busy = new QLabel(QStringLiteral("正在加载..."), this);
    m_busy->setObjectName(QStringLiteral("songListBusy"));
    m_busy->setStyleSheet(QStringLiteral("background: rgba(0,0,0,90); color: white; padding: 12px;"));
    m_busy->hide();

    if (auto* player = Registry::find<PlayController>())
        layout->addWidget(new PlayerControlBar(
            player, [this]() { playFirstListOfShownTab(); }, this));

    // Connected only now, because a tab bar already reports a new current tab when its first tab
    // is added, and the handler needs the pages and the button.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        m_add->setVisible(index == SongListController::mineTab);
        // A switch the controller made itself (the player's "我的歌单") has run its load already.
        if (m_controller && index != m_controller->tabIndex())
            m_controller->selectTab(index);
    });
    connect(controller, &SongListController::changed, this, &SongListPage::rebuild);
    // The tab bar is silent if the index does not change, so the page and the button are set here
    // as well and not left to the handler. The index equals the controller's own, so no load is
    // started.
    m_tabs->setCurrentIndex(controller->tabIndex());
    m_pages->setCurrentIndex(controller->tabIndex());
    m_add->setVisible(controller->tabIndex() == SongListController::mineTab);
    rebuild();
}

void SongListPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // On a page of 800 by 600 the button of 48 goes to (732, 472), 20 from the right edge and 80
    // from the bottom. It is raised because it overlaps the pages.
    m_add->move(width() - m_add->width() - 20, height() - m_add->height() - 80);
    m_add->raise();
    // The label gets its final size first; centring it by an old size would leave it off the
    // middle.
    m_busy->adjustSize();
    m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);
}

// Brings the tabs, the busy label and all five grids to the controller's state, hidden pages
// included, so a switch of tabs shows current tiles at once. Setting the tab runs the tab handler,
// which finds the index equal to the controller's and loads nothing.
void SongListPage::rebuild()
{
    if (!m_controller)
        return;
    if (m_tabs->currentIndex() != m_controller->tabIndex())
        m_tabs->setCurrentIndex(m_controller->tabIndex());
    m_busy->setVisible(m_controller->busy());
    m_busy->raise();
    for (int grid = 0; grid < 5; ++grid) {
        const bool followed = grid == kFollowedGrid;
        // The grid's number is also its tab's number, except for the followed grid: that one asks
        // for the user's own tab with the followed flag set.
        syncRecords(*m_lists[grid],
                    listsOf(*m_controller, followed ? SongListController::mineTab : grid, followed), sameList,
                    sameTile);
    }
    m_followedHeading->setVisible(!m_controller->followedLists().isEmpty());
    // The number of tiles may have changed without any change of width, in which case no resize
    // event would correct the heights of the two grids.
    fitMineHeights();
}

void SongListPage::fitMineHeights()
{
    for (int grid : {int(SongListController::mineTab), kFollowedGrid}) {
        // The array holds the base type, but makeGrid() puts nothing except TileGridView into it.
        auto* view = static_cast<TileGridView*>(m_grids[grid]);
        view->setFixedHeight(view->fullHeight());
    }
}

// Makes one grid with its model and delegate and enters both in the arrays under the grid's
// number, which the tap handlers use to find them again. Each number is to be used once, as a
// second call would replace the first entry.
RecordListView* SongListPage::makeGrid(int grid, QWidget* parent)
{
    auto* view = new TileGridView(parent);
    view->setObjectName(QStringLiteral("songListGrid"));
    view->setProperty("grid", grid);
    const bool scrolls = grid != SongListController::mineTab && grid != kFollowedGrid;
    // The policy is more than looks: TileGridView takes "always off" as the sign that it has to
    // set its own height, so that the surrounding scroll area can move both grids together.
    view->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    view->setItemDelegate(new TileDelegate(view, m_covers));
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    auto* model = new RecordListModel<SongList>([](const SongList& list) { return list.name; }, view);
    view->setModel(model);
    m_grids[grid] = view;
    m_lists[grid] = model;
    // Only the tiles of my own lists have a menu.
    if (grid != SongListController::mineTab)
        view->setLongPressMillis(0);
    connect(view, &RecordListView::rowTapped, this,
            [this, grid](int row, const QPoint& pos) { tileTapped(grid, row, pos); });
    connect(view, &RecordListView::rowMenuRequested, this,
            [this, grid](int row, const QPoint& globalPos) { tileMenuRequested(grid, row, globalPos); });
    return view;
}

// The player bar's action when it has to start something: the first list of the tab. On the user's
// own tab this means the own lists and not the followed ones, and an empty tab does nothing.
void SongListPage::playFirstListOfShownTab()
{
    if (!m_controller)
        return;
    // The search tab plays my lists: its results are a passing look, not what the user keeps.
    const int tab = m_controller->tabIndex();
    const QList<SongList>& lists =
        listsOf(*m_controller, tab == SongListController::searchTab ? SongListController::mineTab : tab);
    if (!lists.isEmpty())
        m_controller->playSongList(lists.constFirst());
}

void SongListPage::tileTapped(int grid, int row, const QPoint& posInTile)
{
    if (!m_controller || row < 0 || row >= m_lists[grid]->rowCount())
        return;
    // Opening the list narrows the page and lays the tiles out anew: the handler keeps a copy.
    const SongList list = m_lists[grid]->record(row);
    // The rectangle is moved to the origin because the tap's position counts from the tile's cell,
    // not from the view. Its size is the real one, so the play button is where it was painted.
    const QRect tile = tileOf(QRect(QPoint(0, 0), m_grids[grid]->rowRect(row).size()));
    // Without a handler for opening a list, a tap anywhere on the tile plays it.
    if (playButtonOf(tile).contains(posInTile) || !m_openDetail) {
        m_controller->playSongList(list);
        return;
    }
    // Called through a copy, so the function stays whole even if the handler is replaced or the
    // page goes away while it runs.
    const auto open = m_openDetail;
    open(list);
}

void SongListPage::tileMenuRequested(int grid, int row, const QPoint& globalPos)
{
    // The signal is connected for each grid, so the number is tested here as well: only the user's
    // own lists can be deleted this way.
    if (grid != SongListController::mineTab || !m_controller || row < 0 || row >= m_lists[grid]->rowCount())
        return;
    // The entry may be chosen long after the menu opened. The list is copied and the controller
    // guarded, so a changed model or a destroyed controller in the meantime cannot make it act on
    // another tile's list.
    const SongList list = m_lists[grid]->record(row);
    QPointer<SongListController> controller = m_controller;
    showOneEntryMenuAt(this, globalPos, QStringLiteral("删除歌单"), [controller, list]() {
        if (controller)
            controller->deleteSongListFromMenu(list);
    });
}
