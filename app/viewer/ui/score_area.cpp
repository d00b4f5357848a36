/*
 * Stacks the score image, its toolbar and the other overlays in one widget, and places them all
 * again when the size or the controller's state changes. Gestures on the image, or on the words
 * view that can cover it, are passed to the controller; those on the image do nothing here while
 * projecting. Projection, recording, uploads and exports are looked up in the registry when they
 * are needed, and without such a service its part does nothing or is left out. During projection
 * two hooks on the image view pass its scroll position and file on to the projection windows.
 */
#include "app/viewer/ui/score_area.h"

#include "app/viewer/ui/score_words_view.h"

#include "app/core/registry.h"
#include "app/library/song_book_store.h"
#include "app/library/song_notifier.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/screen_list.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_image_model.h"
#include "app/viewer/score_outputs.h"
#include "app/viewer/score_playback.h"
#include "app/viewer/ui/image_view.h"
#include "app/viewer/ui/projection_screen_chooser.h"
#include "app/viewer/ui/score_toolbar.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"
#include "app/widgets/text_styles.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {
// The percentage of a running upload: a ring of stroke 4 around a round label in the theme colour.
class ProgressBadge : public QWidget
{
public:
    ProgressBadge(ScoreController* score, QWidget* parent) : QWidget(parent), m_score(score)
    {
        setObjectName(QStringLiteral("progressBadge"));
        setFixedSize(64, 64);
        // The badge lies over the middle of the page; clicks on it go through to what is below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_score)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_score->themeColor());
        painter.drawEllipse(rect().adjusted(8, 8, -8, -8));
        QPen pen(m_score->themeColor().lighter(150), 4);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc starts at 90 * 16, the top, and the minus sign makes it run clockwise: 25
        // percent gives -1440, a quarter turn to the right.
        const int span = -static_cast<int>(360.0 * 16 * m_score->progressPercent() / 100.0);
        // The inset of 2 is half the pen's width, so the outer edge of the stroke just reaches the
        // widget's border and is not cut off.
        painter.drawArc(rect().adjusted(2, 2, -2, -2), 90 * 16, span);
        painter.setPen(Qt::white);
        painter.setFont(TextStyles::font(14, true));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_score->progressPercent()));
    }

private:
    QPointer<ScoreController> m_score;
};
constexpr int kProjectionBarHeight = 48;
const QMargins kNormalPadding(0, 0, 0, 100);
} // namespace

