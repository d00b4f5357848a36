#pragma once

#include <QCoro/QCoroTask>
#include <QPoint>
#include <QRect>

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
