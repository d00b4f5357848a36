#include "app/library/ui/favorites_panel.h"

#include "app/core/theme_colors.h"
#include "app/library/favorites_panel_controller.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/busy_spinner.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/long_press_timer.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/row_list.h"
#include "app/widgets/text_styles.h"

#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kLongPressMs = 500;

QString songLabel(const Song& song)
{
    if (song.songPath && !song.songPath->isEmpty())
        return QStringLiteral("离线歌曲");
    return song.gId >= 1 ? QStringLiteral("在线歌曲") : QString();
}

QString accompanimentLabel(const Song& song)
{
    if (song.accompanimentPath && !song.accompanimentPath->isEmpty())
        return QStringLiteral("离线伴奏");
    return song.bId >= 1 ? QStringLiteral("在线伴奏") : QString();
}

// A row with a tap, a long press and a secondary click; the menu opens where the press went down.
class TapRow : public QWidget
{
public:
    TapRow(std::function<void()> onTap, std::function<void(QPoint)> onMenu, bool highlighted, QWidget* parent)
        : QWidget(parent), m_onTap(std::move(onTap)), m_onMenu(std::move(onMenu)), m_highlighted(highlighted)
    {
        setCursor(Qt::PointingHandCursor);
        QObject::connect(&m_press, &QTimer::timeout, this, [this]() { longPress(); });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_longPressed = false;
        m_pressPos = event->globalPosition().toPoint();
        if (m_onMenu)
            m_press.startAt(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_press.stopAt(event) && event->button() == Qt::LeftButton) {
            // The menu may rebuild the rows and delete this one.
            longPress();
            return;
        }
        if (event->button() == Qt::LeftButton && !m_longPressed &&
            rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (m_onMenu)
            m_onMenu(event->globalPos());
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_highlighted) {
            QColor color = themePrimaryColor();
            color.setAlpha(50);
            painter.fillRect(rect(), color);
        }
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(0x9E, 0x9E, 0x9E, 60));
    }

private:
    void longPress()
    {
        m_longPressed = true;
        if (m_onMenu)
            m_onMenu(m_pressPos);
    }

    std::function<void()> m_onTap;
    std::function<void(QPoint)> m_onMenu;
    bool m_highlighted = false;
    LongPressTimer m_press{kLongPressMs};
    QPoint m_pressPos;
    bool m_longPressed = false;
};

QVBoxLayout* twoLines(QWidget* row, const QString& first, const QString& secondHtml)
{
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* title = new QLabel(first, row);
    title->setObjectName(QStringLiteral("favoriteTitle"));
    title->setFont(TextStyles::font(16));
    column->addWidget(title);
    auto* second = new QLabel(secondHtml, row);
    second->setObjectName(QStringLiteral("favoriteDetail"));
    second->setFont(TextStyles::font(12));
    second->setTextFormat(Qt::RichText);
    column->addWidget(second);
    return column;
}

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

FavoritesPanel::FavoritesPanel(FavoritesPanelController* controller, std::function<void()> onClose,
                               std::function<void(const SongPtr&)> showScore, QWidget* parent)
    : QWidget(parent), m_controller(controller)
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
        connect(tab, &QPushButton::clicked, this, [this, i]() {
            if (m_controller)
                m_controller->selectTab(i);
        });
        tabs->addWidget(tab);
        m_tabButtons << tab;
    }
    column->addLayout(tabs);
    m_pages->addWidget(buildMineTab());
    m_pages->addWidget(buildFeedTab(true));
    m_pages->addWidget(buildFeedTab(false));
    column->addWidget(m_pages, 1);
    busySpinner(m_controller, this);

    if (m_controller) {
        using C = FavoritesPanelController;
        connect(m_controller, &C::shownSongsChanged, this, &FavoritesPanel::rebuildFavorites);
        connect(m_controller, &C::selectedSongChanged, this, &FavoritesPanel::rebuildFavorites);
        connect(m_controller, &C::feedsChanged, this, &FavoritesPanel::rebuildFeeds);
        connect(m_controller, &C::playButtonTextChanged, this, &FavoritesPanel::refreshTexts);
        connect(m_controller, &C::favoriteButtonTextChanged, this, &FavoritesPanel::refreshTexts);
        connect(m_controller, &C::collectionsChanged, this, &FavoritesPanel::refreshTexts);
        connect(m_controller, &C::favoriteOrderChanged, this, &FavoritesPanel::refreshTexts);
        connect(m_controller, &C::selectedTabChanged, this, &FavoritesPanel::refreshTexts);
    }
    rebuildFavorites();
    rebuildFeeds();
}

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
    m_selector->setLayoutDirection(Qt::RightToLeft);
    m_selector->setIcon(AppIcons::icon(IconGlyphs::kDropDown, 16, QColor(0x42, 0x42, 0x42)));
    m_selector->setFont(TextStyles::font(14));
    m_selector->setAutoRaise(true);
    connect(m_selector, &QToolButton::clicked, this, [this]() -> QCoro::Task<> {
        QPointer<FavoritesPanel> self(this);
        if (!m_controller)
            co_return;
        QMenu menu(this);
        const auto collections = m_controller->collections();
        for (int i = 0; i < collections.size(); ++i) {
            QAction* action = menu.addAction(collections.at(i).name);
            action->setData(i);
        }
        QAction* chosen = co_await showMenuBelow(m_selector, &menu);
        if (self && chosen && m_controller)
            m_controller->chooseCollection(chosen->data().toInt());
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
    connect(m_filter, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_controller)
            m_controller->editFilter(text);
    });
    column->addWidget(m_filter);

    m_rows = new RowList(page);
    column->addWidget(m_rows, 1);

    auto* orders = new QHBoxLayout();
    m_order = new QButtonGroup(page);
    const QStringList names{QStringLiteral("歌本顺序"), QStringLiteral("时间升序"),
                            QStringLiteral("时间降序")};
    for (int i = 0; i < names.size(); ++i) {
        auto* option = new QRadioButton(names.at(i), page);
        option->setFont(TextStyles::font(13));
        m_order->addButton(option, i);
        orders->addWidget(option);
    }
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
    connect(m_favorite, &QPushButton::clicked, this, [this]() {
        if (m_controller && m_controller->currentSong())
            m_controller->toggleFavoriteInPanel(m_controller->currentSong());
    });
    column->addLayout(buttons);
    return page;
}