// Creates every part up front and hides those that depend on a state; the words view is the
// exception and is made on first use. The score may be null: the connections to it are then left
// out and placeOverlays places the image alone.
ScoreArea::ScoreArea(ScoreController* score, QWidget* parent) : QWidget(parent), m_score(score)
{
    setObjectName(QStringLiteral("ScoreArea"));
    m_imageModel = new ScoreImageModel(score ? score->scoreNotifier() : nullptr, this);
    m_view = new ImageView(m_imageModel, this);
    m_toolbar = new ScoreToolbar(score, this);
    m_stopRecording = new QPushButton(AppIcons::glyph(IconGlyphs::kStopRecording), this);
    m_stopRecording->setObjectName(QStringLiteral("stopRecording"));
    m_stopRecording->setFont(AppIcons::font(24));
    m_stopRecording->setFixedSize(48, 48);
    m_stopRecording->setToolTip(QStringLiteral("停止录音"));
    m_stopRecording->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #FF5722; "
                                                  "border: none; border-radius: 24px; }"));
    m_stopRecording->hide();
    m_progress = new ProgressBadge(score, this);
    m_progress->hide();
    m_projectionBar = new QWidget(this);
    m_projectionBar->setObjectName(QStringLiteral("projectionBar"));
    m_projectionBar->setAttribute(Qt::WA_StyledBackground);
    // The bar stays light in both themes, so its text is the light theme's dark text, never the
    // dark theme's white.
    m_projectionBar->setStyleSheet(QStringLiteral("#projectionBar { background: rgba(255, 255, 255, 179); }"
                                                  "QPushButton { border: none; padding: 8px 16px; "
                                                  "color: rgba(0, 0, 0, 222); }"));
    auto* barLayout = new QHBoxLayout(m_projectionBar);
    barLayout->setContentsMargins(8, 0, 8, 0);
    auto* screensButton = new QPushButton(QStringLiteral("投影屏幕设置"), m_projectionBar);
    screensButton->setObjectName(QStringLiteral("projectionScreens"));
    screensButton->setFont(TextStyles::font(14));
    auto* stopButton = new QPushButton(QStringLiteral("退出投屏"), m_projectionBar);
    stopButton->setObjectName(QStringLiteral("stopProjection"));
    stopButton->setFont(TextStyles::font(14));
    stopButton->setStyleSheet(QStringLiteral("color: #F44336;"));
    barLayout->addStretch(1);
    barLayout->addWidget(screensButton);
    barLayout->addWidget(stopButton);
    barLayout->addStretch(1);
    m_projectionBar->hide();
    connect(screensButton, &QPushButton::clicked, this, [this]() {
        if (auto* screens = platformService<ScreenList>())
            ProjectionScreenChooser::show(screens->screens(), this);
    });
    connect(stopButton, &QPushButton::clicked, this, []() {
        if (const auto projection = Registry::service<ScoreProjection>())
            projection->closeProjectionWindows();
    });

    if (m_score) {
        m_score->setScrollTarget(m_view->scrollTarget());
        // While projecting the page has no gestures: what the main window shows is what the
        // screens show, and a tap or double click must not bring bars or change the layout.
        connect(m_view, &ImageView::tapped, this, [this]() {
            if (m_score && !projecting())
                m_score->fadeOutHint();
        });
        connect(m_view, &ImageView::doubleClicked, this, [this]() {
            if (m_score && !projecting())
                m_score->toggleFullScreen();
        });
        connect(m_view, &ImageView::contextMenuRequested, this, &ScoreArea::showScoreContextMenu);
        connect(m_view, &ImageView::swiped, this, &ScoreArea::swipePaging);
        connect(m_score, &ScoreController::scoreImageRefreshRequested, m_imageModel,
                &ScoreImageModel::refresh);
        // These signals all lead to one full placement. placeOverlays reads the recording state,
        // the percentage and the toolbar's size itself, so it does not matter which signal came or
        // in what order.
        connect(m_score, &ScoreController::recordingChanged, this, &ScoreArea::placeOverlays);
        connect(m_score, &ScoreController::progressPercentChanged, this, &ScoreArea::placeOverlays);
        connect(m_score, &ScoreController::hintChanged, this, &ScoreArea::placeOverlays);
        connect(m_score, &ScoreController::moreMenuEntriesChanged, this, &ScoreArea::placeOverlays);
        connect(m_score, &ScoreController::displayedScoreChanged, this, &ScoreArea::placeOverlays);
        connect(m_score, &ScoreController::projectionStateChanged, this, &ScoreArea::applyProjectionLayout);
        connect(m_score, &ScoreController::lyricsShownChanged, this, &ScoreArea::showWordsOrImage);
        connect(m_stopRecording, &QPushButton::clicked, this, []() {
            if (const auto recording = Registry::service<ScoreRecording>())
                recording->stopRecording();
        });
    }
    placeOverlays();
}

// Keeps a strip at the bottom free: the overlays are stacked from the lifted edge. The image moves
// only while projecting, where the lift takes room from its box; otherwise it fills the whole
// area.
void ScoreArea::setBottomLift(int pixels)
{
    if (pixels == m_bottomLift)
        return;
    m_bottomLift = pixels;
    placeOverlays();
}

// Takes the bar in as a child; null leaves the area without one. Qt hides a widget when its parent
// changes, so the caller has to show the bar afterwards.
void ScoreArea::setPlayerBar(QWidget* bar)
{
    m_playerBar = bar;
    if (bar) {
        bar->setParent(this);
        // The bar can be shown and hidden from elsewhere, and the overlays above it have to move
        // then; the filter is how this class learns of it.
        bar->installEventFilter(this);
    }
    placeOverlays();
}

