/*
 * Mirrors the shown score onto the extended screens through separate windows that are steered by
 * JSON text messages. A start picks the screens, hands their narrowest ratio to the score
 * controller as the projection state, then creates and places a window for each one. Later scroll
 * and display messages pass through one sender, which drops them unless the controller is
 * projecting. Closing messages the windows and sets the state back to 0. The frame remembered per
 * window id lets a screen that goes away take its window with it.
 */
#include "app/viewer/projection_controller.h"

#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/platform/multi_window.h"
#include "app/viewer/score_controller.h"
#include "app/viewer/score_scroll_target.h"

#include <QTimer>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {
// Shown both when the window or screen service is missing and when no screen is left to project
// to.
const QString kNoExtendedScreen = QStringLiteral("没有检测到扩展屏");

// The score's own image path wins and the store's usual path fills in when none is set. A null
// score gives an empty string, so a projection can start before any score is shown.
QString imagePathOf(const SongPtr& score)
{
    if (!score)
        return QString();
    return score->imagePath.value_or(SongBookStore::scoreImagePath(*score));
}

QString compact(const nlohmann::ordered_json& json)
{
    return QString::fromStdString(json.dump(-1, ' ', false));
}
} // namespace

ProjectionController::ProjectionController(ScoreController* score, MultiWindow* windows, ScreenList* screens,
                                           std::function<void()> focusMainWindow, QObject* parent)
    : QObject(parent), m_score(score), m_windows(windows), m_screens(screens),
      m_focus(std::move(focusMainWindow)), m_schedule([](int delayMs, std::function<void()> task) {
          // The default scheduler is a plain single-shot timer; setScheduler() can replace it, and
          // startProjection() uses whichever is set.
          QTimer::singleShot(delayMs, std::move(task));
      })
{
    if (m_screens)
        connect(m_screens, &ScreenList::screenRemoved, this, &ProjectionController::closeWindowsOn);
}

// The QPointer turns null when its controller is destroyed, so the registry lookup serves then
// too. The result can still be null, and the callers check for it.
ScoreController* ProjectionController::score() const
{
    return m_score ? m_score.data() : Registry::find<ScoreController>();
}

// The setting holds screen numbers in angle brackets. The brackets keep number 1 from matching
// inside "<12>".
bool ProjectionController::isDisabled(const QString& disabled, int number)
{
    return disabled.contains(QStringLiteral("<%1>").arg(number));
}

// Picks the screens that are neither the main window's nor disabled. Numbers in the setting are
// list positions plus one with the main screen counted in, so the second entry of the list is
// "<2>" even when the first is the main screen.
ProjectionController::Choice ProjectionController::chooseScreens(const QList<ScreenInfo>& screens,
                                                                 const std::optional<ScreenInfo>& mainScreen,
                                                                 const QString& disabled)
{
    Choice choice;
    // Starting at infinity lets the first eligible screen set the ratio. With 1920x1080 and
    // 1024x768 the values are about 1.78 and 1.33, and 1.33 is kept.
    double ratio = std::numeric_limits<double>::infinity();
    for (int i = 0; i < screens.size(); ++i) {
        const QRectF frame = screens.at(i).frame;
        // The main screen is recognised by its frame; when it is unknown, no screen is left out on
        // that ground.
        if (mainScreen && mainScreen->frame == frame)
            continue;
        // The height check also keeps the division below from dividing by zero.
        if (isDisabled(disabled, i + 1) || frame.height() <= 0.0)
            continue;
        choice.screens << i;
        ratio = std::min(ratio, frame.width() / frame.height());
    }
    // With nothing chosen the ratio would still be infinity, so 0.0 is given, the same value that
    // closeProjectionWindows() sets.
    choice.ratio = choice.screens.isEmpty() ? 0.0 : ratio;
    return choice;
}

QString ProjectionController::windowArguments(const QString& path, const QString& name, double ratio)
{
    nlohmann::ordered_json json;
    json["path"] = path.toStdString();
    json["name"] = name.toStdString();
    json["aspectRatio"] = ratio;
    return compact(json);
}

