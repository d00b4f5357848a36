/*
 * Builds a three-page favourites panel and keeps it in step with its controller. The first page
 * lists favourites with their collection, filter, order and play controls; the other two list
 * feeds of entries. Taps and edits are handed to the controller, and its change signals lead back
 * to showFavorites, showFeeds or refreshTexts, which read its state again. The pages are built
 * before those signals are connected, because the slots use the widgets and models without testing
 * them. Labels telling what can be played come from a cache that is emptied with each new list.
 */
#include "app/library/ui/favorites_panel.h"

#include "app/core/theme_colors.h"
#include "app/library/favorites_panel_controller.h"
#include "app/viewer/ui/score_row.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/text_styles.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

// A feed entry: its title over one line of detail, the chosen entry highlighted.
struct FeedRow
{
    QString title;
    QString detail;
    bool highlighted = false;
};

namespace {
constexpr int kLongPressMs = 500;

// The detail line of a favourite without its collection: book, position and what can be played.
QString placeText(const Song& song, const ScoreAvailability& available)
{
    // Book "A", an addendum, number 12 and tag "b" give "A附录第12b首"; a missing book name simply
    // leaves the text starting at the next part.
    QString text = song.bookName.value_or(QString()) +
                   (song.isAddendum ? QStringLiteral("附录") : QString()) + QStringLiteral("第") +
                   QString::number(song.no) + song.multiTag + QStringLiteral("首");
    // Each label brings its own leading space, so an empty one leaves no gap behind.
    for (const QString& label : {available.song, available.accompaniment}) {
        if (!label.isEmpty())
            text += QLatin1Char(' ') + label;
    }
    return text;
}

// The trailing space belongs to the result: it separates the collection from the place text, both
// in the model's row text and where paintTwoLines measures the accent. Without a collection the
// result is empty and no accent is drawn.
QString collectionText(const Song& song)
{
    return song.collectionName && !song.collectionName->isEmpty() ? *song.collectionName + QLatin1Char(' ')
                                                                  : QString();
}

// Compares what the records say and not the pointers, so a favourite is recognised again in a list
// that was built anew. The collection is not compared: a favourite moved to another one still
// counts as the same. Both pointers are dereferenced untested and must not be null.
bool sameFavorite(const SongPtr& a, const SongPtr& b)
{
    return a->id == b->id && a->bookId == b->bookId && a->name == b->name && a->no == b->no &&
           a->multiTag == b->multiTag && a->isAddendum == b->isAddendum;
}

// A title over a smaller second line, as every row of this panel shows its entry; the accent
// (a favourite's collection) leads the second line in the theme colour.
void paintTwoLines(QPainter* painter, const QStyleOptionViewItem& option, const QRect& area,
                   const QString& title, const QString& accent, const QString& detail)
{
    const QFont titleFont = TextStyles::font(16);
    const QFont detailFont = TextStyles::font(12);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics detailMetrics(detailFont);
    // Centres the two lines with their 2 pixel gap as one block. In an area 60 high, with lines of
    // 22 and 16, the title starts (60 - 22 - 2 - 16) / 2 = 10 below the top and the detail 24
    // further down, at 34.
    int top = area.top() + (area.height() - titleMetrics.height() - 2 - detailMetrics.height()) / 2;
    painter->setFont(titleFont);
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->drawText(QRect(area.left(), top, area.width(), titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(title, Qt::ElideRight, area.width()));
    top += titleMetrics.height() + 2;
    painter->setFont(detailFont);
    int left = area.left();
    if (!accent.isEmpty()) {
        const QString shown = detailMetrics.elidedText(accent, Qt::ElideRight, area.width());
        painter->setPen(themePrimaryColor());
        painter->drawText(QRect(left, top, area.width(), detailMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, shown);
        // The detail starts where the accent as drawn ends, so the elided text is measured and not
        // the full one.
        left += detailMetrics.horizontalAdvance(shown);
    }
    // QRect::right() is the last pixel inside, hence the 1. An area from 8 with width 200 has
    // right() 207; after an accent 50 wide, left is 58 and 150 pixels remain. The lower bound
    // keeps the width from going negative when the accent has used up the area.
    const int width = std::max(0, area.right() + 1 - left);
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->drawText(QRect(left, top, width, detailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      detailMetrics.elidedText(detail, Qt::ElideRight, width));
}

// Paints from the bottom up: the pressed state, the translucent highlight and the dividing line.
// The highlight's alpha of 50 out of 255 lets the pressed state show through, and the callers draw
// their text afterwards so that it stays on top.
void paintRowGround(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                    bool highlighted)
{
    const QRect row = option.rect;
    RecordRowDelegate::paintPressed(painter, option, index);
    if (highlighted) {
        QColor color = themePrimaryColor();
        color.setAlpha(50);
        painter->fillRect(row, color);
    }
    // bottom() is the row's last pixel line, so the divider stays inside this row and the next
    // row's painting does not cover it.
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor(0x9E, 0x9E, 0x9E, 60));
}

// A favourite: title over collection, book, position and song labels; the delete button at its
// end; the chosen favourite highlighted.
class FavoriteRowDelegate : public RecordRowDelegate
{
public:
    FavoriteRowDelegate(FavoritesPanel* panel, FavoriteRowModel* model)
        : RecordRowDelegate(FavoritesPanel::kRowHeight, panel), m_panel(panel), m_model(model)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const SongPtr* record = m_model->recordAt(index);
        if (!record || !*record)
            return;
        const Song& song = **record;
        // The chosen song is asked for at each paint and not stored in the rows. That is why a
        // change of selection must repaint them, which the constructor arranges through touchAll.
        const SongPtr selected = m_panel->controller() ? m_panel->controller()->selectedSong() : SongPtr();
        painter->save();
        const QRect row = option.rect;
        paintRowGround(painter, option, index, selected && sameFavorite(selected, *record));
        // deleteRect answers in row coordinates, and the painter works in the viewport's, hence
        // the shift. The tooltip and tapFavorite use the same function, so the drawn button and
        // the area that reacts stay together.
        const QRect remove = FavoritesPanel::deleteRect(row.width()).translated(row.topLeft());
        // Leaves 8 pixels before the text and 6 between it and the button. In a row 300 wide
        // starting at 0 the button begins at 264, so the text is 264 - 6 - 8 = 250 wide and ends
        // at 257.
        const QRect text(row.left() + 8, row.top(), remove.left() - 6 - row.left() - 8, row.height());
        paintTwoLines(painter, option, text, song.name, collectionText(song),
                      placeText(song, m_panel->availability(*record)));
        // Insetting the 32 pixel button by 6 on each side leaves 20, the size the icon is asked
        // for.
        AppIcons::icon(IconGlyphs::kDelete, 20, QColor(0x61, 0x61, 0x61))
            .paint(painter, remove.adjusted(6, 6, -6, -6));
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        const SongPtr* record = m_model->recordAt(index);
        // The event's position and option.rect are both in viewport coordinates, so the button's
        // rectangle is moved to the row before the test. Elsewhere in the row the base class
        // decides about the tooltip.
        if (event->type() == QEvent::ToolTip && record && *record &&
            FavoritesPanel::deleteRect(option.rect.width())
                .translated(option.rect.topLeft())
                .contains(event->pos())) {
            QToolTip::showText(event->globalPos(), QStringLiteral("删除 ") + (*record)->name, view);
            return true;
        }
        return RecordRowDelegate::helpEvent(event, view, option, index);
    }

private:
    FavoritesPanel* m_panel;
    FavoriteRowModel* m_model;
};

// Paints a feed entry. There is no delete button, so the text runs the full width less 8 pixels on
// either side. The highlight comes from the record itself, where showFeeds puts it, and not from
// the controller as for favourites.
class FeedRowDelegate : public RecordRowDelegate
{
public:
    FeedRowDelegate(RecordListModel<FeedRow>* model, QObject* parent)
        : RecordRowDelegate(FavoritesPanel::kRowHeight, parent), m_model(model)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const FeedRow* record = m_model->recordAt(index);
        if (!record)
            return;
        painter->save();
        const QRect row = option.rect;
        paintRowGround(painter, option, index, record->highlighted);
        paintTwoLines(painter, option, row.adjusted(8, 0, -8, 0), record->title, QString(), record->detail);
        painter->restore();
    }

private:
    RecordListModel<FeedRow>* m_model;
};

// Makes the list widget that both feeds use and leaves the tap handling to the caller. The
// delegate reads its records from the model passed here and is asked with indexes of the view's
// model, so the two must be the same model.
RecordListView* feedView(RecordListModel<FeedRow>* model, QWidget* parent)
{
    auto* view = new RecordListView(parent);
    view->setLongPressMillis(0);
    view->viewport()->setCursor(Qt::PointingHandCursor);
    view->setItemDelegate(new FeedRowDelegate(model, view));
    view->setModel(model);
    return view;
}

// A glyph of 0 means that there is no icon and the text is shown instead; with a glyph the text is
// ignored.
QToolButton* toolButton(const QString& tooltip, int glyph, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setFixedSize(32, 32);
    if (glyph)
        button->setIcon(AppIcons::icon(glyph, 20, QColor(0x61, 0x61, 0x61)));
    else
        button->setText(text);
    return button;
}
} // namespace

