#include "tests/support/recorded_toasts.h"

RecordedToasts::RecordedToasts()
{
    ToastUtil::setPresenter(this);
}

RecordedToasts::~RecordedToasts()
{
    if (ToastUtil::presenter() == this)
        ToastUtil::setPresenter(nullptr);
}

void RecordedToasts::present(const QString& text, int durationMs, bool atTop, QObject*)
{
    toasts.append({text, durationMs, atTop});
}

QStringList RecordedToasts::texts() const
{
    QStringList list;
    for (const auto& toast : toasts)
        list << toast.text;
    return list;
}
