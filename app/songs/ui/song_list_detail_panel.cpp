/*
 * Shows one song list and lets its owner edit it, while the state itself stays in a
 * SongListDetailController that the panel watches through a QPointer. Three controller signals
 * lead to rebuild(), rebuildCover() and rebuildFollow(), which copy that state into widgets made
 * in the constructor; the cover alone is replaced by a new widget. Clicks and taps go the other
 * way, as calls on the controller. The menus and the choice of a new cover are coroutines: the
 * panel or the controller can go away while they wait, so they look at their guards again before
 * going on.
 */
#include "app/songs/ui/song_list_detail_panel.h"

#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/core/toast_util.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/plugin_registrar.h"
#include "app/service/song_list_api.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_list_controller.h"
#include "app/songs/ui/cover_crop_view.h"
#include "app/songs/ui/player_control_bar.h"
#include "app/songs/ui/player_icons.h"
#include "app/songs/ui/song_list_editor.h"
#include "app/viewer/ui/cached_image_view.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/fitted_label.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/record_list_model.h"
#include "app/widgets/record_list_sync.h"
#include "app/widgets/record_list_view.h"
#include "app/widgets/text_styles.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// The side of the square cover in pixels. The header's fixed height of 140 is this plus its two
// margins of 10, so the three numbers have to change together.
constexpr int kCoverSize = 120;
constexpr int kMoreVert = 0xE5D4;
constexpr int kFollowed = 0xE87D;    // favorite
constexpr int kNotFollowed = 0xE87E; // favorite_border
constexpr int kPlay = 0xE037;
constexpr int kSelect = 0xE834;    // check_box
constexpr int kCoverEdit = 0xE3F4; // image

// The cover of a list without a picture, and the one shown while a picture loads.
QLabel* defaultCover(const QString& name, QWidget* parent)
{
    auto* cover = new QLabel(parent);
    cover->setFixedSize(kCoverSize, kCoverSize);
    cover->setAlignment(Qt::AlignCenter);
    cover->setTextFormat(Qt::PlainText);
    // The first two UTF-16 units of the name stand in for a picture: "Morning" gives "Mo". An
    // empty name leaves just the tinted square. The plain text format set above keeps a name that
    // looks like markup from being rendered as such.
    cover->setText(name.left(2));
    cover->setStyleSheet(QStringLiteral("QLabel { background: rgba(255,255,255,60); color: white; "
                                        "font-size: 36px; font-weight: bold; border-radius: 4px; }"));
    return cover;
}

// paint(), helpEvent() and songTapped() all reckon with these two sizes and with the row's margins
// of 5 on the left and 10 on the right. A change in one place moves the drawing away from the area
// that answers to the pointer.
constexpr int kRowHeight = 50;
constexpr int kLikeWidth = 40;

// The songs shown, with each row's tick and whether the player's song is this very item.
class SongRowsModel : public RecordListModel<MusicPtr>
{
public:
    explicit SongRowsModel(SongListDetailController* controller, QObject* parent)
        : RecordListModel<MusicPtr>(
              [](const MusicPtr& song) {
                  // The mark is joined on when the text is asked for, so the record keeps the bare
                  // name and other users of the song don't see the suffix.
                  return song->name +
                         (song->type == Music::kTypeAccompaniment ? QStringLiteral("[伴奏]") : QString());
              },
              parent),
          m_controller(controller)
    {
    }

    // Ticks and the playing mark are not stored in the rows: they are asked of the controller at
    // each call. A change there therefore needs a repaint of the row but no change of the record.
    // Once the controller is gone, every role falls through to the base class.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const MusicPtr* song = recordAt(index);
        if (!song || !m_controller)
            return RecordListModel<MusicPtr>::data(index, role);
        if (role == Qt::CheckStateRole) {
            // An invalid value, not Unchecked, means "no tick box at all"; paint() tests isValid()
            // to decide whether to draw the box and shift the text to the right.
            if (!m_controller->selectMode())
                return QVariant();
            return m_controller->isSelected(*song) ? Qt::Checked : Qt::Unchecked;
        }
        // Compares the list's own item with the one in the player, so the mark belongs to the item
        // that is played and not to whatever else carries the same name.
        if (role == SongListDetailPanel::kCurrentSongRole)
            return m_controller->currentSong() == *song;
        return RecordListModel<MusicPtr>::data(index, role);
    }

