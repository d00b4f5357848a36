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
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/fitted_label.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/text_styles.h"

#include <QCheckBox>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int kCoverSize = 120;
constexpr int kMoreVert = 0xE5D4;
constexpr int kFollowed = 0xE87D;    // favorite
constexpr int kNotFollowed = 0xE87E; // favorite_border
constexpr int kPlay = 0xE037;
constexpr int kSelect = 0xE834;    // check_box
constexpr int kCoverEdit = 0xE3F4; // image
constexpr int kThumbUp = 0xE9F3;

// The cover of a list without a picture, and the one shown while a picture loads.
QLabel* defaultCover(const QString& name, QWidget* parent)
{
    auto* cover = new QLabel(parent);
    cover->setFixedSize(kCoverSize, kCoverSize);
    cover->setAlignment(Qt::AlignCenter);
    cover->setTextFormat(Qt::PlainText);
    cover->setText(name.left(2));
    cover->setStyleSheet(QStringLiteral("QLabel { background: rgba(255,255,255,60); color: white; "
                                        "font-size: 36px; font-weight: bold; border-radius: 4px; }"));
    return cover;
}

// A row that plays its song when tapped anywhere outside its buttons.
class TapRow : public QWidget
{
public:
    TapRow(std::function<void()> tap, QObject* panel, QWidget* parent)
        : QWidget(parent), m_tap(std::move(tap)), m_panel(panel)
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Playing marks the row, which rebuilds the rows and deletes this one: the play runs
        // once the release is handled, with a copy of the row's song.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tap &&
            m_panel)
            QMetaObject::invokeMethod(
                m_panel, [tap = m_tap]() { tap(); }, Qt::QueuedConnection);
    }

private:
    std::function<void()> m_tap;
    QPointer<QObject> m_panel;
};
} // namespace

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
    header->setStyleSheet(
        QStringLiteral("#songListHeader { background: %1; }").arg(themePrimaryColor().name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(10, 10, 10, 10);
    headerRow->setSpacing(10);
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

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(5, 0, 10, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    m_busy = new QLabel(QStringLiteral("正在加载..."), scroll);
    m_busy->setObjectName(QStringLiteral("songListDetailBusy"));
    m_busy->setStyleSheet(QStringLiteral("background: rgba(0,0,0,90); color: white; padding: 12px;"));
    m_busy->move(20, 20);
    m_busy->hide();

    if (auto* player = Registry::find<PlayController>()) {
        m_playerBar = new PlayerControlBar(
            player,
            [this]() {
                if (m_controller && m_controller->currentList().id > 0)
                    m_controller->playAll();
            },
            this);
        layout->addWidget(m_playerBar);
    }

    connect(controller, &SongListDetailController::changed, this, &SongListDetailPanel::rebuild);
    connect(controller, &SongListDetailController::coverChanged, this, &SongListDetailPanel::rebuildCover);
    connect(controller, &SongListDetailController::followChanged, this, &SongListDetailPanel::rebuildFollow);
    rebuild();
    rebuildCover();
    rebuildFollow();
}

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
    m_uploader->setVisible(!owner && !list.uploader.isEmpty());
    m_uploader->setText(QStringLiteral("分享：") + list.uploader);
    m_description->setText(list.description);
    m_select->setVisible(owner && !m_controller->selectMode());
    m_selectButtons->setVisible(owner && m_controller->selectMode());
    if (m_playerBar)
        m_playerBar->setVisible(m_controller->ownPlayerBar());
    m_busy->setVisible(m_controller->loading());
    m_busy->adjustSize();
    m_busy->raise();

    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* host = m_rows->parentWidget();
    for (const MusicPtr& song : m_controller->songs())
        m_rows->addWidget(makeRow(song, host));
    m_rows->addStretch(1);
}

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
    m_cover->show();
    // Without an upload the cover button only removes a cover.
    const bool offered = list.imageId > 0 || SongListDetailController::canUploadCover();
    m_coverButton->setVisible(m_controller->isOwner() && offered);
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
    m_follow->setProperty("followed", followed);
    m_follow->setVisible(!m_controller->isOwner());
}

