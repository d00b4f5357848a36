#pragma once

#include <QColor>
#include <QObject>
#include <functional>
#include <vector>

// The common base of the app's controllers: the observable theme colour, the scroll position
// of the page's main view, and the start and close hooks the registry runs.
class BaseController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor themeColor READ themeColor NOTIFY themeColorChanged)
    Q_PROPERTY(int scrollOffset READ scrollOffset WRITE setScrollOffset NOTIFY scrollOffsetChanged)
public:
    explicit BaseController(QObject* parent = nullptr);
    ~BaseController() override;

    QColor themeColor() const { return m_themeColor; }
    int scrollOffset() const { return m_scrollOffset; }
    void setScrollOffset(int offset);
    void resetScrollPosition() { setScrollOffset(0); }

    // Run once by the registry; a derived start hook calls the base one first.
    void start();
    void close();
    bool isStarted() const { return m_started; }
    // Callbacks run when the controller closes.
    void onClose(std::function<void()> callback) { m_closeCallbacks.push_back(std::move(callback)); }

Q_SIGNALS:
    void themeColorChanged();
    void scrollOffsetChanged();

protected:
    virtual void onStart() {}
    virtual void onClosing() {}
    void watchThemeColors();
    void refreshThemeColor();

private:
    QColor m_themeColor;
    int m_scrollOffset = 0;
    bool m_started = false;
    bool m_closed = false;
    std::vector<std::function<void()>> m_closeCallbacks;
};