private:
    QPointer<SongListDetailController> m_controller;
};

// One song: the tick in the select mode, the name with "[伴奏]", the singer and who referred it
// when, the like button over the like count, and the line under the song the player plays.
class SongRowDelegate : public RecordRowDelegate
{
public:
    // The like icon is rendered once here, since paint() runs for each visible row and would
    // otherwise build the same pixmap again and again.
    explicit SongRowDelegate(QObject* parent)
        : RecordRowDelegate(kRowHeight, parent),
          m_like(AppIcons::icon(IconGlyphs::kThumbUp, 16, themePrimaryColor()).pixmap(16, 16))
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cast holds only while the view shows a SongRowsModel directly. With a proxy model in
        // between, index.model() would be the proxy and this pointer would be wrong.
        const auto* model = static_cast<const SongRowsModel*>(index.model());
        const MusicPtr* found = model->recordAt(index);
        if (!found)
            return;
        const Music& song = **found;
        painter->save();
        RecordRowDelegate::paintPressed(painter, option, index);
        // In a row 400 wide that starts at 0, this spans x 5 to 389. The texts then take 5 to 348,
        // or 41 to 348 with a tick box, and the like column starts at 350.
        const QRect row = option.rect.adjusted(5, 0, -10, 0);
        int left = row.left();
        const QVariant tick = index.data(Qt::CheckStateRole);
        if (tick.isValid()) {
            QStyleOptionButton box;
            const int indicator = option.widget->style()->pixelMetric(QStyle::PM_IndicatorWidth);
            // The box is centred by height and takes its size from the style, but the text always
            // moves by the fixed kTickWidth, because songTapped() uses that same width to
            // recognise a tap on the tick.
            box.rect = QRect(left, row.top() + (row.height() - indicator) / 2, indicator, indicator);
            box.state =
                QStyle::State_Enabled | (tick.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            option.widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
            left = row.left() + SongListDetailPanel::kTickWidth;
        }
        const QRect texts(left, row.top() + 4, row.right() - kLikeWidth - left, row.height() - 6);
        const QFont nameFont = TextStyles::size14.font(option.font);
        const QFont smallFont = TextStyles::size12.font(option.font);
        const QString name = index.data().toString();
        const QString referredBy = song.referredBy.value_or(QString());
        const QString referredTime = song.referredTime.value_or(QString());
        // The second line exists if at least one of its three parts does; without it the name is
        // centred alone in the row.
        const bool second = !song.singer.isEmpty() || !referredBy.isEmpty() || !referredTime.isEmpty();
        const int nameHeight = QFontMetrics(nameFont).height();
        const int smallHeight = QFontMetrics(smallFont).height();
        // Centres the one or two lines as a block. With a name 20 high and small text 16 high, the
        // 44 available leave (44 - 20 - 18) / 2 = 3, so the name starts 7 below the row's top and
        // the second line at 29. With the name alone the rest is 24, and it starts at 16.
        const int top = texts.top() + (texts.height() - nameHeight - (second ? smallHeight + 2 : 0)) / 2;
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(nameFont);
        painter->drawText(QRect(texts.left(), top, texts.width(), nameHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, texts.width()));
        if (second) {
            const QRect under(texts.left(), top + nameHeight + 2, texts.width(), smallHeight);
            painter->setFont(smallFont);
            const QFontMetrics metrics(smallFont);
            const QString singer = metrics.elidedText(song.singer, Qt::ElideRight, under.width());
            painter->drawText(under, Qt::AlignLeft | Qt::AlignVCenter, singer);
            // Measured on the elided singer, so that what follows starts 5 pixels after the text
            // really drawn. Without a singer there is no gap either, and the referrer starts at
            // the left edge.
            const int singerWidth = song.singer.isEmpty() ? 0 : metrics.horizontalAdvance(singer) + 5;
            painter->setPen(QColor::fromRgb(TextStyles::kGrey));
            const QRect referred = under.adjusted(singerWidth, 0, 0, 0);
            painter->drawText(referred, Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(referredBy + QLatin1Char(' ') + referredTime, Qt::ElideRight,
                                                 referred.width()));
        }
        const QRect likes(row.right() - kLikeWidth + 1, row.top() + 4, kLikeWidth, row.height() - 6);
        painter->drawPixmap(likes.left() + (kLikeWidth - 16) / 2, likes.top() + 4, m_like);
        painter->setFont(smallFont);
        painter->setPen(QColor::fromRgb(TextStyles::kGrey));
        painter->drawText(QRect(likes.left(), likes.top() + 22, likes.width(), likes.height() - 22),
                          Qt::AlignHCenter | Qt::AlignTop, song.zan);
        // Drawn on the row's last pixel line, after the texts, and inside the row's own rectangle
        // so that a repaint of this row alone is enough to add or remove it.
        if (index.data(SongListDetailPanel::kCurrentSongRole).toBool())
            painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), themePrimaryColor());
        painter->restore();
    }

    // "点赞" names the like button under the pointer.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // The area runs from the like column to the row's right edge, margin included, much as
        // songTapped() takes it, so the tip shows where a tap would like the song.
        if (event->type() == QEvent::ToolTip && event->pos().x() >= option.rect.right() - 10 - kLikeWidth) {
            QToolTip::showText(event->globalPos(), QStringLiteral("点赞"), view);
            return true;
        }
        return RecordRowDelegate::helpEvent(event, view, option, index);
    }

