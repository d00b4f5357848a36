#pragma once

#include <QCoro/QCoroTask>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

// The anchor of a pop-up menu for a control, in the coordinates of the window that covers
// the app: the control's own size, directly below it.
QRect menuPositionBelow(const QWidget* control);

// Pops the menu up under the control and answers the entry chosen (null when the menu closed
// without a choice).
QCoro::Task<QAction*> showMenuBelow(QWidget* control, QMenu* menu);
// Pops the menu up at a point on the screen, e.g. where a row of a list was pressed.
QCoro::Task<QAction*> showMenuAt(QPoint globalPos, QMenu* menu);
// A row's menu of one entry (48 high) at the point; chosen runs only when that entry is chosen,
// after the menu is gone, so it may change or rebuild the list the row was in.
void showOneEntryMenuAt(QWidget* parent, QPoint globalPos, const QString& label,
                        std::function<void()> chosen);
