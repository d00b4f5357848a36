/*
 * Lays out the full player around two content views, score and lyrics, which are kept in static
 * slots and lent to whichever player view is open. The constructor fills the slots, builds header
 * and controls, and then applies a layout; each resize may switch between the narrow form with
 * tabs and the wide form with both views side by side. Buttons and the slider only call the
 * controller or its helpers, and their change signals lead back to refresh, which rewrites the
 * widgets from the controller's state. When another panel or page has to take over, the view emits
 * a close request, which the sheet around it carries out.
 */
#include "app/songs/ui/play_view.h"

#include "app/core/registry.h"
#include "app/core/theme_colors.h"
#include "app/songs/login_guard.h"
#include "app/songs/play_controller.h"
#include "app/songs/song_list_controller.h"
#include "app/songs/song_list_page_opener.h"
#include "app/songs/ui/add_to_song_list_panel.h"
#include "app/songs/ui/play_list_panel.h"
#include "app/songs/ui/player_icons.h"
#include "app/songs/ui/sleep_timer_dialog.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/menu_below.h"
#include "app/widgets/sheet_overlay.h"
#include "app/widgets/text_styles.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The kept content views, with the one that made each; a closing player view hands them back here.
struct KeptView
{
    // Becomes null by itself if the view is deleted elsewhere, and the next keptView call then
    // makes a new one.
    QPointer<QWidget> view;
    // Held weakly so that a kept view doesn't keep its maker alive after the maker is
    // unregistered.
    std::weak_ptr<void> madeBy;
    bool madeByService = false;
};
// One slot for the whole program, created on the first call, so a reopened player finds the same
// view again with its state.
KeptView& keptScoreView()
{
    static KeptView kept;
    return kept;
}
KeptView& keptLyricView()
{
    static KeptView kept;
    return kept;
}
// Returns the slot's view, making it first if the slot is empty or its view no longer fits the
// registered maker. The maker's method comes in as a pointer, so score and lyrics share this code.
// The slot, not the caller, keeps track of the view.
template <class Maker>
QWidget* keptView(KeptView& kept, QWidget* (Maker::*make)(PlayController*), PlayController* controller,
                  const QString& name)
{
    const std::shared_ptr<Maker> maker = Registry::service<Maker>();
    const std::shared_ptr<void> made = kept.madeBy.lock();
    // A view from a maker is stale once that maker is gone or another one is registered. A blank
    // one made without a maker is stale as soon as any maker exists. So blank and still no maker
    // keeps the blank, while blank and then a maker replaces it.
    const bool stale =
        kept.madeByService ? !made || made != std::static_pointer_cast<void>(maker) : bool(maker);
    // Deleting the view also clears the QPointer, which sends the code into the branch below to
    // build the replacement.
    if (kept.view && stale)
        delete kept.view.data();
    if (!kept.view) {
        QWidget* view = maker ? (maker.get()->*make)(controller) : nullptr;
        if (!view) {
            // The lyrics come with their own room; until then the tab stays empty.
            view = new QWidget;
        }
        view->setObjectName(name);
        kept.view = view;
        kept.madeBy = maker;
        // Records whether a maker was registered, not whether it returned a view. If it returned
        // null, the blank widget stays until the maker changes.
        kept.madeByService = bool(maker);
    }
    return kept.view;
}
// The slider's whole numbers from 0 to 1000 stand for fractions of the song from 0 to 1.
constexpr int kSliderSteps = 1000;
constexpr int kThumbUpFilled = 0xE8DC;   // thumb_up
constexpr int kThumbUpOutlined = 0xE9F3; // thumb_up_off_alt
constexpr int kPlaylistAdd = 0xE03B;
constexpr int kPlaylistAdded = 0xE065; // playlist_add_check: the song is in one of the user's lists
} // namespace