private:
    QPixmap m_like;
};
} // namespace

// Builds the widgets once and leaves their contents to the three rebuild methods. The controller
// must not be null here, because its signals are connected without a test; later it may be
// destroyed before the panel, which is why the handlers test m_controller each time.
SongListDetailPanel::SongListDetailPanel(SongListDetailController* controller, std::function<void()> back,
                                         QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SongListDetailPanel"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new PanelTitleBar(QStringLiteral("歌单"), std::move(back), this);
    bar->followTheme(controller);
    m_menu = PlayerIcons::makeButton(kMoreVert, QStringLiteral("更多"), 24, bar);
    m_menu->setObjectName(QStringLiteral("songListDetailMenu"));
    connect(m_menu, &QAbstractButton::clicked, this, &SongListDetailPanel::openOwnerMenu);
    bar->addBarWidget(m_menu);
    m_follow = PlayerIcons::makeButton(kNotFollowed, QStringLiteral("关注"), 20, bar);
    m_follow->setObjectName(QStringLiteral("followSongList"));
    connect(m_follow, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->toggleFollowSongList();
    });
    bar->addBarWidget(m_follow);
    layout->addWidget(bar);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("songListHeader"));
    header->setFixedHeight(140);
    header->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name confines the background to the header. A bare rule would be
    // inherited by the cover box and the labels inside it.
    header->setStyleSheet(
        QStringLiteral("#songListHeader { background: %1; }").arg(themePrimaryColor().name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(10, 10, 10, 10);
    headerRow->setSpacing(10);
    // The box has no layout: the cover and the button on top of it overlap, so rebuildCover()
    // places the button by hand.
    m_coverBox = new QWidget(header);
    m_coverBox->setFixedSize(kCoverSize, kCoverSize);
    headerRow->addWidget(m_coverBox, 0, Qt::AlignTop);
    m_coverButton = PlayerIcons::makeButton(kCoverEdit, QStringLiteral("封面"), 16, m_coverBox);
    m_coverButton->setObjectName(QStringLiteral("songListCoverButton"));
    m_coverButton->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(0,0,0,110); border-radius: 2px; }"));
    connect(m_coverButton, &QAbstractButton::clicked, this, &SongListDetailPanel::openCoverMenu);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = new FittedLabel(QString(), header);
    m_name->setObjectName(QStringLiteral("songListName"));
    QFont nameFont = TextStyles::font(20);
    nameFont.setBold(true);
    m_name->setBaseFont(nameFont);
    m_name->setFixedHeight(30);
    m_name->setStyleSheet(QStringLiteral("color: white;"));
    texts->addWidget(m_name);
    // The order in the braces is the order on the screen, below the name. Plain text matters here
    // because these labels show what users have typed, which must not be taken for markup.
    for (QLabel** label : {&m_singer, &m_privacy, &m_uploader, &m_description}) {
        *label = new QLabel(header);
        (*label)->setTextFormat(Qt::PlainText);
        texts->addWidget(*label);
    }
    TextStyles::white14.applyTo(m_singer);
    TextStyles::white12.applyTo(m_privacy);
    m_privacy->setObjectName(QStringLiteral("songListPrivacy"));
    TextStyle{12, qRgb(0xDD, 0xDD, 0xDD)}.applyTo(m_uploader);
    m_uploader->setObjectName(QStringLiteral("songListUploader"));
    TextStyle{12, qRgb(0xDD, 0xDD, 0xDD)}.applyTo(m_description);
    m_description->setWordWrap(true);
    // Two lines at most, so a long description cannot push the fixed header apart. The font is
    // measured after applyTo() has set it; measured earlier, the limit would belong to the default
    // font.
    m_description->setMaximumHeight(QFontMetrics(m_description->font()).lineSpacing() * 2);
    texts->addStretch(1);
    headerRow->addLayout(texts, 1);
    layout->addWidget(header);

    auto* actions = new QWidget(this);
    actions->setFixedHeight(30);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(5, 0, 10, 0);
    auto* playAll =
        PlayerIcons::makeButton(kPlay, QStringLiteral("播放全部"), 20, actions, themePrimaryColor());
    playAll->setObjectName(QStringLiteral("playWholeList"));
    auto* playLabel = new QPushButton(QStringLiteral("播放全部"), actions);
    playLabel->setFlat(true);
    playLabel->setCursor(Qt::PointingHandCursor);
    // The icon and the words beside it do the same thing. The cast gives both entries one type,
    // without which the braced list would not compile.
    for (QAbstractButton* button : {playAll, static_cast<QAbstractButton*>(playLabel)}) {
        connect(button, &QAbstractButton::clicked, this, [this]() {
            if (m_controller)
                m_controller->playAll();
        });
    }
    actionRow->addWidget(playAll);
    actionRow->addWidget(playLabel);
    actionRow->addStretch(1);
    m_select = PlayerIcons::makeButton(kSelect, QStringLiteral("选择"), 16, actions, themePrimaryColor());
    m_select->setObjectName(QStringLiteral("selectSongs"));
    connect(m_select, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->setSelectMode(true);
    });
    actionRow->addWidget(m_select);
    m_selectButtons = new QWidget(actions);
    auto* selectRow = new QHBoxLayout(m_selectButtons);
    selectRow->setContentsMargins(0, 0, 0, 0);
    selectRow->setSpacing(4);
    const QStringList labels = {QStringLiteral("全选"), QStringLiteral("全不选"), QStringLiteral("删除"),
                                QStringLiteral("完成")};
    // The position in the labels decides the action: 0 ticks all, 1 unticks all, 2 removes the
    // ticked songs and 3 leaves the select mode. Reordering the labels without the handler below
    // would swap what the buttons do. The index is captured by value, so each button keeps its
    // own.
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QPushButton(labels.at(i), m_selectButtons);
        button->setFlat(true);
        TextStyles::size12.applyTo(button);
        connect(button, &QPushButton::clicked, this, [this, i]() {
            if (!m_controller)
                return;
            if (i == 0 || i == 1)
                m_controller->setAllSelected(i == 0);
            else if (i == 2)
                m_controller->removeSelectedSongs();
            else
                m_controller->setSelectMode(false);
        });
        selectRow->addWidget(button);
    }
    actionRow->addWidget(m_selectButtons);
    layout->addWidget(actions);

    m_songs = new SongRowsModel(controller, this);
    m_songList = new RecordListView(this);
    m_songList->setObjectName(QStringLiteral("songListSongs"));
    // A view does not take ownership of its delegate or model, so the delegate gets the list as
    // its parent and the model, above, the panel.
    m_songList->setItemDelegate(new SongRowDelegate(m_songList));
    m_songList->setModel(m_songs);
    // A song is played from a tap; a press held on it does nothing more.
    m_songList->setLongPressMillis(0);
    connect(m_songList, &RecordListView::rowTapped, this, &SongListDetailPanel::songTapped);
    layout->addWidget(m_songList, 1);

    // A child of the list that sits in no layout, so it floats over the songs and takes no room
    // from them.
    m_busy = new QLabel(QStringLiteral("正在加载..."), m_songList);
    m_busy->setObjectName(QStringLiteral("songListDetailBusy"));
    m_busy->setStyleSheet(QStringLiteral("background: rgba(0,0,0,90); color: white; padding: 12px;"));
    m_busy->move(20, 20);
    m_busy->hide();

    // Without a registered player the panel simply has no bar and m_playerBar stays null, which
    // rebuild() allows for.
    if (auto* player = Registry::find<PlayController>()) {
        m_playerBar = new PlayerControlBar(
            player,
            [this]() {
                // An id of 0 or less means that no stored list is shown, so there is nothing to
                // play from the bar.
                if (m_controller && m_controller->currentList().id > 0)
                    m_controller->playAll();
            },
            this);
        layout->addWidget(m_playerBar);
    }

    // Connected last, and followed by one call of each method: they use nearly every widget made
    // above, and the controller may already hold a list whose signals have passed before the panel
    // existed.
    connect(controller, &SongListDetailController::changed, this, &SongListDetailPanel::rebuild);
    connect(controller, &SongListDetailController::coverChanged, this, &SongListDetailPanel::rebuildCover);
    connect(controller, &SongListDetailController::followChanged, this, &SongListDetailPanel::rebuildFollow);
    rebuild();
    rebuildCover();
    rebuildFollow();
}

