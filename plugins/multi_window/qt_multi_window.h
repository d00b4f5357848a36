/*
 * Declares the window host that addresses its windows by number: createWindow returns a qint64,
 * the other calls take one, and m_windows maps it to the record holding that window's parts.
 */
#pragma once

#include "app/platform/multi_window.h"
#include "app/platform/plugin_registrar.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;

// Further top-level windows in this process. Each gets its own registrar and channel; the
// window-created callback (set by the host) registers its plugins and runs the module's entry.
class QtMultiWindow : public MultiWindow
{
    Q_OBJECT
public:
    struct SubWindow
    {
        // Becomes null when Qt deletes the widget, so it must be tested before use; it does not
        // own the widget.
        QPointer<QWidget> window;
        // Owned by the record. Members are destroyed in reverse order, so the context goes before
        // the registrar.
        std::unique_ptr<PluginRegistrar> registrar;
        std::unique_ptr<HostContext> context;
        QPointer<WindowChannel> channel;
    };
    using WindowCreated =
        std::function<void(qint64 windowId, HostContext* context, const QString& arguments)>;

    explicit QtMultiWindow(QObject* parent = nullptr);
    ~QtMultiWindow() override;
    void setWindowCreatedCallback(WindowCreated callback) { m_created = std::move(callback); }

    qint64 createWindow(const QString& arguments) override;
    void setFrame(qint64 windowId, const QRectF& frame) override;
    void center(qint64 windowId) override;
    void setTitle(qint64 windowId, const QString& title) override;
    void show(qint64 windowId) override;
    void close(qint64 windowId) override;
    QList<qint64> windows() const override;
    void send(qint64 windowId, const QString& method, const QString& arguments) override;
    WindowChannel* channel(qint64 windowId) const override;

private:
    QWidget* windowOf(qint64 windowId) const;
    // Holds plain pointers because the unique_ptr members make a SubWindow uncopyable; removing an
    // entry does not delete its record.
    QHash<qint64, SubWindow*> m_windows;
    qint64 m_nextId = 1;
    WindowCreated m_created;
};

QtMultiWindow* registerMultiWindowPlugin(PluginRegistrar& registrar, QObject* owner);