QWidget* FavoritesPanel::buildFeedTab(bool recommended)
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 4, 8, 8);
    auto* rows = new RowList(page);
    column->addWidget(rows, 1);
    if (recommended) {
        m_recommendedRows = rows;
        auto* refresh = new QPushButton(QStringLiteral("刷新"), page);
        refresh->setFont(TextStyles::font(14));
        refresh->setMinimumHeight(36);
        connect(refresh, &QPushButton::clicked, this, [this]() {
            if (m_controller)
                m_controller->refreshRecommended();
        });
        column->addWidget(refresh);
    } else {
        m_hottestRows = rows;
    }
    return page;
}

void FavoritesPanel::refreshTexts()
{
    if (!m_controller)
        return;
    m_selector->setText(m_controller->selectorText());
    m_play->setText(m_controller->playButtonText());
    m_favorite->setText(m_controller->favoriteButtonText());
    if (QAbstractButton* option = m_order->button(m_controller->favoriteOrder()))
        option->setChecked(true);
    const int tab = m_controller->selectedTab();
    m_pages->setCurrentIndex(tab);
    for (int i = 0; i < m_tabButtons.size(); ++i) {
        m_tabButtons.at(i)->setChecked(i == tab);
        m_tabButtons.at(i)->setStyleSheet(
            i == tab
                ? QStringLiteral("color: %1; border-bottom: 2px solid %1;").arg(themePrimaryColor().name())
                : QString());
    }
}

void FavoritesPanel::rebuildFavorites()
{
    m_rows->clearRows();
    refreshTexts();
    if (!m_controller)
        return;
    QPointer<FavoritesPanelController> controller = m_controller;
    const SongPtr selected = m_controller->selectedSong();
    for (const SongPtr& song : m_controller->shownSongs()) {
        const bool highlighted = selected && selected->id == song->id && selected->name == song->name &&
                                 selected->bookId == song->bookId;
        auto* row = new TapRow(
            [controller, song]() {
                if (controller)
                    controller->tapSong(song);
            },
            [this, song](QPoint at) { showRowMenu(song, at); }, highlighted, m_rows);
        row->setObjectName(QStringLiteral("favoriteRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 4, 6);
        QStringList detail;
        if (song->collectionName && !song->collectionName->isEmpty())
            detail << QStringLiteral("<span style=\"color:%1\">%2</span> ")
                          .arg(themePrimaryColor().name(), song->collectionName->toHtmlEscaped());
        QString position = song->bookName.value_or(QString()).toHtmlEscaped() +
                           (song->isAddendum ? QStringLiteral("附录") : QString()) + QStringLiteral("第") +
                           QString::number(song->no) + song->multiTag.toHtmlEscaped() + QStringLiteral("首");
        detail << position;
        for (const QString& label : {songLabel(*song), accompanimentLabel(*song)}) {
            if (!label.isEmpty())
                detail << QStringLiteral(" ") + label;
        }
        line->addLayout(twoLines(row, song->name, detail.join(QString())), 1);
        auto* remove = toolButton(QStringLiteral("删除 ") + song->name, IconGlyphs::kDelete, QString(), row);
        remove->setObjectName(QStringLiteral("deleteFavorite"));
        connect(remove, &QToolButton::clicked, this, [controller, song]() {
            if (controller)
                controller->deleteFavoriteTap(song);
        });
        line->addWidget(remove);
        m_rows->addRow(row);
    }
}

void FavoritesPanel::rebuildFeeds()
{
    m_recommendedRows->clearRows();
    m_hottestRows->clearRows();
    if (!m_controller)
        return;
    QPointer<FavoritesPanelController> controller = m_controller;
    const auto& recommended = m_controller->recommended();
    for (int i = 0; i < recommended.size(); ++i) {
        const RecommendedFavorite& entry = recommended.at(i);
        auto* row = new TapRow(
            [controller, i]() {
                if (controller)
                    controller->tapRecommended(i);
            },
            {}, m_controller->selectedRecommended() == i, m_recommendedRows);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        line->addLayout(twoLines(row, entry.name,
                                 entry.referredTime.toHtmlEscaped() + QStringLiteral("&nbsp;&nbsp;") +
                                     entry.referredBy.toHtmlEscaped()),
                        1);
        m_recommendedRows->addRow(row);
    }
    const auto& hottest = m_controller->hottest();
    for (int i = 0; i < hottest.size(); ++i) {
        const HottestFavorite& entry = hottest.at(i);
        auto* row = new TapRow(
            [controller, i]() {
                if (controller)
                    controller->tapHottest(i);
            },
            {}, m_controller->selectedHottest() == i, m_hottestRows);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        line->addLayout(twoLines(row, entry.name, entry.bookName.toHtmlEscaped()), 1);
        m_hottestRows->addRow(row);
    }
}

void FavoritesPanel::showRowMenu(const SongPtr& song, const QPoint& globalPos)
{
    if (!m_controller)
        return;
    QPointer<FavoritesPanelController> controller = m_controller;
    auto* menu = new QMenu(this);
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

void FavoritesPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