// Brings everything but the cover and the follow button up to the controller's state. It can run
// any number of times, since it only sets values and matches the rows against the songs.
void SongListDetailPanel::rebuild()
{
    if (!m_controller)
        return;
    const SongList& list = m_controller->currentList();
    const bool owner = m_controller->isOwner();
    m_menu->setVisible(owner);
    m_name->setText(list.name);
    m_singer->setText(list.singer);
    m_privacy->setVisible(owner);
    m_privacy->setText(list.isPrivate ? QStringLiteral("不公开") : QStringLiteral("公开"));
    // The owner sees whether the list is public, anybody else sees who shared it. The line is
    // hidden when no uploader is known, so the prefix never stands alone.
    m_uploader->setVisible(!owner && !list.uploader.isEmpty());
    m_uploader->setText(QStringLiteral("分享：") + list.uploader);
    m_description->setText(list.description);
    // The owner has either the select button or the four buttons of the select mode, never both;
    // for anybody else both are hidden, so the mode cannot be entered from here.
    m_select->setVisible(owner && !m_controller->selectMode());
    m_selectButtons->setVisible(owner && m_controller->selectMode());
    if (m_playerBar)
        m_playerBar->setVisible(m_controller->ownPlayerBar());
    m_busy->setVisible(m_controller->loading());
    m_busy->adjustSize();
    m_busy->raise();

    const QList<MusicPtr>& songs = m_controller->songs();
    // Runs only when the songs or their order differ from the last pass. Each song is set to the
    // tick it already has, which changes no tick but tells the controller about them in list
    // order.
    if (songs != m_tickedInOrder) {
        // Ticks count in the order the songs are listed, whichever was ticked first.
        for (const MusicPtr& song : songs)
            m_controller->setSelected(song, m_controller->isSelected(song));
        m_tickedInOrder = songs;
    }
    // Removing songs answers the songs left as new records: rows of the same song stay in place.
    syncRecords(
        *m_songs, songs, [](const MusicPtr& a, const MusicPtr& b) { return a->musicId == b->musicId; },
        std::equal_to<MusicPtr>());
}

