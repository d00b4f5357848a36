#pragma once

#include "app/platform/screen_list.h"

#include <QList>
#include <QString>

class BottomSheetPanel;
class QWidget;

struct ProjectionScreenEntry
{
    int number = 0; // 1-based place in the screen list
    double width = 0.0;
    double height = 0.0;
    bool enabled = true;
};

namespace ProjectionScreenChooser {
QList<ProjectionScreenEntry> entriesFor(const QList<ScreenInfo>& screens, const QString& disabled);
// "<n>" of every disabled entry, in list order.
QString disabledText(const QList<ProjectionScreenEntry>& entries);
// A real number with at least one digit after the point: 1920.0, 1366.5.
QString realText(double value);
// The sheet "选择投影屏幕": a row per screen whose check rewrites "ProjectionDisabledScreen".
BottomSheetPanel* show(const QList<ScreenInfo>& screens, QWidget* context);
} // namespace ProjectionScreenChooser
