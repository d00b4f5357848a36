/*
 * Builds a tabbed song panel that mirrors a SongsPanelController and passes the user's actions
 * back to it. The controller holds the lists, the selection and the flags; its changed signal runs
 * rebuild(), which copies them into one model and list view per tab. Rows are painted by a
 * delegate that asks the model for the record and for whether it is the selected one. A tap on a
 * row either likes the song or selects it and starts playFromTab(), a coroutine that looks up
 * missing scores, fills the play list and opens the player.
 */
#include "app/songs/ui/songs_panel.h"

#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/library/song_book_store.h"
#include "app/songs/play_controller.h"
#include "app/songs/ui/play_view.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/record_list_model.h"
#include "app/widgets/record_list_sync.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/text_styles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = 56;
// Painting, the tooltip and the tap test in rowTapped() each derive the like column from this
// width plus a right margin of 6, so a change to that margin has to be made in all of them.
constexpr int kLikeWidth = 56;

QString likeLabel(const Music& item)
{
    return item.isZan ? QStringLiteral("已赞") : QStringLiteral("点赞");
}

// One tab's songs, with the row tapped last on that tab.
class MusicRowsModel : public RecordListModel<MusicPtr>
{
public:
    // The tab is captured by value because the base class calls the text function long after this
    // constructor ends. A liked accompaniment "A" by "B" reads "A[伴奏]|B|已赞" on a catalogue tab and
    // "A[伴奏]|B" among the recordings.
    MusicRowsModel(SongsPanelController* controller, int tab, QObject* parent)
        : RecordListModel<MusicPtr>(
              [tab](const MusicPtr& item) {
                  QStringList parts{item->name + (item->type == Music::kTypeAccompaniment
                                                      ? QStringLiteral("[伴奏]")
                                                      : QString()),
                                    item->singer};
                  if (tab != SongsPanelController::record)
                      parts << likeLabel(*item);
                  return parts.join(QLatin1Char('|'));
              },
              parent),
          m_controller(controller), m_tab(tab)
    {
    }

    // Selection is not stored in the model: it is read from the controller at each query, so there
    // is no second copy to keep in step. A row without a record, or a controller already
    // destroyed, answers false.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == SongsPanel::kSelectedRole) {
            const MusicPtr* item = recordAt(index);
            return item && m_controller && m_controller->selectedItem(m_tab) == *item;
        }
        return RecordListModel<MusicPtr>::data(index, role);
    }

private:
    QPointer<SongsPanelController> m_controller;
    int m_tab;
};

