#pragma once

#include <QObject>
#include <QString>

// Draws toasts; the widget kit implements it and registers it once the root view exists.
class ToastPresenter
{
public:
    virtual ~ToastPresenter() = default;
    // context: the widget over which to show, or null for the app's root view.
    virtual void present(const QString& text, int durationMs, bool atTop, QObject* context) = 0;
};

namespace ToastUtil {
inline constexpr int kDefaultDurationMs = 2300;
void setPresenter(ToastPresenter* presenter);
ToastPresenter* presenter();
} // namespace ToastUtil

// Dropped silently while no root view exists.
void showToast(const QString& text, int durationMs = ToastUtil::kDefaultDurationMs, bool atTop = false);
void showToastWithContext(const QString& text, QObject* context = nullptr,
                          int durationMs = ToastUtil::kDefaultDurationMs, bool atTop = false);
