/*
 * Builds the bar's widgets once in the constructor and afterwards only rewrites their contents.
 * The play controller, its modes and its item details each signal a change, and all three signals
 * end in the same refresh, which reads the values again from the controller. Play events from the
 * bus decide whether the bar is visible and whether the download mark may show. Taps travel the
 * other way: the buttons call the controller or open the play list, and the mouse handlers turn a
 * tap on the centre into a signal.
 */
#include "app/songs/ui/mini_player_bar.h"

#include "app/core/event_bus.h"
#include "app/core/theme_colors.h"
#include "app/songs/model/play_event.h"
#include "app/songs/play_controller.h"
#include "app/songs/ui/play_list_panel.h"
#include "app/songs/ui/player_icons.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/text_styles.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

// The controller must not be null here, since its modes and details are read and connected at
// once. Later uses go through the QPointer and stop when the controller is gone.
MiniPlayerBar::MiniPlayerBar(PlayController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("MiniPlayerBar"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, themePrimaryColor());
    setPalette(palette);
    setFixedHeight(56);
    // The style's raised hover panel is light; on the theme colour it would hide the white glyphs.
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 4px; background: transparent; }"
                                 "QToolButton:hover { background: rgba(255,255,255,50); }"
                                 "QToolButton:pressed { background: rgba(255,255,255,80); }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    m_mode =
        PlayerIcons::makeButton(controller->modes()->modeIcon(), controller->modes()->modeText(), 26, this);
    connect(m_mode, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->modes()->cyclePlayMode();
    });
    row->addWidget(m_mode);

    // The labels and the progress line inside don't take mouse presses, so a press on them climbs
    // through this plain widget to the bar's own mouse handlers.
    m_centre = new QWidget(this);
    m_centre->setToolTip(QStringLiteral("点击进入播放界面"));
    m_centre->setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(m_centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_title = new QLabel(m_centre);
    m_title->setObjectName(QStringLiteral("playerTitle"));
    m_title->setTextFormat(Qt::PlainText);
    TextStyles::baseWhite.applyTo(m_title);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    m_downloadMark = new QLabel(m_centre);
    m_downloadMark->setObjectName(QStringLiteral("downloadMark"));
    m_downloadMark->hide();
    titleRow->addWidget(m_downloadMark);
    titleRow->addWidget(m_title, 1);
    column->addLayout(titleRow);
    m_progress = new QProgressBar(m_centre);
    // A thousand steps stand for the whole song, so a fraction can be set as a whole number: 0.25
    // becomes 250.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    column->addWidget(m_progress);
    auto* times = new QHBoxLayout;
    m_position = new QLabel(m_centre);
    m_singer = new QLabel(m_centre);
    m_singer->setTextFormat(Qt::PlainText);
    m_singer->setAlignment(Qt::AlignCenter);
    m_duration = new QLabel(m_centre);
    for (QLabel* label : {m_position, m_singer, m_duration})
        TextStyles::white10.applyTo(label);
    m_singer->setStyleSheet(QStringLiteral("color: rgba(255,255,255,170);"));
    times->addWidget(m_position);
    times->addWidget(m_singer, 1);
    times->addWidget(m_duration);
    column->addLayout(times);
    // The tests and the views read the three texts as one line.
    m_times = new QLabel(this);
    // It is in no layout and stays hidden, yet refresh keeps its text current.
    m_times->hide();
    row->addWidget(m_centre, 1);

    m_playList = PlayerIcons::makeButton(0xE05F, QStringLiteral("播放列表"), 26, this);
    connect(m_playList, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            openPlayListPanel(m_controller, this);
    });
    row->addWidget(m_playList);

    connect(controller, &PlayController::changed, this, &MiniPlayerBar::refresh);
    connect(controller->modes(), &PlayModes::changed, this, &MiniPlayerBar::refresh);
    connect(controller->details(), &PlayItemDetails::changed, this, &MiniPlayerBar::refresh);
    // An event of any other kind than downloading or playing hides the bar. The flag is stored
    // before refresh runs, because refresh decides from it whether the download mark shows.
    EventBus::instance().subscribe<PlayEvent>(this, [this](const PlayEvent& event) {
        m_downloading = event.kind == PlayEventKind::downloading;
        setVisible(m_downloading || event.kind == PlayEventKind::playing);
        refresh();
    });
    hide();
    refresh();
}

void MiniPlayerBar::refresh()
{
    if (!m_controller)
        return;
    PlayerIcons::setButtonIcon(m_mode, m_controller->modes()->modeIcon(), 26);
    m_mode->setToolTip(m_controller->modes()->modeText());
    PlayerIcons::setButtonIcon(m_playList, 0xE05F, 26);
    m_title->setText(m_controller->details()->title());
    // A state icon of 0 means there is no glyph to draw, so the mark stays hidden even during a
    // download.
    m_downloadMark->setVisible(m_downloading && m_controller->stateIcon() != 0);
    if (m_downloading)
        m_downloadMark->setPixmap(AppIcons::icon(m_controller->stateIcon(), 16, Qt::white).pixmap(16, 16));
    m_progress->setValue(int(m_controller->progress() * 1000));
    // HexArgb writes the colour as #AARRGGBB, which keeps its transparency in the style sheet.
    m_progress->setStyleSheet(QStringLiteral("QProgressBar{background: rgba(255,255,255,60); border: 0;}"
                                             "QProgressBar::chunk{background: %1;}")
                                  .arg(m_controller->progressColour().name(QColor::HexArgb)));
    m_position->setText(m_controller->positionText());
    m_singer->setText(m_controller->details()->singer());
    m_duration->setText(m_controller->durationText());
    m_times->setText(m_controller->positionText() + QLatin1Char(' ') + m_controller->details()->singer() +
                     QLatin1Char(' ') + m_controller->durationText());
}

void MiniPlayerBar::mousePressEvent(QMouseEvent* event)
{
    // An event passed up from a child arrives in the bar's coordinates, the same ones the centre's
    // geometry is given in, so the two compare directly.
    if (event->button() == Qt::LeftButton && m_centre->geometry().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void MiniPlayerBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The tap counts on release and only while still over the centre, so sliding off before
    // letting go cancels it.
    if (event->button() == Qt::LeftButton && m_centre->geometry().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT openPlayerRequested();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
