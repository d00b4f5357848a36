/*
 * Shows a copy of the controller's play list, one row widget per item, and keeps an index into
 * that copy for the highlighted row. Playing or removing a row changes the copy or the index first
 * and then rebuilds all rows, so the row widgets hold no state of their own. Removals are passed
 * on to the controller's list, but changes made there by others don't come back into the open
 * panel; only the header follows the controller's signals. The panel is meant to be opened through
 * the function at the end, which sizes it and scrolls to the highlighted row.
 */
#include "app/songs/ui/play_list_panel.h"

#include "app/core/theme_colors.h"
#include "app/songs/play_controller.h"
#include "app/songs/ui/player_icons.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/sheet_overlay.h"
#include "app/widgets/text_styles.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

PlayListPanel::PlayListPanel(PlayController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_items(controller->playList()->items())
{
    setObjectName(QStringLiteral("PlayListPanel"));
    setAutoFillBackground(true);
    // Gives -1 when the current item isn't in the list, and then no row is highlighted.
    m_highlighted = int(m_items.indexOf(controller->currentMusic()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget(this);
    header->setFixedHeight(40);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 0, 8, 0);
    m_modeButton =
        PlayerIcons::makeButton(controller->modes()->modeIcon(), controller->modes()->modeText(), 22, header);
    connect(m_modeButton, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->modes()->cyclePlayMode();
    });
    headerRow->addWidget(m_modeButton);
    m_header = new QLabel(header);
    m_header->setTextFormat(Qt::PlainText);
    headerRow->addWidget(m_header, 1);
    auto* mySongLists = new QPushButton(QStringLiteral("我的歌单"), header);
    mySongLists->setObjectName(QStringLiteral("mySongLists"));
    mySongLists->setFlat(true);
    m_mySongLists = mySongLists;
    // The coroutine starts at once and runs on after the returned task is dropped, so nothing has
    // to hold it.
    connect(mySongLists, &QPushButton::clicked, this, [this]() { chooseMySongList(); });
    headerRow->addWidget(mySongLists);
    layout->addWidget(header);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("playList"));
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { playRow(m_list->row(item)); });

    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("playListClose"));
    // These 40 and the header's 40 are the 80 that sheetHeightFor adds to the rows.
    close->setFixedHeight(40);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close);

    connect(controller, &PlayController::changed, this, &PlayListPanel::updateHeader);
    connect(controller->modes(), &PlayModes::changed, this, &PlayListPanel::updateHeader);
    rebuild();
    updateHeader();
}

QString PlayListPanel::rowText(const Music& music)
{
    // Number 12 in the appendix gives "附12 " and the name; number 0 outside it leaves just the
    // blank before the name.
    return (music.isAddendum ? QStringLiteral("附") : QString()) +
           (music.no == 0 ? QString() : QString::number(music.no)) + QLatin1Char(' ') + music.name;
}

// The number in brackets is the size of the panel's own copy, so removeRow has to call this after
// taking an item out.
void PlayListPanel::updateHeader()
{
    if (!m_controller)
        return;
    PlayerIcons::setButtonIcon(m_modeButton, m_controller->modes()->modeIcon(), 22, themePrimaryColor());
    m_modeButton->setToolTip(m_controller->modes()->modeText());
    m_header->setText(m_controller->modes()->modeText() + QLatin1Char('(') + QString::number(m_items.size()) +
                      QLatin1Char(')'));
}

