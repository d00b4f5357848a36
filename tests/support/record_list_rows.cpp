#include "tests/support/record_list_rows.h"

#include <QAbstractItemView>
#include <QTest>

namespace RecordListRows {

QStringList texts(const QAbstractItemView* view)
{
    QStringList out;
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return out;
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->index(row, 0).data().toString());
    return out;
}

QList<int> shownRows(const QAbstractItemView* view)
{
    QList<int> rows;
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return rows;
    const QRect area = view->viewport()->rect();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (view->visualRect(model->index(row, 0)).intersects(area))
            rows.append(row);
    }
    return rows;
}

namespace {
QPoint pointOf(QAbstractItemView* view, int row, QPoint inRow)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    return inRow.x() < 0 ? rect.center() : rect.topLeft() + inRow;
}
} // namespace

bool tap(QAbstractItemView* view, int row, QPoint inRow)
{
    if (!view || !view->model() || row < 0 || row >= view->model()->rowCount())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(view, row, inRow));
    return true;
}

bool longPress(QAbstractItemView* view, int row, int millis)
{
    if (!view || !view->model() || row < 0 || row >= view->model()->rowCount())
        return false;
    const QPoint at = pointOf(view, row, QPoint(-1, -1));
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(millis);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

int find(const QAbstractItemView* view, const QString& text)
{
    const QStringList all = texts(view);
    for (int row = 0; row < all.size(); ++row) {
        if (all.at(row).contains(text))
            return row;
    }
    return -1;
}

} // namespace RecordListRows
