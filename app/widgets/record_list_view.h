#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QStyledItemDelegate>

class LongPressTimer;

// A panel's list over a RecordListModel: no frame, no item selection or editing (a panel marks
// its chosen row itself), pixel scrolling. A press and release on one row without a move is a
// tap; a press held for the long-press time or a right click asks for the row's menu. Rows of
// one list have one height unless the panel says otherwise, so a long list is laid out at once.
class RecordListView : public QListView
{
    Q_OBJECT
public:
    explicit RecordListView(QWidget* parent = nullptr);

    // 0 turns long presses off (a right click still asks for the menu).
    void setLongPressMillis(int millis);
    QRect rowRect(int row) const;
    int rowAt(const QPoint& viewportPos) const;
    // The row under a press that may still become a tap or a long press, else -1; a delegate
    // paints it pressed.
    int pressedRow() const { return !m_pressEnded && m_pressed.isValid() ? m_pressed.row() : -1; }

Q_SIGNALS:
    // posInRow is relative to the row's top left, for rows with parts of their own (a button).
    void rowTapped(int row, const QPoint& posInRow);
    void rowMenuRequested(int row, const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void longPressed();
    void endPress();

    LongPressTimer* m_longPress = nullptr;
    QPersistentModelIndex m_pressed;
    QPoint m_pressPos;
    QPoint m_pressGlobalPos;
    bool m_pressEnded = true;
};

// A delegate whose rows all have one height and the view's width; subclasses paint the record.
class RecordRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit RecordRowDelegate(int rowHeight, QObject* parent = nullptr);

    int rowHeight() const { return m_rowHeight; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Shades the row while a press on it may still become a tap or a long press (option.widget
    // being the RecordListView).
    static void paintPressed(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index);

private:
    int m_rowHeight;
};
