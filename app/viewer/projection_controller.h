#pragma once

#include "app/platform/screen_list.h"
#include "app/viewer/score_outputs.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class MultiWindow;
class ScoreController;

// Projects the shown score to the extended screens: one window per eligible screen, driven by
// one-way "display", "scroll" and "close" messages.
class ProjectionController : public QObject, public ScoreProjection
{
    Q_OBJECT
public:
    using Scheduler = std::function<void(int delayMs, std::function<void()> task)>;
    struct Choice
    {
        QList<int> screens; // positions in the screen list
        double ratio = 0.0; // the narrowest width-to-height ratio among them
    };
    static constexpr int kFocusDelayMs = 2000;

    // score null: the registered ScoreController, looked up at each use.
    ProjectionController(ScoreController* score, MultiWindow* windows, ScreenList* screens,
                         std::function<void()> focusMainWindow, QObject* parent = nullptr);
    void setScheduler(Scheduler scheduler) { m_schedule = std::move(scheduler); }
    // Opens the screen chooser; a start with extended screens that are all left out opens it, so
    // the user can take one back in.
    void setScreenChooser(std::function<void(const QList<ScreenInfo>&)> chooser)
    {
        m_chooseScreens = std::move(chooser);
    }

    void startProjection() override;
    void closeProjectionWindows() override;
    void sendScroll(double offset, double total) override;
    void sendDisplay(const QString& path, int revision) override;

    static Choice chooseScreens(const QList<ScreenInfo>& screens, const std::optional<ScreenInfo>& mainScreen,
                                const QString& disabled);
    static bool isDisabled(const QString& disabled, int number);
    // The creation text of a window: compact JSON, keys in this order, raw UTF-8.
    static QString windowArguments(const QString& path, const QString& name, double ratio);

private:
    ScoreController* score() const;
    void send(const QString& method, const QString& arguments);
    void closeWindowsOn(const QRectF& frame);

    QPointer<ScoreController> m_score;
    QPointer<MultiWindow> m_windows;
    QPointer<ScreenList> m_screens;
    std::function<void()> m_focus;
    Scheduler m_schedule;
    std::function<void(const QList<ScreenInfo>&)> m_chooseScreens;
    QHash<qint64, QRectF> m_frames;
};
