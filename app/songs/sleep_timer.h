#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

// "定时关闭": after the minutes the user gave, the app quits the way its window's close does.
class SleepTimer : public QObject
{
    Q_OBJECT
public:
    // QTimer counts milliseconds in an int; a longer sleep time would wrap to "now".
    static constexpr qint64 kMaxMinutes = 35000;

    explicit SleepTimer(QObject* parent = nullptr);

    // What the timer runs; the shell installs its normal quit (cleanup, saved preferences,
    // exit code 0).
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }
    // Answers false (and toasts) for text that is no positive whole number.
    bool setFromText(const QString& text);
    void cancel();
    bool isActive() const { return m_timer.isActive(); }
    std::optional<qint64> minutes() const { return m_minutes; }
    int intervalMs() const { return m_timer.interval(); }

private:
    void quit();

    std::function<void()> m_quit;
    QTimer m_timer{this};
    std::optional<qint64> m_minutes;
};