// Replaces the cover widget as a whole, because a list without a picture needs a label and one
// with a picture needs an image view. The old one is deleted at once and m_cover is set again in
// either branch below.
void SongListDetailPanel::rebuildCover()
{
    if (!m_controller)
        return;
    const SongList& list = m_controller->currentList();
    delete m_cover;
    const QString url = songListCoverUrl(list);
    if (url.isEmpty()) {
        m_cover = defaultCover(list.name, m_coverBox);
    } else {
        auto* image = new CachedImageView(url, defaultCover(list.name, nullptr),
                                          defaultCover(list.name, nullptr), m_coverBox);
        image->setFixedSize(kCoverSize, kCoverSize);
        m_cover = image;
    }
    m_cover->setObjectName(QStringLiteral("songListCover"));
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_cover->show();
    // Without an upload the cover button only removes a cover.
    const bool offered = list.imageId > 0 || SongListDetailController::canUploadCover();
    m_coverButton->setVisible(m_controller->isOwner() && offered);
    // The button is placed by its real size, 2 pixels from the lower right corner, so adjustSize()
    // has to come first. The cover was created after the button and lies above it, hence the raise
    // at the end.
    m_coverButton->adjustSize();
    m_coverButton->move(kCoverSize - m_coverButton->width() - 2, kCoverSize - m_coverButton->height() - 2);
    m_coverButton->raise();
}

