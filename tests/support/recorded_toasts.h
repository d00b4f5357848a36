#pragma once

#include "app/core/toast_util.h"

#include <QList>
#include <QString>
#include <QStringList>

// Catches the toasts logic shows, with their duration and place, while it is alive.
class RecordedToasts : public ToastPresenter
{
public:
    struct Toast
    {
        QString text;
        int durationMs = 0;
        bool atTop = false;
    };

    RecordedToasts();
    ~RecordedToasts() override;
    void present(const QString& text, int durationMs, bool atTop, QObject* context) override;

    QStringList texts() const;
    QString last() const { return toasts.isEmpty() ? QString() : toasts.constLast().text; }
    QList<Toast> toasts;
};
