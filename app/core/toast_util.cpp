/*
 * Hands toast texts to the registered presenter, which is held as a bare pointer and not deleted
 * here.
 */
#include "app/core/toast_util.h"

#include "app/core/logger.h"

#include <exception>

namespace {
ToastPresenter* g_presenter = nullptr;
}

void ToastUtil::setPresenter(ToastPresenter* presenter)
{
    g_presenter = presenter;
}

ToastPresenter* ToastUtil::presenter()
{
    return g_presenter;
}

void showToast(const QString& text, int durationMs, bool atTop)
{
    // Tested here first, because showToastWithContext logs an error when there is no presenter.
    if (!g_presenter)
        return;
    showToastWithContext(text, nullptr, durationMs, atTop);
}

void showToastWithContext(const QString& text, QObject* context, int durationMs, bool atTop)
{
    if (!g_presenter) {
        logError(QStringLiteral("ToastUtil"),
                 QStringLiteral("no root view to show \"") + text + QLatin1Char('"'));
        return;
    }
    try {
        g_presenter->present(text, durationMs, atTop, context);
    } catch (const std::exception& e) {
        // A std::exception from the presenter ends in the log, so a failed toast does not
        // interrupt the caller's work.
        logError(QStringLiteral("ToastUtil"), QString::fromUtf8(e.what()));
    }
}