// The order matters: the slots must be filled and the header, stack and controls built before
// applyLayout, which places them all and calls refresh. The controller must not be null, as its
// modes, details and options are connected directly. The narrow layout is only a start; the first
// resize picks the fitting one.
PlayView::PlayView(PlayController* controller, QWidget* parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("PlayView"));
    keptView(keptScoreView(), &PlayerScoreView::makeScoreView, controller, QStringLiteral("playerScoreView"));
    keptView(keptLyricView(), &PlayerLyricView::makeLyricView, controller, QStringLiteral("playerLyricView"));
    m_header = buildHeader();
    m_tabContent = new QStackedWidget(this);
    m_controls = buildControls();
    connect(controller, &PlayController::changed, this, &PlayView::refresh);
    connect(controller->modes(), &PlayModes::changed, this, &PlayView::refresh);
    connect(controller->details(), &PlayItemDetails::changed, this, &PlayView::refresh);
    connect(controller->viewOptions(), &PlayViewOptions::changed, this, &PlayView::refresh);
    applyLayout(false);
    refresh();
}

PlayView::~PlayView()
{
    // The content views outlive the sheet.
    for (QWidget* view : {scoreView(), lyricView()}) {
        // This runs before the base class deletes the child widgets, so a view taken out here
        // survives. One without a parent is already free and is left alone.
        if (view && view->parent()) {
            view->hide();
            view->setParent(nullptr);
        }
    }
}

QWidget* PlayView::scoreView() const
{
    return keptScoreView().view;
}

QWidget* PlayView::lyricView() const
{
    return keptLyricView().view;
}

// Holds both a centred title and the pair of tabs; applyLayout shows the title when wide and the
// tabs when narrow.
QWidget* PlayView::buildHeader()
{
    auto* header = new QWidget(this);
    header->setFixedHeight(44);
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, themePrimaryColor());
    header->setPalette(palette);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 0, 4, 0);
    auto* close = PlayerIcons::makeButton(0xE5CD, QStringLiteral("关闭"), 24, header);
    close->setObjectName(QStringLiteral("playViewClose"));
    connect(close, &QAbstractButton::clicked, this, &PlayView::closeRequested);
    row->addWidget(close);
    m_headerTitle = new QLabel(header);
    m_headerTitle->setTextFormat(Qt::PlainText);
    m_headerTitle->setAlignment(Qt::AlignCenter);
    TextStyles::white16.applyTo(m_headerTitle);
    row->addWidget(m_headerTitle, 1);
    m_tabs = new QWidget(header);
    auto* tabs = new QHBoxLayout(m_tabs);
    tabs->setContentsMargins(0, 0, 0, 0);
    m_scoreTab = new QPushButton(QStringLiteral("歌谱"), m_tabs);
    m_lyricTab = new QPushButton(QStringLiteral("歌词"), m_tabs);
    for (int i = 0; i < 2; ++i) {
        QPushButton* tab = i == 0 ? m_scoreTab : m_lyricTab;
        tab->setCheckable(true);
        tab->setObjectName(i == 0 ? QStringLiteral("scoreTab") : QStringLiteral("lyricTab"));
        // A checkable button flips its own state on a click, so tapping the tab already selected
        // would uncheck it. The refresh that follows sets both tabs from the stored choice again.
        connect(tab, &QPushButton::clicked, this, [this, i]() {
            if (m_controller)
                m_controller->viewOptions()->selectTab(i);
            refresh();
        });
        tabs->addWidget(tab);
    }
    row->addWidget(m_tabs, 1);
    m_menu = PlayerIcons::makeButton(0xE5D4, QStringLiteral("更多功能"), 24, header);
    m_menu->setObjectName(QStringLiteral("playViewMenu"));
    connect(m_menu, &QAbstractButton::clicked, this, &PlayView::openMenu);
    row->addWidget(m_menu);
    return header;
}