// The controller may be null: the panel then has no tab buttons and its lists stay empty, which is
// why the handlers test it before use. The callback given to m_available can refer to audioSettled
// before the model exists, since that method tests for it.
FavoritesPanel::FavoritesPanel(FavoritesPanelController* controller, std::function<void()> onClose,
                               std::function<void(const SongPtr&)> showScore, QWidget* parent)
    : QWidget(parent), m_controller(controller),
      m_available(this, [this](qint64 musicId) { audioSettled(musicId); })
{
    setObjectName(QStringLiteral("FavoritesPanel"));
    if (m_controller)
        m_controller->setShowScore(std::move(showScore));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new PanelTitleBar(QStringLiteral("歌谱收藏"), std::move(onClose), this);
    bar->followTheme(m_controller);
    column->addWidget(bar);

    auto* tabs = new QHBoxLayout();
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    m_pages = new QStackedWidget(this);
    const QStringList titles = m_controller ? m_controller->tabs() : QStringList();
    for (int i = 0; i < titles.size(); ++i) {
        auto* tab = new QPushButton(titles.at(i), this);
        tab->setObjectName(QStringLiteral("favoriteTab%1").arg(i));
        tab->setFlat(true);
        tab->setCheckable(true);
        tab->setFont(TextStyles::font(14));
        tab->setFixedHeight(36);
        // The click just reports the choice. The page and the button states follow in refreshTexts
        // once the controller announces the new tab.
        connect(tab, &QPushButton::clicked, this, [this, i]() {
            if (m_controller)
                m_controller->selectTab(i);
        });
        tabs->addWidget(tab);
        m_tabButtons << tab;
    }
    column->addLayout(tabs);
    // The order of these pages must match the controller's tab titles, because refreshTexts uses
    // the selected tab's number both as page index and as button index: 0 favourites, 1
    // recommended, 2 hottest.
    m_pages->addWidget(buildMineTab());
    m_pages->addWidget(buildFeedTab(true));
    m_pages->addWidget(buildFeedTab(false));
    column->addWidget(m_pages, 1);
    busySpinner(m_controller, this);

    if (m_controller) {
        using C = FavoritesPanelController;
        connect(m_controller, &C::shownSongsChanged, this, &FavoritesPanel::showFavorites);
        // A new choice alters the highlight and not the list, so the rows are touched instead of
        // being built again.
        connect(m_controller, &C::selectedSongChanged, m_model, &FavoriteRowModel::touchAll);
        connect(m_controller, &C::feedsChanged, this, &FavoritesPanel::showFeeds);
        connect(m_controller, &C::playButtonTextChanged, this, &FavoritesPanel::refreshTexts);
        connect(m_controller, &C::favoriteButtonTextChanged, this, &FavoritesPanel::refreshTexts);
        connect(m_controller, &C::collectionsChanged, this, &FavoritesPanel::refreshTexts);
        connect(m_controller, &C::favoriteOrderChanged, this, &FavoritesPanel::refreshTexts);
        connect(m_controller, &C::selectedTabChanged, this, &FavoritesPanel::refreshTexts);
    }
    // State the controller already had when the signals were connected is not announced again, so
    // the first fill is done by hand. showFavorites also runs refreshTexts, which sets the tab and
    // the button texts.
    showFavorites();
    showFeeds();
}

