#include "plugins/multi_window/qt_multi_window.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QtMultiWindow::QtMultiWindow(QObject* parent) : MultiWindow(parent) {}

QtMultiWindow::~QtMultiWindow()
{
    // Taken out first: deleting a window reports back through its destroyed signal.
    const auto windows = std::exchange(m_windows, {});
    for (auto* sub : windows) {
        if (sub->window) {
            disconnect(sub->window, nullptr, this, nullptr);
            delete sub->window.data();
        }
        delete sub;
    }
}

qint64 QtMultiWindow::createWindow(const QString& arguments)
{
    const qint64 id = m_nextId++;
    auto* sub = new SubWindow;
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("SubWindow%1").arg(id));
    sub->window = window;
    sub->registrar = std::make_unique<PluginRegistrar>();
    sub->context = std::make_unique<HostContext>(HostContext{window, sub->registrar.get()});
    auto* channel = new WindowChannel(window);
    channel->windowId = id;
    sub->channel = channel;
    sub->registrar->provide<WindowChannel>(channel);
    m_windows.insert(id, sub);
    connect(window, &QObject::destroyed, this, [this, id]() {
        if (auto* gone = m_windows.take(id))
            delete gone;
    });
    if (m_created)
        m_created(id, sub->context.get(), arguments);
    return id;
}

QWidget* QtMultiWindow::windowOf(qint64 windowId) const
{
    auto* sub = m_windows.value(windowId);
    return sub ? sub->window.data() : nullptr;
}

namespace {
// The screen a frame means: the one it covers exactly (screens of their own may all stand at
// 0,0 and differ only in size), else the one holding its centre.
QScreen* screenForFrame(const QRect& frame)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        if (screen->geometry() == frame)
            return screen;
    }
    for (QScreen* screen : screens) {
        if (screen->geometry().contains(frame.center()))
            return screen;
    }
    return nullptr;
}
} // namespace

void QtMultiWindow::setFrame(qint64 windowId, const QRectF& frame)
{
    auto* w = windowOf(windowId);
    if (!w)
        return;
    const QRect rect = frame.toRect();
    if (QScreen* screen = screenForFrame(rect)) {
        // The native window must be made on that screen before it shows.
        w->setScreen(screen);
        if (w->windowHandle())
            w->windowHandle()->setScreen(screen);
    }
    w->setGeometry(rect);
}

void QtMultiWindow::center(qint64 windowId)
{
    auto* w = windowOf(windowId);
    if (!w)
        return;
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = w->frameGeometry();
    frame.moveCenter(screen->geometry().center());
    w->move(frame.topLeft());
}

void QtMultiWindow::setTitle(qint64 windowId, const QString& title)
{
    if (auto* w = windowOf(windowId))
        w->setWindowTitle(title);
}

void QtMultiWindow::show(qint64 windowId)
{
    if (auto* w = windowOf(windowId))
        w->show();
}

void QtMultiWindow::close(qint64 windowId)
{
    if (auto* w = windowOf(windowId))
        w->close();
}

QList<qint64> QtMultiWindow::windows() const
{
    QList<qint64> ids;
    for (auto it = m_windows.constBegin(); it != m_windows.constEnd(); ++it) {
        if (it.value()->window)
            ids << it.key();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void QtMultiWindow::send(qint64 windowId, const QString& method, const QString& arguments)
{
    QPointer<WindowChannel> target = channel(windowId);
    if (!target)
        return;
    QMetaObject::invokeMethod(
        target.data(),
        [target, method, arguments]() {
            if (target)
                Q_EMIT target->messageReceived(0, method, arguments);
        },
        Qt::QueuedConnection);
}

WindowChannel* QtMultiWindow::channel(qint64 windowId) const
{
    auto* sub = m_windows.value(windowId);
    return sub ? sub->channel.data() : nullptr;
}

QtMultiWindow* registerMultiWindowPlugin(PluginRegistrar& registrar, QObject* owner)
{
    auto* plugin = new QtMultiWindow(owner);
    registrar.provide<MultiWindow>(plugin);
    return plugin;
}