// Builds everything below the content: texts with the like and add buttons, the seek slider, the
// times with the mark, the row of seek buttons and the transport buttons. Values that change are
// left for refresh to fill in. The result is one widget, so applyLayout can move it as a whole.
QWidget* PlayView::buildControls()
{
    auto* controls = new QWidget(this);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(10, 6, 10, 6);

    auto* top = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    m_title = new QLabel(controls);
    m_title->setObjectName(QStringLiteral("playViewTitle"));
    TextStyles::size14.applyTo(m_title);
    auto* subtitle = new QHBoxLayout;
    subtitle->setSpacing(10);
    m_book = new QLabel(controls);
    m_singer = new QLabel(controls);
    for (QLabel* label : {m_title, m_book, m_singer})
        label->setTextFormat(Qt::PlainText);
    TextStyles::grey12.applyTo(m_book);
    TextStyles::grey12.applyTo(m_singer);
    subtitle->addWidget(m_book);
    subtitle->addWidget(m_singer);
    subtitle->addStretch(1);
    texts->addWidget(m_title);
    texts->addLayout(subtitle);
    top->addLayout(texts, 1);
    m_like = PlayerIcons::makeButton(kThumbUpOutlined, QStringLiteral("点赞"), 24, controls);
    m_like->setObjectName(QStringLiteral("likeButton"));
    connect(m_like, &QAbstractButton::clicked, this, [this]() { pressLike(); });
    top->addWidget(m_like);
    m_addToSongList = PlayerIcons::makeButton(kPlaylistAdd, QStringLiteral("添加到歌单"), 24, controls);
    m_addToSongList->setObjectName(QStringLiteral("addToSongListButton"));
    connect(m_addToSongList, &QAbstractButton::clicked, this, [this]() { pressAddToSongList(); });
    top->addWidget(m_addToSongList);
    column->addLayout(top);

    m_slider = new QSlider(Qt::Horizontal, controls);
    m_slider->setObjectName(QStringLiteral("seekSlider"));
    m_slider->setRange(0, kSliderSteps);
    // Only the user's own moves seek; the progress sets the value with signals blocked.
    connect(m_slider, &QSlider::actionTriggered, this, [this](int action) {
        // A drag sends this action again and again, so it is skipped here and the release handler
        // below seeks once at the end. Key and page steps pass and seek at once.
        if (action == QAbstractSlider::SliderMove || !m_controller)
            return;
        // At this moment the slider's position has moved but its value hasn't, so the position
        // must be read. 250 of 1000 gives 0.25; without the cast the whole-number division would
        // give 0.
        m_controller->seekToFraction(double(m_slider->sliderPosition()) / kSliderSteps);
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this]() {
        if (m_controller)
            m_controller->seekToFraction(double(m_slider->sliderPosition()) / kSliderSteps);
    });
    column->addWidget(m_slider);

    auto* times = new QHBoxLayout;
    m_position = new QLabel(controls);
    m_mark = new QPushButton(controls);
    m_mark->setObjectName(QStringLiteral("markButton"));
    m_mark->setFlat(true);
    connect(m_mark, &QPushButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->seekToMark();
    });
    m_duration = new QLabel(controls);
    times->addWidget(m_position);
    times->addStretch(1);
    times->addWidget(m_mark);
    times->addStretch(1);
    times->addWidget(m_duration);
    column->addLayout(times);

    m_seekRow = new QWidget(controls);
    m_seekRow->setObjectName(QStringLiteral("seekRow"));
    auto* seeks = new QHBoxLayout(m_seekRow);
    seeks->setContentsMargins(0, 0, 0, 0);
    // The delta 0 marks the blank middle button, which stores the current position instead of
    // seeking. The button that jumps back to it is the one between the times above.
    const QList<std::pair<QString, int>> steps{{QStringLiteral("-5s"), -5},
                                               {QStringLiteral("-10s"), -10},
                                               {QString(), 0},
                                               {QStringLiteral("+5s"), 5},
                                               {QStringLiteral("+10s"), 10}};
    for (const auto& [label, delta] : steps) {
        auto* button = new QPushButton(label, m_seekRow);
        // The widths follow the stretch alone, so the blank button is exactly twice the others.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setMinimumWidth(1);
        button->setObjectName(delta == 0 ? QStringLiteral("markPositionButton")
                                         : QStringLiteral("seek") + label);
        // A structured binding can't be captured by a lambda before C++20, so the value is copied
        // into a plain variable.
        const int d = delta;
        connect(button, &QPushButton::clicked, this, [this, d]() {
            if (!m_controller)
                return;
            if (d == 0)
                m_controller->markPosition();
            else
                m_controller->seekRelative(d);
        });
        // The stretches 1, 1, 2, 1, 1 add up to 6, so the middle button gets a third of the width
        // shared out.
        seeks->addWidget(button, delta == 0 ? 2 : 1);
    }
    column->addWidget(m_seekRow);

    auto* buttons = new QHBoxLayout;
    m_mode = PlayerIcons::makeButton(m_controller->modes()->modeIcon(), m_controller->modes()->modeText(), 28,
                                     controls);
    connect(m_mode, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->modes()->cyclePlayMode();
    });
    auto* previous =
        PlayerIcons::makeButton(0xE045, QStringLiteral("播放上一首"), 32, controls, themePrimaryColor());
    connect(previous, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->playPrevious();
    });
    m_playPause = PlayerIcons::makeButton(m_controller->playPauseIcon(), QString(), 52, controls);
    m_playPause->setObjectName(QStringLiteral("playPauseButton"));
    connect(m_playPause, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->togglePlayPause();
    });
    auto* next =
        PlayerIcons::makeButton(0xE044, QStringLiteral("播放下一首"), 32, controls, themePrimaryColor());
    connect(next, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->playNext();
    });
    auto* list =
        PlayerIcons::makeButton(0xE05F, QStringLiteral("播放列表"), 28, controls, themePrimaryColor());
    connect(list, &QAbstractButton::clicked, this, [this]() {
        if (m_controller)
            openPlayListPanel(m_controller, this);
    });
    // A stretch before each button and one after the last spread the five evenly across any width.
    for (QAbstractButton* button : {m_mode, previous, m_playPause, next, list}) {
        buttons->addStretch(1);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    return controls;
}

