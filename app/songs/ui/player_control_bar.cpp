/*
 * Builds the playback bar and keeps it in step with the play controller, holding no playback state
 * of its own. State flows one way: the controller, its modes and its item details each signal a
 * change, and refresh() then rewrites every changeable part of the bar. Clicks go the other way,
 * as calls on the controller, and show up here once it signals back. The player outlives no
 * promise to the bar, so handlers test the weak pointer before using it.
 */
#include "app/songs/ui/player_control_bar.h"

#include "app/core/theme_colors.h"
#include "app/songs/play_controller.h"
#include "app/songs/ui/play_list_panel.h"
#include "app/songs/ui/play_view.h"
#include "app/songs/ui/player_icons.h"
#include "app/widgets/text_styles.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

// The controller must not be null here: its icons, modes and details are read and connected
// without a check. Only the handlers that run later allow for it being gone.
PlayerControlBar::PlayerControlBar(PlayController* controller, std::function<void()> playPageList,
                                   QWidget* parent)
    : QWidget(parent), m_controller(controller), m_playPageList(std::move(playPageList))
{
    setObjectName(QStringLiteral("PlayerControlBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_progress = new QProgressBar(this);
    // Counts in thousandths, matching the factor that refresh() applies to progress(); change the
    // two together.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    column->addWidget(m_progress);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 2, 6, 2);
    m_titleArea = new QWidget(this);
    m_titleArea->setCursor(Qt::PointingHandCursor);
    auto* texts = new QVBoxLayout(m_titleArea);
    texts->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_titleArea);
    m_singer = new QLabel(m_titleArea);
    // Titles and singers are data: with the default format, text that looks like markup would be
    // drawn as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_singer->setTextFormat(Qt::PlainText);
    TextStyles::grey12.applyTo(m_singer);
    texts->addWidget(m_title);
    texts->addWidget(m_singer);
    row->addWidget(m_titleArea, 1);

    // Drawn in makeButton()'s default white for now; the refresh() that ends the constructor
    // recolours it, and the same goes for the play button.
    m_mode =
        PlayerIcons::makeButton(controller->modes()->modeIcon(), controller->modes()->modeText(), 24, this);
    connect(m_mode, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->modes()->cyclePlayMode();
    });
    // refresh() does not touch this button, nor the next and list ones, so they get their theme
    // colour here.
    auto* previous =
        PlayerIcons::makeButton(0xE045, QStringLiteral("播放上一首"), 26, this, themePrimaryColor());
    connect(previous, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->playPrevious();
    });
    m_playPause = PlayerIcons::makeButton(controller->playPauseIcon(), QString(), 32, this);
    connect(m_playPause, &QAbstractButton::clicked, this, &PlayerControlBar::pressPlay);
    auto* next = PlayerIcons::makeButton(0xE044, QStringLiteral("播放下一首"), 26, this, themePrimaryColor());
    connect(next, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->playNext();
    });
    auto* list = PlayerIcons::makeButton(0xE05F, QStringLiteral("播放列表"), 24, this, themePrimaryColor());
    connect(list, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            openPlayListPanel(m_controller, this);
    });
    for (QAbstractButton* button : {m_mode, previous, m_playPause, next, list})
        row->addWidget(button);

    m_timeArea = new QWidget(this);
    m_timeArea->setCursor(Qt::PointingHandCursor);
    auto* timeRow = new QHBoxLayout(m_timeArea);
    timeRow->setContentsMargins(4, 0, 0, 0);
    timeRow->addWidget(new QLabel(QStringLiteral("谱"), m_timeArea));
    m_times = new QLabel(m_timeArea);
    TextStyles::size12.applyTo(m_times);
    timeRow->addWidget(m_times);
    row->addWidget(m_timeArea);
    column->addLayout(row);

    // The bar answers its own signal, so a click on the title or times opens the player without
    // the page connecting anything.
    connect(this, &PlayerControlBar::openPlayerRequested, this, [this]() {
        if (m_controller)
            openPlayerView(m_controller, this);
    });
    connect(controller, &PlayController::changed, this, &PlayerControlBar::refresh);
    connect(controller->modes(), &PlayModes::changed, this, &PlayerControlBar::refresh);
    connect(controller->details(), &PlayItemDetails::changed, this, &PlayerControlBar::refresh);
    // No signal has arrived yet, so this call gives the labels their first text and the two
    // changing buttons their theme colour.
    refresh();
}

// Toggles the current item only if it came from PlaySource::song or is playing right now;
// otherwise the page's list is started. For example, an item from PlaySource::main is toggled
// while it plays, but once it is paused the next press starts the page's list instead of resuming
// it.
void PlayerControlBar::pressPlay()
{
    if (!m_controller)
        return;
    // A score's own song or another list is not this page's: play starts the page's list.
    if (!m_controller->currentMusic() ||
        (m_controller->playSource() != PlaySource::song && !m_controller->isPlayerPlaying())) {
        // With an empty callback the press ends here and does not fall back to toggling.
        if (m_playPageList)
            m_playPageList();
        return;
    }
    m_controller->togglePlayPause();
}

void PlayerControlBar::refresh()
{
    if (!m_controller)
        return;
    const PlayController& c = *m_controller;
    // A progress of 0.4567 becomes 456, as the cast drops the fraction. QProgressBar ignores a
    // value outside its range, leaving the line where it was.
    m_progress->setValue(int(c.progress() * 1000));
    m_title->setText(c.details()->title());
    m_singer->setText(c.details()->singer());
    // A hidden label takes no room in the layout, so a title without a singer gets the full
    // height.
    m_singer->setVisible(!c.details()->singer().isEmpty());
    const QColor theme = themePrimaryColor();
    PlayerIcons::setButtonIcon(m_mode, c.modes()->modeIcon(), 24, theme);
    m_mode->setToolTip(c.modes()->modeText());
    PlayerIcons::setButtonIcon(m_playPause, c.playPauseIcon(), 32, theme);
    // The tip is chosen from the same icon value that was just drawn, so the two cannot disagree.
    m_playPause->setToolTip(c.playPauseIcon() == PlayController::kIconPlay ? QStringLiteral("按下播放")
                                                                           : QStringLiteral("按下暂停"));
    // Hiding the area also stops it from opening the player, since mouseReleaseEvent() checks its
    // visibility.
    m_timeArea->setVisible(!c.durationText().isEmpty());
    // Wide enough: one line; narrow: the position above a short rule above the duration.
    m_times->setText(m_timeArea->width() >= 90
                         ? c.positionText() + QLatin1Char('/') + c.durationText()
                         : c.positionText() + QStringLiteral("\n──\n") + c.durationText());
}

// The times are written on one line or three depending on the area's width, and no controller
// signal comes with a resize.
void PlayerControlBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

// Labels leave mouse events unhandled, so clicks on them travel up to the bar, while the buttons
// keep their own. Both areas are direct children of the bar, so their geometry and the event
// position share its coordinates.
void PlayerControlBar::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const bool onTitle = m_titleArea->geometry().contains(at) && m_controller && m_controller->currentMusic();
    // The visibility test is needed because a hidden widget keeps its last geometry and would
    // still match the click.
    if (onTitle || (m_timeArea->isVisible() && m_timeArea->geometry().contains(at)))
        Q_EMIT openPlayerRequested();
    QWidget::mouseReleaseEvent(event);
}