// Creates the first page along with the selector, model, order group and buttons that refreshTexts
// and showFavorites later use untested, so it has to run before either of them.
QWidget* FavoritesPanel::buildMineTab()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(4);
    auto* tools = new QHBoxLayout();
    m_selector = new QToolButton(page);
    m_selector->setObjectName(QStringLiteral("collectionSelector"));
    m_selector->setMinimumWidth(100);
    m_selector->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A tool button puts its icon before the text in reading direction; reversing the direction
    // moves the arrow to the right of the collection's name.
    m_selector->setLayoutDirection(Qt::RightToLeft);
    m_selector->setIcon(AppIcons::icon(IconGlyphs::kDropDown, 16, QColor(0x42, 0x42, 0x42)));
    m_selector->setFont(TextStyles::font(14));
    m_selector->setAutoRaise(true);
    // The handler is a coroutine that pauses while the menu is open. Panel, menu and controller
    // may each be gone when it resumes, so what it needs afterwards is held in guarded pointers or
    // tested again.
    connect(m_selector, &QToolButton::clicked, this, [this]() -> QCoro::Task<> {
        QPointer<FavoritesPanel> self(this);
        if (!m_controller)
            co_return;
        // On the heap: the panel may go while the menu is open, and takes its child with it.
        QPointer<QMenu> menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("collectionMenu"));
        // Finger-sized entries, as the app's other choice menus have.
        menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 24px; }"));
        const auto collections = m_controller->collections();
        for (int i = 0; i < collections.size(); ++i) {
            QAction* action = menu->addAction(collections.at(i).name);
            // The entry carries its position, so the choice does not depend on the name and two
            // collections with equal names stay distinct.
            action->setData(i);
        }
        QAction* chosen = co_await showMenuBelow(m_selector, menu);
        // The position is read before the menu is released, as the menu owns its actions. Closing
        // the menu without a choice gives -1, which the test below turns away.
        const int position = chosen ? chosen->data().toInt() : -1;
        if (menu)
            menu->deleteLater();
        // self lives in the coroutine's own frame and has to be tested first: m_controller is a
        // member of the panel and must not be read once the panel is gone.
        if (self && position >= 0 && m_controller)
            m_controller->chooseCollection(position);
    });
    tools->addWidget(m_selector);
    tools->addStretch(1);
    auto* add = toolButton(QStringLiteral("添加分类"), 0, QStringLiteral("+"), page);
    auto* rename = toolButton(QStringLiteral("查看修改分类"), 0, QStringLiteral("✎"), page);
    auto* remove = toolButton(QStringLiteral("删除分类"), IconGlyphs::kDelete, QString(), page);
    auto* refresh = toolButton(QStringLiteral("刷新"), IconGlyphs::kRefresh, QString(), page);
    refresh->setObjectName(QStringLiteral("refreshFavorites"));
    connect(add, &QToolButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->addCollectionTap();
    });
    connect(rename, &QToolButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->renameCollectionTap();
    });
    connect(remove, &QToolButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->deleteCollectionTap();
    });
    connect(refresh, &QToolButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->refreshTap();
    });
    for (QToolButton* button : {add, rename, remove, refresh})
        tools->addWidget(button);
    column->addLayout(tools);

    m_filter = new QLineEdit(page);
    m_filter->setPlaceholderText(QStringLiteral("可输入关键字通过歌名过滤"));
    m_filter->setFont(TextStyles::font(14));
    // textEdited reports typing by the user and not text set by code, so a call to setText would
    // not run the filter.
    connect(m_filter, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_controller)
            m_controller->editFilter(text);
    });
    column->addWidget(m_filter);

    // A row not painted yet has not looked at the disk and tells what its record knows.
    m_model = new FavoriteRowModel(
        [this](const SongPtr& song) {
            return song->name + QLatin1Char('\n') + collectionText(*song) +
                   placeText(*song, m_available.value(song, recordAvailability(*song)));
        },
        this);
    m_rows = new RecordListView(page);
    m_rows->setObjectName(QStringLiteral("favoriteRows"));
    m_rows->setLongPressMillis(kLongPressMs);
    m_rows->viewport()->setCursor(Qt::PointingHandCursor);
    m_rows->setItemDelegate(new FavoriteRowDelegate(this, m_model));
    m_rows->setModel(m_model);
    connect(m_rows, &RecordListView::rowTapped, this, &FavoritesPanel::tapFavorite);
    connect(m_rows, &RecordListView::rowMenuRequested, this, [this](int row, const QPoint& globalPos) {
        if (row >= 0 && row < m_model->rowCount())
            showRowMenu(m_model->record(row), globalPos);
    });
    column->addWidget(m_rows, 1);

    auto* orders = new QHBoxLayout();
    m_order = new QButtonGroup(page);
    const QStringList names{QStringLiteral("歌本顺序"), QStringLiteral("时间升序"),
                            QStringLiteral("时间降序")};
    // The position in this list becomes the button's id, which is also the order's number in the
    // controller: 0 by book, 1 oldest first, 2 newest first. Rearranging the names would change
    // what a tap selects.
    for (int i = 0; i < names.size(); ++i) {
        auto* option = new QRadioButton(names.at(i), page);
        option->setFont(TextStyles::font(13));
        m_order->addButton(option, i);
        orders->addWidget(option);
    }
    // idClicked follows a click and not setChecked, so when refreshTexts marks the current order
    // nothing is sent back to the controller.
    connect(m_order, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_controller)
            m_controller->setFavoriteOrder(id);
    });
    column->addLayout(orders);

    auto* buttons = new QHBoxLayout();
    m_play = new QPushButton(page);
    m_play->setObjectName(QStringLiteral("playFavorites"));
    m_favorite = new QPushButton(page);
    m_favorite->setObjectName(QStringLiteral("toggleFavorite"));
    for (QPushButton* button : {m_play, m_favorite}) {
        button->setFont(TextStyles::font(14));
        button->setMinimumHeight(36);
        buttons->addWidget(button, 1);
    }
    connect(m_play, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->playTap(this);
    });
    // Works on the controller's current song, which is a separate value from the favourite
    // highlighted in the list. Without a current song the button does nothing.
    connect(m_favorite, &QPushButton::clicked, this, [this]() {
        if (m_controller && m_controller->currentSong())
            m_controller->toggleFavoriteInPanel(m_controller->currentSong());
    });
    column->addLayout(buttons);
    return page;
}