// Watches two things: the player bar's showing and hiding, and the mouse on the words view and its
// parts. Events are observed and passed on to their widget, so scrolling or selecting in the words
// is not taken away.
bool ScoreArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_playerBar && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        placeOverlays();
    auto* part = qobject_cast<QWidget*>(watched);
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    // The exchange stands last in the condition, so only mouse events inside the words replace the
    // remembered pair. When a child ignores a release, the child's filter sees it first and stores
    // its type and timestamp; the parent's filter then meets the same pair and skips it.
    if (m_score && m_words && part && mouse && (part == m_words || m_words->isAncestorOf(part)) &&
        // A press a child leaves to its parent passes each of them: it counts once.
        std::exchange(m_lastWordsEvent, std::pair(int(event->type()), mouse->timestamp())) !=
            std::pair(int(event->type()), mouse->timestamp())) {
        // Qt sends a double click as press, release, double click, release. The first release
        // counts as a tap and shows the controls, the double click switches full screen and sets
        // the flag, and the last release only clears the flag.
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_wordsDoubleClicked = true;
            m_score->toggleFullScreen();
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            // The release that ends a double click is no second tap.
            if (!std::exchange(m_wordsDoubleClicked, false))
                m_score->showControlsForAWhile();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScoreArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_words)
        m_words->setGeometry(rect());
    placeOverlays();
}

void ScoreArea::showWordsOrImage()
{
    const bool words = m_score && m_score->lyricsShown() == 1;
    // The widget is made at the first showing and kept; later showings reuse it and have its
    // content rebuilt. Without a registered maker m_words stays null.
    if (words && !m_words) {
        if (const auto maker = Registry::service<ScoreWordsView>())
            m_words = maker->makeWordsView(m_score->scoreNotifier(), this);
        // The words take the gestures of the page they cover: a double click switches full
        // screen, a tap shows the bars. The view's own buttons keep their clicks.
        if (m_words) {
            m_words->installEventFilter(this);
            // An event filter sees the events of its own object only, so the children need it too.
            // A child made after this loop has none, and its mouse events count here only when it
            // leaves them to a watched parent.
            for (QWidget* part : m_words->findChildren<QWidget*>()) {
                if (!qobject_cast<QAbstractButton*>(part))
                    part->installEventFilter(this);
            }
        }
    }
    // The view is built anew on each showing, so it loads the words of the score shown now.
    if (m_words) {
        m_words->setGeometry(rect());
        m_words->setVisible(words);
        // Called by name, so the words view needs an invokable rebuild() without parameters. Being
        // queued, it runs from the event loop, after the switch of visibility here is done.
        if (words)
            QMetaObject::invokeMethod(m_words, "rebuild", Qt::QueuedConnection);
    }
    // Without a words view the image stays, even when the words are asked for, so the page is not
    // left blank.
    m_view->setVisible(!words || !m_words);
}

bool ScoreArea::projecting() const
{
    return m_score && m_score->isProjecting();
}

void ScoreArea::applyProjectionLayout()
{
    // Only the projection layout's view reports to the projection windows.
    if (projecting()) {
        // A projection window applies offset / total to its own scroll range, which has no
        // padding. The bottom padding goes here so that the same share means the same place on
        // both pages.
        m_view->setPadding(QMargins());
        m_view->setScrollHook([](double offset, double total) {
            if (const auto projection = Registry::service<ScoreProjection>())
                projection->sendScroll(offset, total);
        });
        // The revision goes along because a projection window skips a path it already shows unless
        // the revision is new; a file written again under the same name is read again that way.
        m_view->setDisplayHook([](const QString& path, int revision) {
            if (const auto projection = Registry::service<ScoreProjection>())
                projection->sendDisplay(path, revision);
        });
    } else {
        // The hooks go before the padding comes back, so a movement of the page caused by the
        // padding is not sent to the projection windows.
        m_view->setScrollHook({});
        m_view->setDisplayHook({});
        m_view->setPadding(kNormalPadding);
    }
    placeOverlays();
}

