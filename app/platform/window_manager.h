#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>

class QWidget;

struct WindowOptions
{
    QSizeF size;        // logical pixels; empty keeps the current size
    QSizeF minimumSize; // empty sets none
    bool center = false;
    QColor background = QColor(0, 0, 0, 0);
    bool alwaysOnTop = false;
    bool fullScreen = false;
    bool titleBarHidden = false;
    bool windowButtonVisibility = true;
    QString title;
};

// The window manager of one top-level window: size, placement, visibility and its events.
class WindowManager : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the window cannot be managed (no window, no screen).
    virtual bool ensureInitialized() = 0;
    // Applies the options, then calls ready once the window can be shown.
    virtual void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> ready) = 0;
    virtual void show() = 0;
    virtual void restore() = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isVisible() const = 0;
    virtual void focus() = 0;
    virtual void destroy() = 0;
    virtual void setSize(const QSizeF& size) = 0;
    virtual QSizeF size() const = 0;
    virtual void setMinimumSize(const QSizeF& size) = 0;
    virtual void center() = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    virtual QRectF frame() const = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    // While set, a close request only emits closeRequested and leaves the window open.
    virtual void setPreventClose(bool prevent) = 0;
    virtual QWidget* window() const = 0;

Q_SIGNALS:
    void resized();
    void moved();
    void closeRequested();
    void focused();
    void blurred();
    void enteredFullScreen();
    void leftFullScreen();
};
