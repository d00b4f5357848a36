/*
 * Shows a sheet with a minutes field whose buttons set or cancel the sleep timer. Whether the
 * timer is running on opening decides both the field's first text and whether a cancel button
 * exists.
 */
#include "app/songs/ui/sleep_timer_dialog.h"

#include "app/songs/sleep_timer.h"
#include "app/widgets/bottom_sheet_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

BottomSheetPanel* showSleepTimerDialog(SleepTimer* timer, QWidget* context)
{
    if (!timer)
        return nullptr;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(10, 10, 10, 10);
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("sleepMinutes"));
    field->setFixedWidth(50);
    if (const auto minutes = timer->minutes(); minutes && timer->isActive())
        field->setText(QString::number(*minutes));
    row->addWidget(field);
    row->addWidget(new QLabel(QStringLiteral("分钟后关闭"), content));
    row->addStretch(1);

    BottomSheetOptions options;
    options.context = context;
    options.actionLabels = {QStringLiteral("确定")};
    if (timer->isActive())
        options.actionLabels << QStringLiteral("取消定时");
    // The sheet may outlast the timer, so the action holds both the timer and the field weakly.
    QPointer<SleepTimer> guard(timer);
    QPointer<QLineEdit> input(field);
    options.onAction = [guard, input](int index) -> std::optional<bool> {
        if (!guard)
            return true;
        // Index 1 exists only if the cancel label was added above.
        if (index == 1) {
            guard->cancel();
            return true;
        }
        // The timer parses the text itself, and its answer becomes the action's result.
        return guard->setFromText(input ? input->text() : QString());
    };
    return showBottomSheetPanel(content, QStringLiteral("定时"), std::move(options));
}