// The one place where overlays get their position and visibility. It works from the present state
// alone, so it can be called at any time and repeated without harm.
void ScoreArea::placeOverlays()
{
    if (!m_score) {
        m_view->setGeometry(rect());
        return;
    }
    // The running lower edge: each part takes its height off, so the order of the blocks below is
    // the order on screen. With height 800, no lift, a shown player bar of 60 and a toolbar of 48,
    // the edge goes to 740, then 730; the toolbar starts at 682, the edge moves to 674 and the
    // stop button starts at 626.
    int bottom = height() - m_bottomLift;
    if (projecting()) {
        // A box of the projection windows' proportions, the bar right below it.
        const double ratio = m_score->projectionState();
        // At least 1, so a very low window does not give a box of zero or negative height.
        const int room = qMax(1, bottom - kProjectionBarHeight);
        int boxWidth = width();
        int boxHeight = qRound(boxWidth / ratio);
        // The width is tried first and the height decides when it does not fit. In an area of 1600
        // by 848 the room is 800; at 16:9 the full width would need 900, so the box becomes 1422
        // by 800, starts 89 from the left, and the bar lies at 800.
        if (boxHeight > room) {
            boxHeight = room;
            boxWidth = qRound(boxHeight * ratio);
        }
        m_view->setGeometry((width() - boxWidth) / 2, 0, boxWidth, boxHeight);
        m_projectionBar->setGeometry(0, boxHeight, width(), kProjectionBarHeight);
        m_projectionBar->show();
        m_projectionBar->raise();
    } else {
        m_view->setGeometry(rect());
        m_projectionBar->hide();
    }
    // From the bottom up: the toolbar 10 above the edge, the stop button above the toolbar.
    if (m_playerBar) {
        m_playerBar->setGeometry(0, bottom - m_playerBar->height(), width(), m_playerBar->height());
        m_playerBar->raise();
        // isHidden() tells whether the bar itself is hidden. isVisible() would also be false while
        // the window is not shown yet, and the toolbar would then be placed over the bar.
        if (!m_playerBar->isHidden())
            bottom -= m_playerBar->height();
    }
    bottom -= 10;
    const QSize toolbar = m_toolbar->size();
    m_toolbar->move((width() - toolbar.width()) / 2, bottom - toolbar.height());
    // The part raised last lies on top, so the order of these calls puts the percentage over the
    // toolbar, the stop button and the bars.
    m_toolbar->raise();
    bottom -= toolbar.height() + 8;
    m_stopRecording->setVisible(m_score->recording());
    m_stopRecording->move((width() - m_stopRecording->width()) / 2, bottom - m_stopRecording->height());
    m_stopRecording->raise();
    // 100 stands for no upload running; any other value, 0 included, shows the badge.
    m_progress->setVisible(m_score->progressPercent() != 100);
    m_progress->move((width() - m_progress->width()) / 2, (height() - m_progress->height()) / 2);
    m_progress->raise();
    // A new percentage moves nothing, and a move to the same place does not repaint, so the
    // repaint is asked for here.
    m_progress->update();
}

void ScoreArea::swipePaging(bool towardsLeft)
{
    // Only the unzoomed page turns by swiping; at any other scale the swipe is left without effect
    // here.
    if (!m_score || m_score->zoomScale() != 1.0 || projecting())
        return;
    if (towardsLeft)
        m_score->paging()->nextScore();
    else
        m_score->paging()->previousScore();
}