// Builds either feed page. The flag decides which controller method a tap reaches, which model
// member is set and whether there is a refresh button. Both variants must have run before
// showFeeds, which fills the two models untested.
QWidget* FavoritesPanel::buildFeedTab(bool recommended)
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 4, 8, 8);
    auto* model = new RecordListModel<FeedRow>(
        [](const FeedRow& row) { return row.title + QLatin1Char('\n') + row.detail; }, this);
    RecordListView* rows = feedView(model, page);
    column->addWidget(rows, 1);
    // The row number can be passed on as the entry's index because showFeeds adds the entries in
    // the controller's order, one row for each.
    connect(rows, &RecordListView::rowTapped, this, [this, recommended](int row, const QPoint&) {
        if (!m_controller)
            return;
        if (recommended)
            m_controller->tapRecommended(row);
        else
            m_controller->tapHottest(row);
    });
    if (recommended) {
        m_recommendedModel = model;
        auto* refresh = new QPushButton(QStringLiteral("刷新"), page);
        refresh->setFont(TextStyles::font(14));
        refresh->setMinimumHeight(36);
        connect(refresh, &QPushButton::clicked, this, [this]() {
            if (m_controller)
                m_controller->refreshRecommended();
        });
        column->addWidget(refresh);
    } else {
        m_hottestModel = model;
    }
    return page;
}

