#pragma once

#include <QPoint>
#include <QStringList>

class QAbstractItemView;

// Reading and tapping the rows of a model/view list as a user would: through the painted view.
namespace RecordListRows {
// The text of every row of the view's model (Qt::DisplayRole).
QStringList texts(const QAbstractItemView* view);
// The rows whose rectangles lie at least partly inside the viewport.
QList<int> shownRows(const QAbstractItemView* view);
// Scrolls the row into sight and clicks it; inRow defaults to the row's centre.
bool tap(QAbstractItemView* view, int row, QPoint inRow = QPoint(-1, -1));
// Holds the press on the row for millis before the release, with the event loop turning.
bool longPress(QAbstractItemView* view, int row, int millis = 700);
// The first row whose text contains the text, or -1.
int find(const QAbstractItemView* view, const QString& text);
} // namespace RecordListRows
