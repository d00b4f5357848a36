#pragma once

#include "app/widgets/sheet_overlay.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

struct BottomSheetOptions
{
    QWidget* context = nullptr; // null: the app's root view
    int width = 280;
    std::optional<int> contentHeight;
    QStringList actionLabels;
    QString closeText = QStringLiteral("关闭");
    std::function<void()> onClose;
    // Answers whether the panel closes; null answer (nullopt) falls through to the async one.
    std::function<std::optional<bool>(int)> onAction;
    std::function<QCoro::Task<bool>(int)> onActionAsync;
};

// The one modal panel of the app: a 40-high title bar and a 40-high button bar in the theme
// colour around the caller's content, shown on a sheet layer over the app's root view.
class BottomSheetPanel : public QWidget
{
    Q_OBJECT
public:
    BottomSheetPanel(QWidget* content, const QString& title, BottomSheetOptions options, QWidget* parent);
    QString result_() const { return m_resultText; }
    QWidget* content() const { return m_content; }
    // Presses the action with that index, as a click would.
    void pressAction(int index);
    // Runs the action as a press would, but leaves the panel open whatever the answer.
    void runActionKeepingOpen(int index);
    // The close button, Escape and the back request: runs the on-close callback, then closes
    // with "cancel".
    void pressClose();
    void reject();
    bool isFinished() const { return m_finished; }
    // Waits for the panel to close and gives its result ("ok" or "cancel").
    QCoro::Task<QString> answer();
    // The cap of a panel with a content height follows the height of the view it covers.
    void fitToViewHeight(int viewHeight);
    static constexpr int kDefaultWidth = 280;
    static constexpr int kBarHeight = 40;
    // The two bars and the content's padding of 5 above and below.
    static constexpr int kChromeHeight = 2 * kBarHeight + 10;

Q_SIGNALS:
    void closedWith(const QString& result); // "ok" or "cancel"

private:
    QCoro::Task<> runAction(int index, bool mayClose);
    void finishWith(const QString& result);
    void closeLayer();

    QWidget* m_content = nullptr;
    BottomSheetOptions m_options;
    QString m_resultText;
    bool m_busy = false;
    bool m_finished = false;
};

// Shows the panel and returns at once; callers act in their callbacks.
BottomSheetPanel* showBottomSheetPanel(QWidget* content, const QString& title,
                                       BottomSheetOptions options = {});
// The height a panel may use: that of the app's window (the view the panels cover), else of
// the screen.
int appViewHeight(const QWidget* context = nullptr);
