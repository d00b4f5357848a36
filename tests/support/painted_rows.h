#pragma once

#include <QAbstractItemView>
#include <QPointer>
#include <QStyledItemDelegate>

// Counts the rows a view paints, painting them through the view's own delegate, so a test sees
// how much of a long list was drawn for one screen.
class PaintedRows : public QStyledItemDelegate
{
public:
    explicit PaintedRows(QAbstractItemView* view) : QStyledItemDelegate(view), m_inner(view->itemDelegate())
    {
        view->setItemDelegate(this);
    }

    int count() const { return m_count; }
    void reset() { m_count = 0; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++m_count;
        m_inner->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_inner->sizeHint(option, index);
    }

private:
    QPointer<QAbstractItemDelegate> m_inner;
    mutable int m_count = 0;
};
