/*
 * Turns mouse events on a list into row taps and row menu requests, and gives its delegates a
 * fixed row height and a pressed shade. A left press records the row and starts the long-press
 * timer; a release, a move past the drag distance or the timeout then ends it, and m_pressEnded
 * keeps a second of these from acting on the same press. Left presses are not passed to QListView,
 * so its own press handling does not run for them. paintPressed reads the same press state through
 * the view.
 */
#include "app/widgets/record_list_view.h"

#include "app/widgets/long_press_timer.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kDefaultLongPressMillis = 500;
}

RecordListView::RecordListView(QWidget* parent)
    : QListView(parent), m_longPress(new LongPressTimer(kDefaultLongPressMillis, this))
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setMouseTracking(false);
    verticalScrollBar()->setSingleStep(20);
    connect(m_longPress, &QTimer::timeout, this, &RecordListView::longPressed);
}

void RecordListView::setLongPressMillis(int millis)
{
    // Zero or less leaves the timer at 500 and sets "off", which mousePressEvent reads before it
    // starts the timer.
    m_longPress->setInterval(millis > 0 ? millis : kDefaultLongPressMillis);
    m_longPress->setProperty("off", millis <= 0);
}

QRect RecordListView::rowRect(int row) const
{
    return model() ? visualRect(model()->index(row, 0)) : QRect();
}

int RecordListView::rowAt(const QPoint& viewportPos) const
{
    const QModelIndex at = indexAt(viewportPos);
    return at.isValid() ? at.row() : -1;
}

void RecordListView::mousePressEvent(QMouseEvent* event)
{
    // Any new press first ends the current one, so a right press during a held left press leaves
    // the later timeout and release with nothing to do.
    m_pressEnded = true;
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    m_pressed = indexAt(event->position().toPoint());
    m_pressPos = event->position().toPoint();
    m_pressGlobalPos = event->globalPosition().toPoint();
    m_pressEnded = !m_pressed.isValid();
    if (!m_pressEnded && !m_longPress->property("off").toBool())
        m_longPress->startAt(event);
    if (!m_pressEnded)
        viewport()->update(visualRect(m_pressed));
    event->accept();
}

void RecordListView::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is across plus down: with a drag distance of 10, a move of 6 and 4 ends the
    // press.
    if (!m_pressEnded &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // The pointer moved away from the press: no tap and no long press.
        m_longPress->stop();
        endPress();
    }
    event->accept();
}

void RecordListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The timer is stopped before the m_pressEnded check, so it is not left running after a press
    // that ended early.
    const bool held = m_longPress->stopAt(event);
    if (m_pressEnded)
        return;
    endPress();
    const QModelIndex at = indexAt(event->position().toPoint());
    // m_pressed is a persistent index: it follows its row when rows are inserted above it and
    // turns invalid when the row is removed, which makes this no tap.
    if (!at.isValid() || at != m_pressed)
        return;
    const int row = at.row();
    if (held) {
        Q_EMIT rowMenuRequested(row, m_pressGlobalPos);
        return;
    }
    // The receiver may reset the model: nothing of the view's state is read after this.
    Q_EMIT rowTapped(row, event->position().toPoint() - visualRect(at).topLeft());
}

void RecordListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A second click is a second tap.
    mousePressEvent(event);
}

void RecordListView::contextMenuEvent(QContextMenuEvent* event)
{
    const int row = rowAt(event->pos());
    event->accept();
    if (row >= 0)
        Q_EMIT rowMenuRequested(row, event->globalPos());
}

void RecordListView::longPressed()
{
    if (m_pressEnded || !m_pressed.isValid())
        return;
    // Ending the press before the signal makes the release that follows return early, so a long
    // press is not also a tap.
    endPress();
    Q_EMIT rowMenuRequested(m_pressed.row(), m_pressGlobalPos);
}

void RecordListView::endPress()
{
    // m_pressed itself is kept, since the callers still compare it or read its row; the repaint
    // clears the shade because pressedRow() is now -1.
    m_pressEnded = true;
    if (m_pressed.isValid())
        viewport()->update(visualRect(m_pressed));
}

RecordRowDelegate::RecordRowDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), m_rowHeight(rowHeight)
{
}

QSize RecordRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), m_rowHeight);
}

void RecordRowDelegate::paintPressed(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (const auto* view = qobject_cast<const RecordListView*>(option.widget);
        view && view->pressedRow() == index.row())
        painter->fillRect(option.rect, QColor(0, 0, 0, 24));
}
