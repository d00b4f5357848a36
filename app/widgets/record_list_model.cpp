/*
 * Answers the text of a row and emits repaint signals, relying on the rowCount() and rowText() of
 * the subclass.
 */
#include "app/widgets/record_list_model.h"

QVariant RecordListModelBase::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return QVariant();
    if (!index.isValid() || index.model() != this || index.row() >= rowCount())
        return QVariant();
    return rowText(index.row());
}

void RecordListModelBase::touch(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}

void RecordListModelBase::touchAll()
{
    // An empty list has no valid first or last index to report.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}
