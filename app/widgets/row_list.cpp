/*
 * Stacks row widgets in a layout whose last item is a stretch: it takes the spare height, and
 * counting, clearing and adding all leave it last.
 */
#include "app/widgets/row_list.h"

#include <QVBoxLayout>

RowList::RowList(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(this);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    m_rows->addStretch(1);
    setWidget(list);
}

int RowList::rowCount() const
{
    return m_rows->count() - 1;
}

QWidget* RowList::row(int index) const
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    QLayoutItem* item = m_rows->itemAt(index);
    return item ? item->widget() : nullptr;
}

void RowList::clearRows()
{
    while (m_rows->count() > 1) {
        QLayoutItem* item = m_rows->takeAt(0);
        // A row's own button may have asked for the rebuild: the row goes once that click returns.
        if (QWidget* row = item->widget()) {
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
        // takeAt hands over the layout item only; the row widget is deleted separately.
        delete item;
    }
}

void RowList::addRow(QWidget* row)
{
    // With 3 rows the stretch sits at index 3; the new row takes that place and pushes it to 4.
    m_rows->insertWidget(rowCount(), row);
}