void SongListDetailPanel::rebuildFollow()
{
    if (!m_controller)
        return;
    const bool followed = m_controller->currentList().isFavorite;
    PlayerIcons::setButtonIcon(m_follow, followed ? kFollowed : kNotFollowed, 20);
    m_follow->setToolTip(followed ? QStringLiteral("取消关注") : QStringLiteral("关注"));
    // The dynamic property lets the state be read from the widget itself, without comparing icons
    // or tool tips.
    m_follow->setProperty("followed", followed);
    m_follow->setVisible(!m_controller->isOwner());
}

// One tap can mean three things, told apart by its x position and tested in this order: the tick,
// the like column, then playing the song. In the select mode only the tick area differs; a tap
// elsewhere still likes or plays.
void SongListDetailPanel::songTapped(int row, const QPoint& posInRow)
{
    if (!m_controller || row < 0 || row >= m_songs->rowCount())
        return;
    // Playing marks the row and may bring other songs: the handler keeps its own copy.
    const MusicPtr song = m_songs->record(row);
    QPointer<SongListDetailController> controller = m_controller;
    // The limit is 41, the very x at which paint() starts the name in the select mode, so all the
    // space left of the text belongs to the tick.
    if (controller->selectMode() && posInRow.x() < 5 + kTickWidth) {
        controller->setSelected(song, !controller->isSelected(song));
        // The tick lives in the controller and the record has not changed, so the model has to be
        // told that this row needs drawing again.
        m_songs->touch(row);
        return;
    }
    // In a row 400 wide the like area starts at x 350, the left edge of the drawn column, and
    // includes the right margin.
    if (posInRow.x() >= m_songList->rowRect(row).width() - 10 - kLikeWidth) {
        SongListDetailController::likeSongFromList(*song);
        return;
    }
    controller->playRow(song);
}

void SongListDetailPanel::openOwnerMenu()
{
    if (!m_controller)
        return;
    auto* menu = new QMenu(this);
    QAction* edit = menu->addAction(QStringLiteral("编辑"));
    QAction* remove = menu->addAction(QStringLiteral("删除"));
    QPointer<SongListDetailPanel> self(this);
    // The coroutine takes its state as parameters, because those are copied into its frame.
    // Captures would stay in the lambda object, a temporary that is gone once this statement ends,
    // while the menu is still open.
    [](QPointer<SongListDetailPanel> self, QMenu* menu, QAction* edit, QAction* remove) -> QCoro::Task<> {
        QAction* chosen = co_await showMenuBelow(self ? self->m_menu : nullptr, menu);
        menu->deleteLater();
        if (!self || !self->m_controller || !chosen)
            co_return;
        QPointer<SongListDetailController> controller = self->m_controller;
        if (chosen == edit) {
            auto* lists = Registry::find<SongListController>();
            if (!lists)
                co_return;
            // The editor takes the list by value, so it works on a copy even if the controller
            // moves on meanwhile. The result goes back through a guarded pointer, since the sheet
            // can stay open for any time.
            openSongListEditor(lists, self, controller->currentList(), [controller](const SongList& saved) {
                if (controller)
                    controller->replaceCurrentList(saved);
            });
        } else if (chosen == remove) {
            controller->confirmDeleteCurrentSongList(self);
        }
    }(self, menu, edit, remove);
}