void ProjectionController::startProjection()
{
    ScoreController* controller = score();
    // A second start while projecting is ignored, so it opens no second set of windows.
    if (!controller || controller->isProjecting())
        return;
    QObject* context = controller->pageContext();
    if (!m_windows || !m_screens) {
        logError(QStringLiteral("投影"), QStringLiteral("no window or screen service"));
        showToastWithContext(kNoExtendedScreen, context);
        return;
    }
    const QList<ScreenInfo> screens = m_screens->screens();
    // With no screen to use the main window stays as it is, rather than projecting to nothing.
    const Choice choice = screens.size() <= 1 ? Choice{}
                                              : chooseScreens(screens, m_screens->mainWindowScreen(),
                                                              PrefKeys::ProjectionDisabledScreen.get());
    if (choice.screens.isEmpty()) {
        // Extended screens that the user left out are no dead end: the chooser takes them back in.
        const bool leftOut =
            screens.size() > 1 &&
            !chooseScreens(screens, m_screens->mainWindowScreen(), QString()).screens.isEmpty();
        // The chooser is optional; without one the user gets the toast instead. This call ends
        // here in both cases and opens no window.
        if (leftOut && m_chooseScreens) {
            m_chooseScreens(screens);
            return;
        }
        showToastWithContext(kNoExtendedScreen, context);
        return;
    }
    // Set before the windows exist because sendScroll() below goes through send(), which drops
    // messages while the controller is not projecting.
    controller->setProjectionState(choice.ratio);
    const SongPtr shown = controller->displayedScore();
    const QString path = imagePathOf(shown);
    const QString name = shown ? shown->name : QString();
    for (const int index : choice.screens) {
        const QRectF frame = screens.at(index).frame;
        const qint64 id = m_windows->createWindow(windowArguments(path, name, choice.ratio));
        if (id <= 0) {
            const QString error = QStringLiteral("创建投影窗口失败");
            logError(QStringLiteral("投影"), error);
            showToastWithContext(error, context);
            return;
        }
        // Remembered so that closeWindowsOn() can find this window by the frame of its screen.
        m_frames.insert(id, frame);
        m_windows->setFrame(id, frame);
        m_windows->center(id);
        m_windows->setTitle(id, QStringLiteral("Another window"));
        m_windows->show(id);
    }
    // The windows open where the main view reads, not at the top of the page.
    if (const ScoreScrollTarget* target = controller->scrollTarget(); target && target->maxScrollOffset() > 0)
        sendScroll(target->scrollOffset(), target->maxScrollOffset());
    // The projection windows take the focus when they show; keys belong to the main window.
    QPointer<ProjectionController> self(this);
    // The controller may be destroyed during the delay, so the task holds a guarded pointer, and
    // the focus callback may be empty.
    m_schedule(kFocusDelayMs, [self]() {
        if (self && self->m_focus)
            self->m_focus();
    });
}

void ProjectionController::closeProjectionWindows()
{
    ScoreController* controller = score();
    if (!controller || !controller->isProjecting())
        return;
    if (m_windows) {
        // The windows are asked to close by message, and the ids come from the window service
        // rather than from m_frames.
        for (const qint64 id : m_windows->windows())
            m_windows->send(id, QStringLiteral("close"), QString());
    } else {
        logError(QStringLiteral("closeProjectionWindows"), QStringLiteral("no window service"));
    }
    m_frames.clear();
    // Reached without a window service too, so the controller does not stay in the projecting
    // state.
    controller->setProjectionState(0.0);
}

// The one gate for scroll and display messages: callers may send at any time, and outside a
// projection nothing goes out.
void ProjectionController::send(const QString& method, const QString& arguments)
{
    ScoreController* controller = score();
    if (!controller || !controller->isProjecting() || !m_windows)
        return;
    for (const qint64 id : m_windows->windows())
        m_windows->send(id, method, arguments);
}

// The offset travels with its maximum. Offset 300 of 1200 is sent as
// {"offset":300.0,"total":1200.0}.
void ProjectionController::sendScroll(double offset, double total)
{
    nlohmann::ordered_json json;
    json["offset"] = offset;
    json["total"] = total;
    send(QStringLiteral("scroll"), compact(json));
}

void ProjectionController::sendDisplay(const QString& path, int revision)
{
    ScoreController* controller = score();
    const SongPtr shown = controller ? controller->displayedScore() : SongPtr();
    nlohmann::ordered_json json;
    json["path"] = path.toStdString();
    // The name is read from the score displayed at this moment, while path and revision come from
    // the caller.
    json["name"] = (shown ? shown->name : QString()).toStdString();
    json["revision"] = revision;
    send(QStringLiteral("display"), compact(json));
}

void ProjectionController::closeWindowsOn(const QRectF& frame)
{
    // A window left on a screen that went away would land over the main window.
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (it.value() == frame) {
            if (m_windows)
                m_windows->close(it.key());
            // erase() returns the next entry, so the iterator is advanced here or in the else
            // branch, not both. The entry goes even when there is no window service to close the
            // window.
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}