// Serves several signals at once by reading all of the panel's texts and states again, so a slot
// need not know what changed. Without a controller the widgets keep what they show.
void FavoritesPanel::refreshTexts()
{
    if (!m_controller)
        return;
    m_selector->setText(m_controller->selectorText());
    m_play->setText(m_controller->playButtonText());
    m_favorite->setText(m_controller->favoriteButtonText());
    // button() returns null for a number that no option has, and the marked option then stays as
    // it is.
    if (QAbstractButton* option = m_order->button(m_controller->favoriteOrder()))
        option->setChecked(true);
    const int tab = m_controller->selectedTab();
    m_pages->setCurrentIndex(tab);
    for (int i = 0; i < m_tabButtons.size(); ++i) {
        m_tabButtons.at(i)->setChecked(i == tab);
        // A single arg() fills both places of %1, so text and underline share the theme colour,
        // which is read afresh at each call. The tabs not chosen are given a sheet as well,
        // replacing the one they had while chosen.
        m_tabButtons.at(i)->setStyleSheet(
            i == tab
                ? QStringLiteral("color: %1; border-bottom: 2px solid %1;").arg(themePrimaryColor().name())
                : QString());
    }
}

// Judges by the record alone and does not touch the disk. A stored path wins over an online id,
// and song and accompaniment are decided separately. With a song path, no accompaniment path, and
// bId 7 the result is "离线歌曲" and "在线伴奏"; with neither a path nor an id of at least 1 the label is
// empty and placeText leaves it out.
ScoreAvailability FavoritesPanel::recordAvailability(const Song& song)
{
    const bool songOnDisk = song.songPath && !song.songPath->isEmpty();
    const bool accompanimentOnDisk = song.accompanimentPath && !song.accompanimentPath->isEmpty();
    return {songOnDisk      ? QStringLiteral("离线歌曲")
            : song.gId >= 1 ? QStringLiteral("在线歌曲")
                            : QString(),
            accompanimentOnDisk ? QStringLiteral("离线伴奏")
            : song.bId >= 1     ? QStringLiteral("在线伴奏")
                                : QString()};
}