// A false result closes the player. The view may be destroyed during the wait, so the signal is
// sent through the weak pointer and only if it is still there.
QCoro::Task<> PlayView::pressLike()
{
    QPointer<PlayView> self(this);
    QPointer<PlayController> controller = m_controller;
    if (!controller)
        co_return;
    const bool loggedIn = co_await controller->details()->likeCurrentItem();
    if (self && !loggedIn)
        Q_EMIT self->closeRequested();
}

// Does nothing without a current item, so no login is asked for when there is nothing to add.
// After the wait only the weak pointer may be used to reach the view.
QCoro::Task<> PlayView::pressAddToSongList()
{
    QPointer<PlayView> self(this);
    if (!m_controller || !m_controller->currentMusic())
        co_return;
    const bool loggedIn = co_await LoginGuard::requireLogin();
    if (!self)
        co_return;
    // The account panel opened instead: the player makes way for it.
    if (!loggedIn)
        Q_EMIT self->closeRequested();
    else
        openAddToSongListSheet(self->m_controller, self);
}

void PlayView::openMenu()
{
    if (!m_controller)
        return;
    auto* menu = new QMenu(this);
    QAction* sleep = menu->addAction(QStringLiteral("定时关闭"));
    QAction* seeks = menu->addAction(QStringLiteral("快进快退"));
    // The entry exists only while something is registered to open the page; otherwise the pointer
    // is null, and the test further down allows for that.
    QAction* songLists =
        Registry::isServed<SongListPageOpener>() ? menu->addAction(QStringLiteral("我的歌单")) : nullptr;
    QPointer<PlayView> self(this);
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine and live as long as it does, while captures would belong to the temporary
    // lambda, which is gone after this statement although the coroutine is still waiting.
    [](QPointer<PlayView> self, QMenu* menu, QAction* sleep, QAction* seeks,
       QAction* songLists) -> QCoro::Task<> {
        QAction* chosen = co_await showMenuBelow(self ? self->m_menu : nullptr, menu);
        menu->deleteLater();
        // A menu closed without a choice gives null and ends here.
        if (!self || !self->m_controller || !chosen)
            co_return;
        if (chosen == sleep) {
            showSleepTimerDialog(self->m_controller->sleepTimer(), self);
        } else if (chosen == seeks) {
            // The entry is a switch: it turns the row of seek buttons on or off, and refresh shows
            // the stored setting.
            self->m_controller->viewOptions()->setShowSeekButtons(
                !self->m_controller->viewOptions()->showSeekButtons());
        } else if (songLists && chosen == songLists) {
            // The player sheet makes way for the page, or for the account panel when nobody is logged in.
            const bool loggedIn = co_await LoginGuard::requireLogin();
            if (!self)
                co_return;
            // The opener is looked up after the login wait, because the one seen when the menu was
            // built may no longer be registered. The page is opened before the player is asked to
            // close, and the close request is sent with or without a login.
            if (const auto opener = Registry::service<SongListPageOpener>(); loggedIn && opener)
                opener->openSongListPage(SongListController::mineTab);
            Q_EMIT self->closeRequested();
        }
    }(self, menu, sleep, seeks, songLists);
}

