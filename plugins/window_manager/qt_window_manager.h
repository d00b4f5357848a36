#pragma once

#include "app/platform/window_manager.h"

#include <QPointer>
#include <QWidget>

// The window manager of one top-level QWidget.
class QtWindowManager : public WindowManager
{
    Q_OBJECT
public:
    explicit QtWindowManager(QWidget* window, QObject* parent = nullptr);

    bool ensureInitialized() override;
    void waitUntilReadyToShow(const WindowOptions& options, std::function<void()> ready) override;
    void show() override;
    void restore() override;
    bool isMinimized() const override;
    bool isVisible() const override;
    void focus() override;
    void destroy() override;
    void setSize(const QSizeF& size) override;
    QSizeF size() const override;
    void setMinimumSize(const QSizeF& size) override;
    void center() override;
    void setFrame(const QRectF& frame) override;
    QRectF frame() const override;
    void setTitle(const QString& title) override;
    void setFullScreen(bool fullScreen) override;
    bool isFullScreen() const override;
    void setAlwaysOnTop(bool onTop) override;
    void setPreventClose(bool prevent) override;
    QWidget* window() const override { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The size limited to the available area of the window's screen.
    QSizeF fittedToScreen(const QSizeF& size) const;

    QPointer<QWidget> m_window;
    bool m_preventClose = false;
    // The first show checks the frame, which only then has its size, against the screen.
    // Fits the framed window into the screen's free area once the window manager has framed it.
    bool fitToFrame();

    bool m_fitOnShow = false;
    bool m_centerOnShow = false;
    // Set from the show until the frame is known (or a while has passed without one).
    bool m_fitWhenFramed = false;
    bool m_destroying = false;
};

void registerWindowManagerPlugin(class PluginRegistrar& registrar, QWidget* window);