// A song: its title with "[伴奏]", its singer and who referred it when, and, but for a
// recording, the like icon over the like count; the row tapped last is underlined in the
// theme colour.
class MusicRowDelegate : public RecordRowDelegate
{
public:
    MusicRowDelegate(bool withLike, QObject* parent)
        : RecordRowDelegate(kRowHeight, parent), m_withLike(withLike)
    {
        // Without the like column both pixmaps stay null; paint() tests the same flag before it
        // touches them.
        if (!m_withLike)
            return;
        m_unliked = likeIcon(QColor::fromRgb(TextStyles::kGrey));
        m_likedColour = themePrimaryColor();
        m_liked = likeIcon(m_likedColour);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cast is unchecked, so the view must sit directly on a MusicRowsModel; a proxy model
        // in between would make it invalid.
        const auto* model = static_cast<const MusicRowsModel*>(index.model());
        const MusicPtr* found = model->recordAt(index);
        if (!found)
            return;
        const Music& item = **found;
        painter->save();
        const QRect row = option.rect;
        RecordRowDelegate::paintPressed(painter, option, index);
        // The text area stops short of the like column. In a row 300 wide starting at 0, right()
        // is 299, so text runs from 10 to 237 with likes and from 10 to 293 without.
        const QRect inner = row.adjusted(10, 4, m_withLike ? -6 - kLikeWidth : -6, -4);
        const QFont titleFont = TextStyles::base.font(option.font);
        const QFont smallFont = TextStyles::grey12.font(option.font);
        const QString referred =
            item.referredBy.value_or(QString()) + QLatin1Char(' ') + item.referredTime.value_or(QString());
        // The joined string always holds the separating space, so a lone " " means that neither a
        // referrer nor a time is known. With no singer either, the second line is dropped.
        const bool second = !item.singer.isEmpty() || referred != QLatin1String(" ");
        const int titleHeight = QFontMetrics(titleFont).height();
        const int smallHeight = QFontMetrics(smallFont).height();
        // Centres the one or two lines as a block, with a gap of 2 between them. With an inner
        // height of 48, a title of 20 and small text of 16, the title starts (48 - 20 - 18) / 2 =
        // 5 below the inner top; alone it starts at 14.
        const int top = inner.top() + (inner.height() - titleHeight - (second ? smallHeight + 2 : 0)) / 2;
        const QString title =
            item.name + (item.type == Music::kTypeAccompaniment ? QStringLiteral("[伴奏]") : QString());
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(titleFont);
        painter->drawText(QRect(inner.left(), top, inner.width(), titleHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, inner.width()));
        if (second) {
            painter->setFont(smallFont);
            painter->setPen(QColor::fromRgb(TextStyles::kGrey));
            const QFontMetrics metrics(smallFont);
            const QString singer = item.singer.isEmpty() ? QString() : item.singer + QStringLiteral("  ");
            painter->drawText(QRect(inner.left(), top + titleHeight + 2, inner.width(), smallHeight),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(singer + referred.trimmed(), Qt::ElideRight, inner.width()));
        }
        if (m_withLike) {
            // The 16-high like icon, in the theme colour once liked, over the like count.
            const QRect like(row.right() - 6 - kLikeWidth, row.top() + 4, kLikeWidth, row.height() - 8);
            // The icon is centred across the column: (56 - 16) / 2 leaves 20 on either side.
            painter->drawPixmap(like.left() + (kLikeWidth - 16) / 2, like.top() + 6,
                                item.isZan ? likedIcon() : m_unliked);
            painter->setFont(smallFont);
            painter->setPen(QColor::fromRgb(TextStyles::kGrey));
            painter->drawText(QRect(like.left(), like.top() + 24, like.width(), smallHeight), Qt::AlignCenter,
                              item.zan);
        }
        // Drawn last so the line lies over the pressed background: two pixels for the selected
        // row, otherwise a one-pixel grey separator.
        if (index.data(SongsPanel::kSelectedRole).toBool())
            painter->fillRect(QRect(row.left(), row.bottom() - 1, row.width(), 2), themePrimaryColor());
        else
            painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor(0xE0, 0xE0, 0xE0));
        painter->restore();
    }

    // "点赞" names the like button under the pointer.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // Both sides are in the view's coordinates, hence the comparison with the row's right edge
        // and not with its width. The margin right of the column counts as part of the button.
        if (m_withLike && event->type() == QEvent::ToolTip &&
            event->pos().x() >= option.rect.right() - 6 - kLikeWidth) {
            QToolTip::showText(event->globalPos(), QStringLiteral("点赞"), view);
            return true;
        }
        return RecordRowDelegate::helpEvent(event, view, option, index);
    }

private:
    static QPixmap likeIcon(const QColor& ink)
    {
        return AppIcons::icon(IconGlyphs::kThumbUp, 16, ink).pixmap(16, 16);
    }

    // The liked icon is drawn again only when the theme colour has changed since.
    const QPixmap& likedIcon() const
    {
        const QColor theme = themePrimaryColor();
        if (theme != m_likedColour) {
            m_likedColour = theme;
            m_liked = likeIcon(theme);
        }
        return m_liked;
    }

    bool m_withLike;
    QPixmap m_unliked;
    // Mutable because likedIcon() refreshes the pair from within the const paint().
    mutable QColor m_likedColour;
    mutable QPixmap m_liked;
};
} // namespace