// Takes the current arrangement apart and builds the other one from the same widgets. Nothing in
// the content views or controls is recreated, so their state survives the switch.
void PlayView::applyLayout(bool wide)
{
    // Resizes come in large numbers, and only one that crosses the width limit needs a rebuild.
    // The first flag lets the constructor's call through, when no layout exists yet.
    if (m_laidOut && wide == m_wide)
        return;
    m_laidOut = true;
    m_wide = wide;
    // A widget accepts a new layout only when it has none. Deleting the old one leaves the widgets
    // it arranged alive, as they belong to their parent widget.
    delete layout();
    for (QWidget* view : {scoreView(), lyricView()}) {
        if (m_tabContent->indexOf(view) >= 0)
            m_tabContent->removeWidget(view);
        // Both views and the controls must be moved out to this widget before the side box is
        // deleted below, or the box would delete the lyrics and controls along with itself.
        view->setParent(this);
    }
    m_controls->setParent(this);
    delete m_sideBox;
    m_sideBox = nullptr;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    m_headerTitle->setVisible(wide);
    m_tabs->setVisible(!wide);
    if (wide) {
        m_tabContent->hide();
        auto* row = new QHBoxLayout;
        row->addWidget(scoreView(), 1);
        m_sideBox = new QWidget(this);
        m_sideBox->setFixedWidth(320);
        auto* side = new QVBoxLayout(m_sideBox);
        side->setContentsMargins(0, 0, 0, 0);
        side->addWidget(lyricView(), 1);
        side->addWidget(m_controls);
        row->addWidget(m_sideBox);
        column->addLayout(row, 1);
        // A widget is hidden when it changes parent, so the moved ones have to be shown again.
        for (QWidget* widget : {scoreView(), lyricView(), m_controls, m_sideBox})
            widget->show();
    } else {
        // The score goes in first and the lyrics second, so the stack's indexes match the tab
        // numbers 0 and 1 that refresh uses.
        m_tabContent->addWidget(scoreView());
        m_tabContent->addWidget(lyricView());
        m_tabContent->show();
        column->addWidget(m_tabContent, 1);
        column->addWidget(m_controls);
        m_controls->show();
    }
    // The stack has just been refilled or emptied, so the selected page has to be set again.
    refresh();
}

void PlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The comparison is strict: a width of exactly kWideLayoutWidth still gets the narrow layout.
    applyLayout(event->size().width() > kWideLayoutWidth);
}

