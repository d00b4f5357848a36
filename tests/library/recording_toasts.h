#pragma once

#include "app/core/toast_util.h"

#include <QStringList>

// Catches the toasts a test causes, in the order shown.
class RecordingToasts : public ToastPresenter
{
public:
    RecordingToasts() { ToastUtil::setPresenter(this); }
    ~RecordingToasts() override { ToastUtil::setPresenter(nullptr); }
    void present(const QString& text, int, bool, QObject*) override { texts << text; }

    QStringList texts;
};
