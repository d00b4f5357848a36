/*
 * Paints timed lyrics as rows of equal height in a scroll area, lights the row for the playing
 * position and seeks when a row is clicked. A music change loads the lyrics, linesChanged resets
 * the highlight and scroll range, and each position passes through setPositionMs, which repaints
 * just the rows that change. Rows exist only while m_showing is set and a lyrics controller is
 * there, so rowCount guards the row access elsewhere.
 */
#include "app/songs/ui/lyrics_view.h"

#include "app/core/theme_colors.h"
#include "app/library/model/song.h"
#include "app/songs/lyrics_view_controller.h"
#include "app/songs/play_controller.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>

namespace {
QFont rowFont(const QFont& base, qreal size, bool bold)
{
    QFont font = base;
    font.setPointSizeF(size);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}
} // namespace

LyricsView::LyricsView(LyricsViewController* lyrics, PlayController* player, QWidget* parent)
    : QAbstractScrollArea(parent), m_lyrics(lyrics), m_player(player)
{
    // The callback holds a QPointer, so a click after the player is gone does nothing.
    m_seek = [player = QPointer<PlayController>(player)](qint64 ms) {
        if (player)
            player->seekIfPlaying(ms);
    };
    init();
    connect(player, &PlayController::currentMusicChanged, this, &LyricsView::onMusicChanged);
    // The player reports microseconds and the lyrics work in milliseconds: 2500000 becomes 2500.
    connect(player, &PlayController::positionChanged, this,
            [this](qint64 micros) { setPositionMs(micros / 1000); });
    // Picks up a song that was already current before the connections were made.
    onMusicChanged();
}

LyricsView::LyricsView(LyricsViewController* lyrics, std::function<void(qint64)> seek, QWidget* parent)
    : QAbstractScrollArea(parent), m_lyrics(lyrics), m_seek(std::move(seek))
{
    init();
}

void LyricsView::init()
{
    setObjectName(QStringLiteral("lyricsView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(kRowHeight);
    m_animation = new QPropertyAnimation(verticalScrollBar(), "value", this);
    m_animation->setDuration(kScrollMs);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_animation->setEasingCurve(easeOut);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(m_lyrics, &LyricsViewController::linesChanged, this, &LyricsView::onLinesChanged);
    updateScrollRange();
}

int LyricsView::rowCount() const
{
    return m_showing && m_lyrics ? int(m_lyrics->shownLines().size()) : 0;
}

QRect LyricsView::rowRect(int row) const
{
    return QRect(0, row * kRowHeight - verticalScrollBar()->value(), viewport()->width(), kRowHeight);
}

// Shrinks the font one point at a time until the text fits the width less 8 pixels on each side.
// The lit row is measured in bold, which is wider, so it may end up smaller than when unlit.
qreal LyricsView::fontSizeForRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return kFontSize;
    const QString& text = m_lyrics->shownLines().at(row).text;
    const int room = qMax(1, viewport()->width() - 16);
    const bool bold = row == m_highlighted;
    qreal size = kFontSize;
    while (size > kMinFontSize && QFontMetricsF(rowFont(font(), size, bold)).horizontalAdvance(text) > room)
        size -= 1;
    return size;
}

void LyricsView::onMusicChanged()
{
    const MusicPtr music = m_player ? m_player->currentMusic() : MusicPtr();
    // Music without a scoreEntry shows no rows, and no lyrics are loaded for it.
    m_showing = music && music->scoreEntry;
    if (m_showing && m_lyrics)
        m_lyrics->loadLrcForMusic(music);
    onLinesChanged();
}

void LyricsView::onLinesChanged()
{
    // Clearing the highlight first matters: if the same row number applied to the new lines,
    // setPositionMs would see no change and return early.
    m_highlighted = -1;
    m_scrollTarget = -1;
    updateScrollRange();
    setPositionMs(m_positionMs);
    // Repaints everything, since setPositionMs updates at most two rows and none when no row is
    // current.
    viewport()->update();
}

void LyricsView::updateScrollRange()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    // The range depends on both row count and viewport height, so it is renewed on new lines and
    // on resize. Content shorter than the viewport gives 0 and cannot scroll.
    verticalScrollBar()->setRange(0, qMax(0, rowCount() * kRowHeight - viewport()->height()));
}

void LyricsView::setPositionMs(qint64 positionMs)
{
    m_positionMs = positionMs;
    const int row = m_showing && m_lyrics ? m_lyrics->currentRow(positionMs) : -1;
    if (row == m_highlighted)
        return;
    const int previous = m_highlighted;
    m_highlighted = row;
    if (previous >= 0)
        viewport()->update(rowRect(previous));
    if (row >= 0) {
        viewport()->update(rowRect(row));
        // The highlight moves in any case; takeHighlight only decides whether the view scrolls
        // along.
        if (m_lyrics->takeHighlight(row))
            scrollToRow(row);
    }
}

void LyricsView::scrollToRow(int row)
{
    if (row <= 0)
        return;
    // A target past the end is held at the end, so the last lines still come into view.
    const int target = qMin(row * kRowHeight - viewport()->height() / 2, verticalScrollBar()->maximum());
    if (target <= 0)
        return;
    m_scrollTarget = target;
    // Stopped and restarted from the bar's present value, so a new row during a running scroll
    // continues without a jump.
    m_animation->stop();
    m_animation->setStartValue(verticalScrollBar()->value());
    m_animation->setEndValue(target);
    m_animation->start();
}

void LyricsView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const int count = rowCount();
    if (count == 0)
        return;
    const int offset = verticalScrollBar()->value();
    // Only rows that cross the dirty area are drawn, which makes the single-row updates cheap.
    const int first = qMax(0, (event->rect().top() + offset) / kRowHeight);
    const int last = qMin(count - 1, (event->rect().bottom() + offset) / kRowHeight);
    const QColor normal = palette().color(QPalette::WindowText);
    const QColor lit = themePrimaryColor();
    for (int row = first; row <= last; ++row) {
        const bool bold = row == m_highlighted;
        painter.setFont(rowFont(font(), fontSizeForRow(row), bold));
        painter.setPen(bold ? lit : normal);
        const QRect rect = rowRect(row).adjusted(8, 0, -8, 0);
        // Cuts text that is still too wide once fontSizeForRow has reached its smallest size.
        const QString text = painter.fontMetrics().elidedText(m_lyrics->shownLines().at(row).text,
                                                              Qt::ElideRight, rect.width());
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
}

void LyricsView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void LyricsView::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes this view receive the matching release, where the click is
    // handled.
    event->accept();
}

void LyricsView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // The inverse of rowRect: adding the scroll value turns the viewport's y into a content
    // position. Below the last row it yields an index past the end, which is rejected next.
    const int row = (event->position().toPoint().y() + verticalScrollBar()->value()) / kRowHeight;
    if (row < 0 || row >= rowCount())
        return;
    const qint64 time = m_lyrics->shownLines().at(row).time;
    // Lines with time 0 or less do not seek.
    if (time > 0 && m_seek)
        m_seek(time);
}
