/*
 * Drives one top-level widget and turns its events into the manager's signals.
 * waitUntilReadyToShow applies the start options and notes what show must still correct; show then
 * fits the window to its screen, repeating through timers and move or expose events until the
 * frame is known. m_fitWhenFramed links these passes and ends them. The widget is held in a
 * QPointer, so calls after its deletion do nothing or return empty values.
 */
#include "plugins/window_manager/qt_window_manager.h"

#include "app/platform/plugin_registrar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

QtWindowManager::QtWindowManager(QWidget* window, QObject* parent) : WindowManager(parent), m_window(window)
{
    // The close, resize, move, focus and state signals all come from this filter.
    if (m_window)
        m_window->installEventFilter(this);
}

bool QtWindowManager::ensureInitialized()
{
    return m_window && QGuiApplication::primaryScreen() != nullptr;
}

void QtWindowManager::waitUntilReadyToShow(const WindowOptions& options, std::function<void()> ready)
{
    if (!m_window)
        return;
    // Empty title and size options leave the window's present values alone.
    if (!options.title.isEmpty())
        m_window->setWindowTitle(options.title);
    if (!options.minimumSize.isEmpty())
        setMinimumSize(options.minimumSize);
    if (!options.size.isEmpty())
        setSize(fittedToScreen(options.size));
    if (options.center)
        center();
    // Kept for show, since the frame's size is not known yet. Full screen needs no fitting.
    m_fitOnShow = !options.size.isEmpty() && !options.fullScreen;
    m_centerOnShow = options.center;
    if (options.alwaysOnTop)
        setAlwaysOnTop(true);
    if (options.titleBarHidden)
        m_window->setWindowFlag(Qt::FramelessWindowHint, true);
    if (options.background.alpha() == 0)
        m_window->setAttribute(Qt::WA_TranslucentBackground, false);
    const bool fullScreen = options.fullScreen;
    QPointer<QWidget> window = m_window;
    // Ready in the next turn of the loop, once the first page is built.
    QTimer::singleShot(0, this, [this, window, fullScreen, ready = std::move(ready)]() {
        // The widget may have been deleted before this turn of the loop.
        if (!window)
            return;
        if (fullScreen)
            setFullScreen(true);
        if (ready)
            ready();
    });
}

QSizeF QtWindowManager::fittedToScreen(const QSizeF& size) const
{
    // A size stored on a larger monitor would open the window partly off this one; the stored
    // value itself stays until the user resizes.
    QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return size;
    const QSize area = screen->availableGeometry().size();
    // Zero until the window is framed. With a free area of 1920x1040 and a frame adding 2x32, the
    // limit is 1918x1008, so 2560x1000 becomes 1918x1000.
    const QSize frameExtra = m_window->frameGeometry().size() - m_window->geometry().size();
    return size.boundedTo(QSizeF(area - frameExtra));
}

void QtWindowManager::show()
{
    if (!m_window)
        return;
    m_window->show();
    if (!m_fitOnShow)
        return;
    // Only the first show fits; later ones keep the size and place the user chose.
    m_fitOnShow = false;
    // The frame is known only once the window manager has framed the shown window, which comes
    // after show() returns: fit now with what is known, and again when the frame arrives (seen
    // in the window's first moves and exposes, and looked for a few times in case none comes).
    m_fitWhenFramed = true;
    fitToFrame();
    QPointer<QtWindowManager> self(this);
    // The delays all count from now, not from one another. The last one ends the wait, so later
    // moves by the user no longer trigger a fit.
    for (const int delay : {50, 200, 500, 1000, 2000}) {
        QTimer::singleShot(delay, this, [self, delay]() {
            if (!self || !self->m_fitWhenFramed)
                return;
            self->fitToFrame();
            if (delay == 2000)
                self->m_fitWhenFramed = false;
        });
    }
}

bool QtWindowManager::fitToFrame()
{
    // A full-screen or maximized window gets its size from the window manager, so resizing or
    // centering would disturb it.
    if (!m_window || !m_window->isVisible() || m_window->isFullScreen() || m_window->isMaximized())
        return false;
    // Equal rectangles mean no frame so far. A frameless window stays in this case, and the 2000
    // ms timer ends its wait.
    const bool framed = m_window->frameGeometry() != m_window->geometry();
    const QSize fitted = fittedToScreen(QSizeF(m_window->size())).toSize();
    // Fitting only shrinks, so a window that already fits keeps its size.
    if (m_window->size() != fitted)
        setSize(QSizeF(fitted));
    if (m_centerOnShow)
        center();
    if (framed)
        m_fitWhenFramed = false;
    return framed;
}