// Builds the menu for the present state and leaves its deletion to the caller; otherwise it lives
// as long as this widget, its parent. Without a score the menu is empty, not null.
QMenu* ScoreArea::buildContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("scoreContextMenu"));
    if (!m_score)
        return menu;
    const SongPtr score = m_score->displayedScore();
    // Without a stored image the entries for the folder and for saving stay in the menu but have
    // nothing connected, so choosing them does nothing.
    const bool hasImage = score && !SongBookStore::existingStoredImagePath(*score).isEmpty();
    // The handlers hold the score by value and the controller by guarded pointer: an entry acts on
    // the score shown when the menu was built, even if the page has changed since.
    QPointer<ScoreController> controller = m_score;

    if (const auto projection = Registry::service<ScoreProjection>()) {
        if (m_score->projectionState() > 0.0)
            connect(menu->addAction(QStringLiteral("退出投影")), &QAction::triggered, this,
                    [projection]() { projection->closeProjectionWindows(); });
        else
            connect(menu->addAction(QStringLiteral("投影到扩展屏(F12)")), &QAction::triggered, this,
                    [projection]() { projection->startProjection(); });
    }
    QAction* mode =
        menu->addAction(m_score->fitWidth() ? QStringLiteral("显示整张") : QStringLiteral("宽度适应"));
    connect(mode, &QAction::triggered, this, [controller]() {
        if (controller)
            controller->toggleFitWidth();
    });
    if (const auto folders = Registry::service<ScoreFolderOpener>()) {
        QAction* open = menu->addAction(QStringLiteral("打开存储位置"));
        if (hasImage)
            connect(open, &QAction::triggered, this, [folders, score]() { folders->openScoreFolder(score); });
    }
    QAction* saveAs = menu->addAction(QStringLiteral("另存为"));
    if (hasImage) {
        connect(saveAs, &QAction::triggered, this, [controller]() {
            if (controller)
                controller->localFiles()->saveScoreImageAs();
        });
    }
    if (const auto uploads = Registry::service<ScoreUploads>(); uploads && score) {
        for (int kind = 0; kind < 2; ++kind) {
            QAction* upload =
                menu->addAction(kind == 0 ? QStringLiteral("上传歌曲") : QStringLiteral("上传伴奏"));
            // Progress can arrive long after the menu is gone, hence the check of the controller
            // at each report. The percentage set here drives the badge, which goes away at 100.
            connect(upload, &QAction::triggered, this, [uploads, controller, score, kind]() {
                uploads->pickSongFileAndUpload(score, kind, [controller](int percent) {
                    if (controller)
                        controller->setProgressPercent(percent);
                });
            });
        }
    }
    // The exports follow the notifier's current song, while the entries above use the displayed
    // score.
    const SongPtr notified = m_score->scoreNotifier()->currentSong();
    const SongBookPtr book = m_score->currentScoreBook();
    if (const auto exports = Registry::service<ScoreAudioExports>(); notified && exports) {
        for (const bool song : {true, false}) {
            const QString file = song ? SongBookStore::localSongFile(*notified)
                                      : SongBookStore::localAccompanimentFile(*notified);
            // A missing file drops the whole-book entry of its kind too: a song with only a local
            // accompaniment gets "导出伴奏" and, if there is a book, "导出整本伴奏".
            if (file.isEmpty())
                continue;
            connect(menu->addAction(song ? QStringLiteral("导出歌曲") : QStringLiteral("导出伴奏")),
                    &QAction::triggered, this,
                    [exports, notified, song]() { exports->exportScoreAudio(notified, song); });
            if (book) {
                connect(
                    menu->addAction(song ? QStringLiteral("导出整本歌曲") : QStringLiteral("导出整本伴奏")),
                    &QAction::triggered, this,
                    [exports, book, song]() { exports->exportBookAudio(book, song); });
            }
        }
    }
    // Done once at the end so that every entry gets its label as its object name and can be found
    // by it.
    for (QAction* action : menu->actions())
        action->setObjectName(action->text());
    return menu;
}

QStringList ScoreArea::contextMenuLabels() const
{
    // The menu takes this widget as its parent, which a const method cannot give it; it is deleted
    // before returning, so nothing stays changed.
    auto* self = const_cast<ScoreArea*>(this);
    QMenu* menu = self->buildContextMenu();
    QStringList labels;
    for (QAction* action : menu->actions())
        labels << action->text();
    delete menu;
    return labels;
}

void ScoreArea::showScoreContextMenu(const QPoint& position)
{
    if (projecting())
        return;
    QMenu* menu = buildContextMenu();
    // popup() returns at once, while the menu is still open, so it cannot be deleted here and has
    // to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 24px; }"));
    // The position is in the image view's coordinates, not this widget's; the two differ whenever
    // the view does not start at the left edge.
    menu->popup(m_view->mapToGlobal(position));
}