QWidget* SongListDetailPanel::makeRow(const MusicPtr& song, QWidget* parent)
{
    QPointer<SongListDetailController> controller = m_controller;
    auto* row = new TapRow(
        [controller, song]() {
            if (controller)
                controller->playRow(song);
        },
        this, parent);
    row->setObjectName(QStringLiteral("songListSongRow"));
    row->setMinimumHeight(50);
    row->setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    if (m_controller->selectMode()) {
        auto* check = new QCheckBox(row);
        check->setObjectName(QStringLiteral("songSelected"));
        check->setChecked(m_controller->isSelected(song));
        connect(check, &QCheckBox::toggled, this, [controller, song](bool on) {
            if (controller)
                controller->setSelected(song, on);
        });
        line->addWidget(check);
    } else {
        m_controller->setSelected(song, m_controller->isSelected(song));
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(
        song->name + (song->type == Music::kTypeAccompaniment ? QStringLiteral("[伴奏]") : QString()), row);
    name->setObjectName(QStringLiteral("songName"));
    name->setTextFormat(Qt::PlainText);
    TextStyles::size14.applyTo(name);
    texts->addWidget(name);
    const QString referredBy = song->referredBy.value_or(QString());
    const QString referredTime = song->referredTime.value_or(QString());
    if (!song->singer.isEmpty() || !referredBy.isEmpty() || !referredTime.isEmpty()) {
        auto* under = new QHBoxLayout;
        under->setSpacing(5);
        auto* singer = new QLabel(song->singer, row);
        singer->setTextFormat(Qt::PlainText);
        TextStyles::size12.applyTo(singer);
        under->addWidget(singer);
        auto* referred = new QLabel(referredBy + QLatin1Char(' ') + referredTime, row);
        referred->setTextFormat(Qt::PlainText);
        TextStyles::grey12.applyTo(referred);
        under->addWidget(referred, 1);
        texts->addLayout(under);
    }
    line->addLayout(texts, 1);
    auto* likes = new QVBoxLayout;
    likes->setSpacing(0);
    auto* like = PlayerIcons::makeButton(kThumbUp, QStringLiteral("点赞"), 16, row, themePrimaryColor());
    like->setObjectName(QStringLiteral("likeSong"));
    const Music copy = *song;
    connect(like, &QAbstractButton::clicked, this,
            [copy]() { SongListDetailController::likeSongFromList(copy); });
    likes->addWidget(like, 0, Qt::AlignHCenter);
    auto* zan = new QLabel(song->zan, row);
    zan->setTextFormat(Qt::PlainText);
    TextStyles::grey12.applyTo(zan);
    likes->addWidget(zan, 0, Qt::AlignHCenter);
    line->addLayout(likes);
    column->addLayout(line);
    auto* underline = new QWidget(row);
    underline->setObjectName(QStringLiteral("songRowLine"));
    underline->setFixedHeight(1);
    const bool current = m_controller->currentSong() == song;
    underline->setProperty("current", current);
    underline->setAttribute(Qt::WA_StyledBackground);
    underline->setStyleSheet(current ? QStringLiteral("background: %1;").arg(themePrimaryColor().name())
                                     : QStringLiteral("background: transparent;"));
    column->addWidget(underline);
    return row;
}

void SongListDetailPanel::openOwnerMenu()
{
    if (!m_controller)
        return;
    auto* menu = new QMenu(this);
    QAction* edit = menu->addAction(QStringLiteral("编辑"));
    QAction* remove = menu->addAction(QStringLiteral("删除"));
    QPointer<SongListDetailPanel> self(this);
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
    if (m_controller->currentList().imageId <= 0) {
        if (upload)
            chooseSongListCover();
        return;
    }
    auto* menu = new QMenu(this);
    QAction* remove = menu->addAction(QStringLiteral("删除封面"));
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

QCoro::Task<> SongListDetailPanel::chooseSongListCover()
{
    QPointer<SongListDetailPanel> self(this);
    auto* dialogs = platformService<FileDialogs>();
    if (!dialogs || !m_controller)
        co_return;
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
    const QImage image = co_await QtConcurrent::run([path]() {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        return reader.read();
    });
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
        const auto upload = Registry::service<SongListCoverUpload>();
        if (!cropRef || !upload)
            return true;
        // The sheet closes at once; the cover changes when the upload answers.
        [](std::shared_ptr<SongListCoverUpload> upload, QImage cover,
           QPointer<SongListDetailController> controller, qint64 listId) -> QCoro::Task<> {
            const std::optional<qint64> imageId = co_await upload->uploadCroppedCover(listId, cover);
            if (imageId && controller)
                controller->setCoverImageId(listId, *imageId);
        }(upload, cropRef->croppedImage(), controller, listId);
        return true;
    };
    showBottomSheetPanel(crop, QStringLiteral("裁剪"), options);
}