SongsPanel::SongsPanel(SongsPanelController* controller, std::function<void()> onClose,
                       std::function<void()> openSongLists, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SongsPanel"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new PanelTitleBar(QStringLiteral("歌曲"), onClose, this);
    bar->followTheme(controller);
    layout->addWidget(bar);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("songsTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 6px 4px; }"));
    for (const QString& title : SongsPanelController::tabTitles())
        m_tabs->addTab(title);
    layout->addWidget(m_tabs);

    m_pages = new QStackedWidget(this);
    // One number serves as tab bar index, page index and slot in m_lists and m_songs. The titles
    // must therefore come in the order of the controller's tab values, and the 5 must agree with
    // the array sizes in the header.
    for (int tab = 0; tab < 5; ++tab) {
        auto* model = new MusicRowsModel(controller, tab, this);
        auto* view = new RecordListView(m_pages);
        view->setObjectName(QStringLiteral("songsList"));
        view->setProperty("tab", tab);
        view->setItemDelegate(new MusicRowDelegate(tab != SongsPanelController::record, view));
        view->setModel(model);
        // Only a recording has a menu ("删除").
        if (tab != SongsPanelController::record)
            view->setLongPressMillis(0);
        connect(view, &RecordListView::rowTapped, this,
                [this, tab](int row, const QPoint& pos) { rowTapped(tab, row, pos); });
        connect(view, &RecordListView::rowMenuRequested, this,
                [this, tab](int row, const QPoint& globalPos) { rowMenuRequested(tab, row, globalPos); });
        m_lists[tab] = view;
        m_songs[tab] = model;
        m_pages->addWidget(view);
    }
    layout->addWidget(m_pages, 1);

    m_songLists = new QPushButton(QStringLiteral("进入歌单"), this);
    m_songLists->setObjectName(QStringLiteral("enterSongLists"));
    m_songLists->setFixedHeight(40);
    connect(m_songLists, &QPushButton::clicked, this, [openSongLists]() {
        if (openSongLists)
            openSongLists();
    });
    // The callback itself lives on only inside the click handler, so this property tells rebuild()
    // whether there is one to offer.
    m_songLists->setProperty("offered", bool(openSongLists));
    layout->addWidget(m_songLists);

    m_filterBar = new QWidget(this);
    m_filterBar->setObjectName(QStringLiteral("songsFilterBar"));
    // The id selector keeps the colour on the bar; a bare background rule would also be inherited
    // by the check box and the button.
    m_filterBar->setStyleSheet(QStringLiteral("#songsFilterBar { background: #FFF8DC; }"));
    m_filterBar->setAttribute(Qt::WA_StyledBackground);
    auto* filterRow = new QHBoxLayout(m_filterBar);
    m_onlyFollowed = new QCheckBox(QStringLiteral("只显示关注的歌本"), m_filterBar);
    m_onlyFollowed->setObjectName(QStringLiteral("onlyFollowedBooks"));
    // rebuild() sets the box from the controller, which also emits toggled. Comparing with the
    // controller's value ends that echo instead of sending the same setting back.
    connect(m_onlyFollowed, &QCheckBox::toggled, this, [this](bool on) {
        if (m_controller && on != m_controller->onlyFollowed())
            m_controller->setOnlyFollowed(on);
    });
    filterRow->addWidget(m_onlyFollowed, 1);
    auto* refresh = new QPushButton(QStringLiteral("刷新"), m_filterBar);
    refresh->setObjectName(QStringLiteral("refreshSongs"));
    connect(refresh, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->refreshCurrentTab();
    });
    filterRow->addWidget(refresh);
    layout->addWidget(m_filterBar);

    // Left out of the layout on purpose: it floats over the page, and rebuild() sizes and places
    // it.
    m_busy = new QLabel(QStringLiteral("正在加载..."), this);
    m_busy->setStyleSheet(QStringLiteral("background: rgba(0,0,0,90); color: white; padding: 12px;"));
    m_busy->hide();

    // Connected only after the tabs and pages exist. Adding the first tab already emits
    // currentChanged, which would otherwise reach m_pages while it is null.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        if (m_controller)
            m_controller->onTabChanged(index);
    });
    connect(controller, &SongsPanelController::changed, this, &SongsPanel::rebuild);
    // For a tab other than the first this emits currentChanged, which turns the page and calls
    // onTabChanged(). For index 0 nothing is emitted, and the stack already shows page 0.
    m_tabs->setCurrentIndex(controller->tabIndex());
    rebuild();
}