void PlayListPanel::rebuild()
{
    m_list->clear();
    const QColor theme = themePrimaryColor();
    for (int i = 0; i < m_items.size(); ++i) {
        auto* entry = new QListWidgetItem(m_list);
        // The fixed height matters beyond looks: scrollToHighlighted and sheetHeightFor both
        // calculate with kRowHeight.
        entry->setSizeHint(QSize(0, kRowHeight));
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(10, 0, 4, 0);
        auto* text = new QLabel(rowText(*m_items.at(i)), row);
        text->setTextFormat(Qt::PlainText);
        const bool current = i == m_highlighted;
        if (current)
            text->setStyleSheet(QStringLiteral("color: %1;").arg(theme.name()));
        rowLayout->addWidget(text, 1);
        auto* remove = PlayerIcons::makeButton(0xE872, QStringLiteral("删除"), 20, row);
        PlayerIcons::setButtonIcon(remove, 0xE872, 20, current ? theme : QColor(0x75, 0x75, 0x75));
        remove->setObjectName(QStringLiteral("removeRow%1").arg(i));
        // The button remembers the item, not its row, and looks the row up when clicked. An item
        // no longer found gives -1, which removeRow ignores.
        const MusicPtr item = m_items.at(i);
        connect(remove, &QAbstractButton::clicked, this,
                [this, item]() { removeRow(int(m_items.indexOf(item))); });
        rowLayout->addWidget(remove);
        m_list->setItemWidget(entry, row);
    }
}

void PlayListPanel::playRow(int row)
{
    if (!m_controller || row < 0 || row >= m_items.size())
        return;
    // The highlight moves at once, without waiting for the song to start. The play source is
    // handed back unchanged, as the song comes from the same list.
    m_highlighted = row;
    rebuild();
    m_controller->playSong(m_items.at(row), m_controller->playSource());
}

void PlayListPanel::removeRow(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    const MusicPtr item = m_items.takeAt(row);
    if (m_controller)
        m_controller->playList()->remove(item);
    // Keeps the highlight on the same item. With row 5 highlighted, removing row 2 moves it to 4,
    // removing row 7 leaves it, and removing row 5 itself clears it to -1.
    if (m_highlighted == row)
        m_highlighted = -1;
    else if (m_highlighted > row)
        --m_highlighted;
    rebuild();
    updateHeader();
}

QCoro::Task<> PlayListPanel::chooseMySongList()
{
    // The panel or the controller may be destroyed while the coroutine waits, so both are held
    // weakly and checked again after each wait before they are used.
    QPointer<PlayListPanel> self(this);
    QPointer<PlayController> controller = m_controller;
    if (!controller)
        co_return;
    const auto lists = co_await controller->fetchMySongLists();
    if (!self || !controller || !lists)
        co_return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mySongListsMenu"));
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 16px; }"));
    // Each action carries its index in the fetched lists, which is how the choice is matched to a
    // list afterwards.
    for (int i = 0; i < lists->size(); ++i)
        menu->addAction(lists->at(i).name)->setData(i);
    QAction* chosen = co_await showMenuBelow(m_mySongLists, menu);
    const int index = chosen ? chosen->data().toInt() : -1;
    // The menu is a child of the panel, so a panel that is gone has already deleted it.
    if (self)
        menu->deleteLater();
    if (!self || !controller || index < 0 || index >= lists->size())
        co_return;
    const bool playing = co_await controller->playMySongList(lists->at(index));
    // The panel closes only when the list really started; otherwise it stays open with its rows as
    // they were.
    if (self && playing)
        self->close();
}

void PlayListPanel::scrollToHighlighted()
{
    // The list scrolls by pixels, so row 7 starts at 280. The scroll bar limits a value beyond its
    // end, and the last rows simply stay at the bottom.
    if (m_highlighted >= 0)
        m_list->verticalScrollBar()->setValue(m_highlighted * kRowHeight);
}

PlayListPanel* openPlayListPanel(PlayController* controller, QWidget* context)
{
    if (!controller || !controller->currentMusic())
        return nullptr;
    auto* panel = new PlayListPanel(controller);
    // Three items make a sheet 200 high; eleven would need 520 and are held at 500, where the list
    // scrolls.
    panel->setFixedHeight(PlayListPanel::sheetHeightFor(int(panel->items().size())));
    QPointer<PlayListPanel> guard(panel);
    if (!SheetOverlay::open(panel, SheetOverlay::Placement::bottom, context))
        return nullptr;
    // With the panel as its context, the timer is dropped if the panel is destroyed within the
    // half second.
    QTimer::singleShot(500, panel, [guard]() {
        if (guard)
            guard->scrollToHighlighted();
    });
    return guard;
}