// Called by the row delegate while painting, so rows that are not drawn cost no lookup here.
ScoreAvailability FavoritesPanel::availability(const SongPtr& song) const
{
    // Looked up as the row is painted, once for each list the controller hands over.
    return m_available.lookup(song);
}

void FavoritesPanel::audioSettled(qint64 musicId)
{
    // The model is tested because the cache that calls this is set up in the constructor before
    // the page is built. The loop runs on after a match, since several rows may concern the same
    // audio.
    for (int row = 0; m_model && row < m_model->rowCount(); ++row) {
        const SongPtr& song = m_model->record(row);
        if (song && ScoreAvailabilityCache::concerns(*song, musicId))
            m_model->touch(row);
    }
}

// The cache is cleared before the model is updated, so a row painted from the new list cannot take
// its labels from the old one. Without a controller the list is emptied.
void FavoritesPanel::showFavorites()
{
    // A new list may follow a download or a deletion: its painted rows look at the disk again.
    m_available.clear();
    refreshTexts();
    // Every filter run builds the list anew; rows that stay keep their places, so deleting or
    // adding one leaves the view where the user had it.
    m_model->updateRecords(m_controller ? m_controller->shownSongs() : QList<SongPtr>(), sameFavorite);
}

void FavoritesPanel::tapFavorite(int row, const QPoint& posInRow)
{
    if (!m_controller || row < 0 || row >= m_model->rowCount())
        return;
    // Copied first: the handlers filter the list again.
    const SongPtr song = m_model->record(row);
    // posInRow is relative to the row, as is deleteRect, so no shift is needed here. The width
    // comes from the row as the view lays it out, the same width the delegate paints with.
    if (deleteRect(m_rows->rowRect(row).width()).contains(posInRow))
        m_controller->deleteFavoriteTap(song);
    else
        m_controller->tapSong(song);
}