void QtWindowManager::restore()
{
    // Clears just the minimized bit, so a window that was maximized before comes back maximized.
    if (m_window)
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
}

bool QtWindowManager::isMinimized() const
{
    return m_window && m_window->isMinimized();
}

bool QtWindowManager::isVisible() const
{
    return m_window && m_window->isVisible();
}

void QtWindowManager::focus()
{
    if (!m_window)
        return;
    m_window->raise();
    m_window->activateWindow();
}

void QtWindowManager::destroy()
{
    if (!m_window || m_destroying)
        return;
    // Set before close so that a second call returns early. With the filter removed as well, this
    // close is neither held back by m_preventClose nor reported as closeRequested.
    m_destroying = true;
    m_window->removeEventFilter(this);
    m_window->close();
    m_window->deleteLater();
}

void QtWindowManager::setSize(const QSizeF& size)
{
    if (m_window)
        m_window->resize(qRound(size.width()), qRound(size.height()));
}

QSizeF QtWindowManager::size() const
{
    return m_window ? QSizeF(m_window->size()) : QSizeF();
}

void QtWindowManager::setMinimumSize(const QSizeF& size)
{
    if (m_window)
        m_window->setMinimumSize(qRound(size.width()), qRound(size.height()));
}

void QtWindowManager::center()
{
    if (!m_window)
        return;
    QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The outer frame is centered because move places the frame's corner, not the content's. An
    // 800x600 frame in a 1920x1040 area at the origin lands at 560,220.
    QRect frame = m_window->frameGeometry();
    frame.moveCenter(area.center());
    m_window->move(frame.topLeft());
}

void QtWindowManager::setFrame(const QRectF& frame)
{
    if (m_window)
        m_window->setGeometry(frame.toRect());
}

QRectF QtWindowManager::frame() const
{
    return m_window ? QRectF(m_window->frameGeometry()) : QRectF();
}

void QtWindowManager::setTitle(const QString& title)
{
    if (m_window)
        m_window->setWindowTitle(title);
}

void QtWindowManager::setFullScreen(bool fullScreen)
{
    // Without the equality test, asking a maximized window to leave full screen would call
    // showNormal and undo the maximizing.
    if (!m_window || fullScreen == m_window->isFullScreen())
        return;
    if (fullScreen)
        m_window->showFullScreen();
    else
        m_window->showNormal();
}

bool QtWindowManager::isFullScreen() const
{
    return m_window && m_window->isFullScreen();
}

void QtWindowManager::setAlwaysOnTop(bool onTop)
{
    if (!m_window)
        return;
    // Changing a window flag hides the widget, so it is shown again, but only if it was visible
    // before.
    const bool visible = m_window->isVisible();
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        m_window->show();
}

void QtWindowManager::setPreventClose(bool prevent)
{
    m_preventClose = prevent;
}

bool QtWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Close:
            // ignore tells Qt the close was refused, and returning true keeps the event from the
            // widget. closeRequested is emitted in both cases, so listeners can ask the user and
            // then call destroy.
            if (m_preventClose && !m_destroying) {
                event->ignore();
                Q_EMIT closeRequested();
                return true;
            }
            Q_EMIT closeRequested();
            break;
        case QEvent::Resize:
            Q_EMIT resized();
            break;
        case QEvent::Move:
            // Fitting resizes and moves the window, so it waits until this event is done. The flag
            // is tested again because an earlier queued pass may have cleared it.
            if (m_fitWhenFramed)
                QTimer::singleShot(0, this, [this]() {
                    if (m_fitWhenFramed)
                        fitToFrame();
                });
            Q_EMIT moved();
            break;
        case QEvent::Expose:
            if (m_fitWhenFramed)
                QTimer::singleShot(0, this, [this]() {
                    if (m_fitWhenFramed)
                        fitToFrame();
                });
            break;
        case QEvent::WindowActivate:
            Q_EMIT focused();
            break;
        case QEvent::WindowDeactivate:
            Q_EMIT blurred();
            break;
        case QEvent::WindowStateChange: {
            auto* change = static_cast<QWindowStateChangeEvent*>(event);
            // Comparing old and new state keeps other changes quiet: minimizing a full-screen
            // window leaves its full-screen bit set, so neither signal is sent.
            const bool was = change->oldState() & Qt::WindowFullScreen;
            const bool is = m_window->isFullScreen();
            if (!was && is)
                Q_EMIT enteredFullScreen();
            else if (was && !is)
                Q_EMIT leftFullScreen();
            break;
        }
        default:
            break;
        }
    }
    return WindowManager::eventFilter(watched, event);
}

void registerWindowManagerPlugin(PluginRegistrar& registrar, QWidget* window)
{
    registrar.provide<WindowManager>(new QtWindowManager(window, window));
}
