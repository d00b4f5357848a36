#include "app/songs/ui/songs_panel.h"

#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/library/song_book_list.h"
#include "app/songs/play_controller.h"
#include "app/songs/ui/play_view.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/text_styles.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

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
    for (int tab = 0; tab < 5; ++tab) {
        auto* scroll = new QScrollArea(m_pages);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget(scroll);
        m_rows[tab] = new QVBoxLayout(content);
        m_rows[tab]->setContentsMargins(0, 0, 0, 0);
        m_rows[tab]->setSpacing(0);
        scroll->setWidget(content);
        m_pages->addWidget(scroll);
    }
    layout->addWidget(m_pages, 1);

    m_songLists = new QPushButton(QStringLiteral("进入歌单"), this);
    m_songLists->setObjectName(QStringLiteral("enterSongLists"));
    m_songLists->setFixedHeight(40);
    connect(m_songLists, &QPushButton::clicked, this, [openSongLists]() {
        if (openSongLists)
            openSongLists();
    });
    m_songLists->setProperty("offered", bool(openSongLists));
    layout->addWidget(m_songLists);

    m_filterBar = new QWidget(this);
    m_filterBar->setObjectName(QStringLiteral("songsFilterBar"));
    m_filterBar->setStyleSheet(QStringLiteral("#songsFilterBar { background: #FFF8DC; }"));
    m_filterBar->setAttribute(Qt::WA_StyledBackground);
    auto* filterRow = new QHBoxLayout(m_filterBar);
    m_onlyFollowed = new QCheckBox(QStringLiteral("只显示关注的歌本"), m_filterBar);
    m_onlyFollowed->setObjectName(QStringLiteral("onlyFollowedBooks"));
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

    m_busy = new QLabel(QStringLiteral("正在加载..."), this);
    m_busy->setStyleSheet(QStringLiteral("background: rgba(0,0,0,90); color: white; padding: 12px;"));
    m_busy->hide();

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        if (m_controller)
            m_controller->onTabChanged(index);
    });
    connect(controller, &SongsPanelController::changed, this, &SongsPanel::rebuild);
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
    for (int tab = 0; tab < 5; ++tab) {
        QVBoxLayout* rows = m_rows[tab];
        while (QLayoutItem* item = rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const MusicPtr& item : m_controller->listOf(tab))
            rows->addWidget(makeRow(tab, item, rows->parentWidget()));
        rows->addStretch(1);
    }
    m_busy->setVisible(m_controller->busy());
    m_busy->adjustSize();
    m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);
    m_busy->raise();
}

QWidget* SongsPanel::makeRow(int tab, const MusicPtr& item, QWidget* parent)
{
    auto* row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("musicRow"));
    row->setFlat(true);
    row->setFixedHeight(56);
    row->setStyleSheet(QStringLiteral("QPushButton { border: none; border-bottom: 1px solid #E0E0E0; }"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 4, 6, 4);
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(
        item->name + (item->type == Music::kTypeAccompaniment ? QStringLiteral("[伴奏]") : QString()), row);
    name->setTextFormat(Qt::PlainText);
    auto* singer = new QLabel(item->singer, row);
    singer->setTextFormat(Qt::PlainText);
    TextStyles::grey12.applyTo(singer);
    texts->addWidget(name);
    texts->addWidget(singer);
    line->addLayout(texts, 1);
    for (QLabel* label : {name, singer})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const bool isRecord = tab == SongsPanelController::record;
    if (!isRecord) {
        auto* like = new QPushButton(item->isZan ? QStringLiteral("已赞") : QStringLiteral("点赞"), row);
        like->setObjectName(QStringLiteral("likeMusic"));
        like->setFlat(true);
        connect(like, &QPushButton::clicked, this, [item]() { SongsPanelController::likeMusic(item); });
        line->addWidget(like);
    } else {
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this, [this, row, item](const QPoint&) {
            auto* menu = new QMenu(this);
            QAction* remove = menu->addAction(QStringLiteral("删除"));
            QPointer<SongsPanelController> controller = m_controller;
            [](QPointer<SongsPanelController> controller, QWidget* row, QMenu* menu, QAction* remove,
               MusicPtr item) -> QCoro::Task<> {
                QAction* chosen = co_await showMenuBelow(row, menu);
                if (chosen == remove && controller)
                    co_await controller->deleteRecording(item);
            }(controller, row, menu, remove, item);
        });
    }
    QPointer<SongsPanelController> controller = m_controller;
    connect(row, &QPushButton::clicked, this, [this, tab, item, controller]() {
        if (controller)
            playFromTab(this, item, controller->listOf(tab));
    });
    return row;
}

QCoro::Task<> SongsPanel::playFromTab(QWidget* context, MusicPtr item, QList<MusicPtr> tabList)
{
    QPointer<QWidget> contextRef(context);
    QList<MusicPtr> playList;
    for (const MusicPtr& music : tabList) {
        if (!music->scoreEntry)
            music->scoreEntry = co_await findSongById(music->imageId);
        if (music->scoreEntry)
            playList << music;
    }
    auto* player = Registry::find<PlayController>();
    if (!player)
        co_return;
    player->playList()->replace(playList);
    player->playSong(item, PlaySource::cloud);
    openPlayerView(player, contextRef);
}