// The button's square in row coordinates, 4 pixels from the right edge and centred in the height.
// For a width of 300 it starts at 300 - 4 - 32 = 264 and covers 264 to 295. Painting, tooltip and
// taps depend on it, so a change here moves them together.
QRect FavoritesPanel::deleteRect(int rowWidth)
{
    return QRect(rowWidth - 4 - 32, (kRowHeight - 32) / 2, 32, 32);
}

// Builds the rows of both feeds again from the controller, whichever of them changed. The
// highlight goes by position in the feed, so one row at most is marked in each. Without a
// controller both lists end up empty.
void FavoritesPanel::showFeeds()
{
    QList<FeedRow> recommended;
    QList<FeedRow> hottest;
    if (m_controller) {
        const auto& recent = m_controller->recommended();
        for (int i = 0; i < recent.size(); ++i) {
            const RecommendedFavorite& entry = recent.at(i);
            recommended.append(FeedRow{entry.name,
                                       entry.referredTime + QStringLiteral("  ") + entry.referredBy,
                                       m_controller->selectedRecommended() == i});
        }
        const auto& hot = m_controller->hottest();
        for (int i = 0; i < hot.size(); ++i) {
            const HottestFavorite& entry = hot.at(i);
            hottest.append(FeedRow{entry.name, entry.bookName, m_controller->selectedHottest() == i});
        }
    }
    // The highlight is not compared, so an entry that is chosen or no longer chosen still counts
    // as the same row.
    const auto sameEntry = [](const FeedRow& a, const FeedRow& b) {
        return a.title == b.title && a.detail == b.detail;
    };
    m_recommendedModel->updateRecords(recommended, sameEntry);
    m_hottestModel->updateRecords(hottest, sameEntry);
}

void FavoritesPanel::showRowMenu(const SongPtr& song, const QPoint& globalPos)
{
    if (!m_controller)
        return;
    // The menu's handlers run after this method has returned. They hold the controller through a
    // guarded pointer and test it, and they capture the song by value instead of the reference
    // passed in. Naming the panel as context drops the connections when it is destroyed.
    QPointer<FavoritesPanelController> controller = m_controller;
    auto* menu = new QMenu(this);
    // popup() returns at once, so there is no later point here at which to delete the menu; it
    // goes when it is closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("开始播放")), &QAction::triggered, this,
            [this, controller, song]() {
                if (controller)
                    controller->playFavorites(this, song);
            });
    connect(menu->addAction(QStringLiteral("更改类别")), &QAction::triggered, this, [controller, song]() {
        if (controller)
            controller->changeFavoriteCollection(song);
    });
    menu->popup(globalPos);
}

// A plain child widget does not fill its own background, so without this whatever lies behind the
// panel would show between its controls.
void FavoritesPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