void SongsPanel::rebuild()
{
    if (!m_controller)
        return;
    const bool firstTab = m_controller->tabIndex() == SongsPanelController::current;
    m_songLists->setVisible(firstTab && m_songLists->property("offered").toBool());
    m_filterBar->setVisible(!firstTab);
    m_onlyFollowed->setChecked(m_controller->onlyFollowed());
    // All five lists are brought up to date, not just the visible one. Records are compared as
    // MusicPtr values, not by title or singer.
    for (int tab = 0; tab < 5; ++tab)
        syncRecords(*m_songs[tab], m_controller->listOf(tab), std::equal_to<MusicPtr>(),
                    std::equal_to<MusicPtr>());
    m_busy->setVisible(m_controller->busy());
    // The size must be settled before the move, since centring uses it: a label 120 wide in a
    // panel 300 wide goes to x = 90.
    m_busy->adjustSize();
    m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);
    m_busy->raise();
}

void SongsPanel::rowTapped(int tab, int row, const QPoint& posInRow)
{
    if (!m_controller || row < 0 || row >= m_songs[tab]->rowCount())
        return;
    // Marking the row and playing may change the tab's list: the handler keeps its own copies.
    const MusicPtr item = m_songs[tab]->record(row);
    // The position is relative to the row, so the test uses the row's width: at 300 wide, a tap at
    // x = 238 or beyond likes the song and leaves selection and playback alone.
    if (tab != SongsPanelController::record &&
        posInRow.x() >= m_lists[tab]->rowRect(row).width() - 6 - kLikeWidth) {
        SongsPanelController::likeMusic(item);
        return;
    }
    const QList<MusicPtr> tabList = m_controller->listOf(tab);
    m_controller->selectItem(tab, item);
    // The task is not awaited; it carries on by itself after this handler returns, which is why it
    // takes its arguments by value.
    playFromTab(this, item, tabList);
}

void SongsPanel::rowMenuRequested(int tab, int row, const QPoint& globalPos)
{
    if (tab != SongsPanelController::record || !m_controller || row < 0 || row >= m_songs[tab]->rowCount())
        return;
    // The menu entry keeps the record, not the row number, so a list that changes while the menu
    // is open cannot redirect the deletion to another song.
    const MusicPtr item = m_songs[tab]->record(row);
    QPointer<SongsPanelController> controller = m_controller;
    showOneEntryMenuAt(this, globalPos, QStringLiteral("删除"), [controller, item]() {
        if (controller)
            controller->deleteRecording(item);
    });
}

QCoro::Task<> SongsPanel::playFromTab(QWidget* context, MusicPtr item, QList<MusicPtr> tabList)
{
    // The widget may be destroyed during a lookup below, so the raw pointer is not used after this
    // line.
    QPointer<QWidget> contextRef(context);
    QList<MusicPtr> playList;
    const auto store = SongBookStore::current();
    // Lookups run one after another, which keeps the tab's order: if B of A, B, C has no score,
    // the play list is A, C. A found entry stays on the shared record and spares the next lookup;
    // a miss is tried again on the next tap.
    for (const MusicPtr& music : tabList) {
        if (!music->scoreEntry)
            music->scoreEntry = co_await store->scoreById(music->imageId);
        if (music->scoreEntry)
            playList << music;
    }
    auto* player = Registry::find<PlayController>();
    if (!player)
        co_return;
    // The list is replaced before playback starts, so the player does not begin the song with the
    // previous list still in place.
    player->playList()->replace(playList);
    player->playSong(item, PlaySource::cloud);
    openPlayerView(player, contextRef);
}