// Rewrites all changing widgets from the controller, whichever signal came in. It may run at any
// time once header, stack and controls exist, and it does nothing after the controller is gone.
void PlayView::refresh()
{
    if (!m_controller)
        return;
    const PlayController& c = *m_controller;
    m_headerTitle->setText(c.details()->title());
    m_title->setText(c.details()->title());
    m_book->setText(c.details()->bookName());
    m_singer->setText(c.details()->singer());
    // Setting the checked state in code doesn't emit clicked, so this can't loop back into
    // selecting a tab.
    m_scoreTab->setChecked(c.viewOptions()->selectedTab() == 0);
    m_lyricTab->setChecked(c.viewOptions()->selectedTab() == 1);
    // In the wide layout the stack holds no views. Any choice other than 1 falls back to the
    // score.
    if (!m_wide)
        m_tabContent->setCurrentIndex(c.viewOptions()->selectedTab() == 1 ? 1 : 0);
    // Liking and adding both need an online item and a login, so the two buttons disappear
    // together when either is unavailable.
    m_like->setVisible(!c.details()->noOnlineId() && LoginGuard::isInstalled());
    m_addToSongList->setVisible(!c.details()->noOnlineId() && LoginGuard::isInstalled());
    PlayerIcons::setButtonIcon(m_addToSongList, c.details()->isFavorite() ? kPlaylistAdded : kPlaylistAdd, 24,
                               themePrimaryColor());
    PlayerIcons::setButtonIcon(m_like, c.details()->isZan() ? kThumbUpFilled : kThumbUpOutlined, 24,
                               themePrimaryColor());
    // While the user holds the thumb, the progress must not pull it away; the next refresh after
    // the release catches up.
    if (!m_slider->isSliderDown()) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(int(c.progress() * kSliderSteps));
    }
    // Plain white, which the mini bar draws on its theme-coloured ground, is replaced by the theme
    // colour here. Other colours are kept with their transparency.
    m_slider->setStyleSheet(QStringLiteral("QSlider::sub-page:horizontal{background: %1;}")
                                .arg(c.progressColour() == QColor(Qt::white)
                                         ? themePrimaryColor().name()
                                         : c.progressColour().name(QColor::HexArgb)));
    m_position->setText(c.positionText());
    m_duration->setText(c.durationText());
    m_mark->setText(c.markText());
    // With no mark set the text is empty, and an empty flat button could still be clicked, so it
    // is hidden.
    m_mark->setVisible(!c.markText().isEmpty());
    m_seekRow->setVisible(c.viewOptions()->showSeekButtons());
    PlayerIcons::setButtonIcon(m_mode, c.modes()->modeIcon(), 28, themePrimaryColor());
    m_mode->setToolTip(c.modes()->modeText());
    PlayerIcons::setButtonIcon(m_playPause, c.playPauseIcon(), 52, themePrimaryColor());
    // The tooltip names what a press will do, judged by the icon shown, so icon and text can't
    // disagree.
    m_playPause->setToolTip(c.playPauseIcon() == PlayController::kIconPlay ? QStringLiteral("按下播放")
                                                                           : QStringLiteral("按下暂停"));
}

// Wraps a new PlayView in a plain sheet widget and opens it over the whole area. The view only
// asks to be closed; the connection here lets the sheet do it. Returns null without a controller
// or when the overlay doesn't open.
QWidget* openPlayerView(PlayController* controller, QWidget* context)
{
    if (!controller)
        return nullptr;
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("PlayerSheet"));
    sheet->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new PlayView(controller, sheet);
    layout->addWidget(view);
    QObject::connect(view, &PlayView::closeRequested, sheet, &QWidget::close);
    // The weak pointer turns null if the sheet is destroyed during opening, so the caller never
    // receives a dangling one.
    QPointer<QWidget> guard(sheet);
    if (!SheetOverlay::open(sheet, SheetOverlay::Placement::fill, context))
        return nullptr;
    return guard;
}