void SongListDetailPanel::openCoverMenu()
{
    if (!m_controller)
        return;
    const bool upload = SongListDetailController::canUploadCover();
    // Without a cover there is nothing to remove, so the menu is skipped and the button goes
    // straight to choosing a picture, if uploading is possible. The task is not awaited: it has
    // started by itself and runs on.
    if (m_controller->currentList().imageId <= 0) {
        if (upload)
            chooseSongListCover();
        return;
    }
    auto* menu = new QMenu(this);
    QAction* remove = menu->addAction(QStringLiteral("删除封面"));
    // Null when there is no upload, so the comparison below first checks the pointer.
    QAction* change = upload ? menu->addAction(QStringLiteral("更换封面")) : nullptr;
    QPointer<SongListDetailPanel> self(this);
    [](QPointer<SongListDetailPanel> self, QMenu* menu, QAction* remove, QAction* change) -> QCoro::Task<> {
        QAction* chosen = co_await showMenuBelow(self ? self->m_coverButton : nullptr, menu);
        menu->deleteLater();
        if (!self || !self->m_controller || !chosen)
            co_return;
        if (chosen == remove)
            co_await self->m_controller->removeSongListCover();
        else if (change && chosen == change)
            co_await self->chooseSongListCover();
    }(self, menu, remove, change);
}

// Runs through picking a file, decoding it, cropping it in a sheet and uploading the result. An
// empty path, an unreadable picture or a missing panel ends it at that step with the old cover
// untouched.
QCoro::Task<> SongListDetailPanel::chooseSongListCover()
{
    QPointer<SongListDetailPanel> self(this);
    auto* dialogs = platformService<FileDialogs>();
    if (!dialogs || !m_controller)
        co_return;
    // Remembered before the first wait. The panel may show another list by the time the upload
    // answers, and the new picture still has to go to the list it was chosen for.
    const qint64 listId = m_controller->currentList().id;
    QStringList filters;
    filters << QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.webp)");
    const QString title = QStringLiteral("选择封面");
    const QString path = co_await dialogs->pickFile(title, QDir::homePath(), filters);
    if (path.isEmpty() || !self)
        co_return;
    const QString loading = QStringLiteral("正在加载图片，可能会有一段时间空白...");
    showToast(loading);
    // A large photo takes a while to decode; the window keeps answering meanwhile.
    // Named, not a temporary of the awaited expression: GCC 12 destroys such a lambda's captures
    // twice.
    const auto read = [path]() {
        QImageReader reader(path);
        // Turns the picture as its metadata asks, so a photo taken upright appears upright in the
        // crop view.
        reader.setAutoTransform(true);
        return reader.read();
    };
    // The lambda runs on a thread of the global pool, so it captures only the path, by value, and
    // touches no widget. QImage may be used there, unlike QPixmap.
    const QImage image = co_await QtConcurrent::run(read);
    if (!self || !self->m_controller)
        co_return;
    if (image.isNull()) {
        const QString unreadable = QStringLiteral("无法读取图片：") + QFileInfo(path).fileName();
        showToast(unreadable);
        co_return;
    }
    auto* crop = new CoverCropView(image, 300);
    QPointer<CoverCropView> cropRef(crop);
    QPointer<SongListDetailController> controller = self->m_controller;
    BottomSheetOptions options;
    options.context = self;
    options.width = 320;
    options.contentHeight = 300;
    options.actionLabels = {QStringLiteral("确定")};
    options.onAction = [cropRef, controller, listId](int) -> std::optional<bool> {
        // Looked up when the button is pressed, not when the sheet opens. If the service or the
        // crop view has gone by then, the sheet closes without an upload.
        const auto upload = Registry::service<SongListCoverUpload>();
        if (!cropRef || !upload)
            return true;
        // The sheet closes at once; the cover changes when the upload answers.
        [](std::shared_ptr<SongListCoverUpload> upload, QImage cover,
           QPointer<SongListDetailController> controller, qint64 listId) -> QCoro::Task<> {
            // The cropped image and the shared pointer are parameters of the coroutine, so both
            // last through the upload although the sheet and its crop view may be gone. No id in
            // the answer means that the cover stays as it was.
            const std::optional<qint64> imageId = co_await upload->uploadCroppedCover(listId, cover);
            if (imageId && controller)
                controller->setCoverImageId(listId, *imageId);
        }(upload, cropRef->croppedImage(), controller, listId);
        return true;
    };
    showBottomSheetPanel(crop, QStringLiteral("裁剪"), options);
}
