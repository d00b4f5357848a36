/*
 * Draws the frame its model delivers and turns pointer input into taps, swipes and menu requests.
 * A new path goes through reload, a changed size, layout or theme through rescale; both ask the
 * model for a frame, and applyFrame takes the result over when it is ready. The scroll bar holds
 * the only scroll position, and imageRect turns it into the place where paintEvent draws. The
 * model works in device pixels, while all geometry here is in logical pixels.
 */
#include "app/viewer/ui/image_view.h"

#include "app/core/logger.h"
#include "app/core/start_marks.h"
#include "app/core/theme_colors.h"
#include "app/library/song_notifier.h"
#include "app/viewer/score_image_model.h"
#include "app/viewer/score_scroll_target.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/icon_glyphs.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr int kSwipeDistance = 50;
constexpr double kSwipeSpeed = 200.0; // logical pixels per second
// The speed of a swipe is that of its last moments: a slow drag that ends in a flick pages, a
// flick that ends held still does not.
constexpr quint64 kSpeedWindowMs = 100;
constexpr QRgb kPlaceholderGrey = 0xFF9E9E9E;

// Lets code that knows only ScoreScrollTarget scroll this view; each call is forwarded, and no
// position is kept here.
class ViewScrollTarget : public ScoreScrollTarget
{
public:
    explicit ViewScrollTarget(ImageView* view) : ScoreScrollTarget(view), m_view(view) {}
    double scrollOffset() const override { return m_view->scrollOffset(); }
    double maxScrollOffset() const override { return m_view->maxScrollOffset(); }
    void animateScrollTo(double offset, int durationMs) override
    {
        m_view->animateScrollTo(offset, durationMs);
    }

private:
    ImageView* m_view;
};
} // namespace

ImageView::ImageView(ScoreImageModel* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("ImageView"));
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    m_scrollTarget = new ViewScrollTarget(this);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("scoreScrollBar"));
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_scrollHook)
            m_scrollHook(value, m_scrollBar->maximum());
    });
    m_rescaleTimer = new QTimer(this);
    // Single shot, so several requests made before it fires end in one rescale.
    m_rescaleTimer->setSingleShot(true);
    m_rescaleTimer->setInterval(40);
    connect(m_rescaleTimer, &QTimer::timeout, this, &ImageView::rescale);
    m_spinnerTimer = new QTimer(this);
    m_spinnerTimer->setInterval(40);
    connect(m_spinnerTimer, &QTimer::timeout, this, [this]() {
        // 12 degrees per tick make a full turn in 30 ticks, 1.2 seconds at 40 ms each.
        m_spinnerAngle = (m_spinnerAngle + 12) % 360;
        update();
    });
    // Without a model the view stays blank; the methods below test for null instead of relying on
    // one.
    if (!m_model)
        return;

    connect(m_model, &ScoreImageModel::pathChanged, this, &ImageView::reload);
    connect(m_model, &ScoreImageModel::frameReady, this, &ImageView::applyFrame);
    connect(m_model, &ScoreImageModel::renderingChanged, this, &ImageView::rescale);
    connect(m_model, &ScoreImageModel::downloadingChanged, this, [this]() {
        if (m_model->downloading())
            m_spinnerTimer->start();
        else
            m_spinnerTimer->stop();
        update();
    });
    // A new layout choice draws the same file again.
    if (SongNotifier* notifier = m_model->notifier())
        connect(notifier, &SongNotifier::changed, this, [this]() {
            // The notifier also reports changes that leave the layout alone. Only a fit that
            // differs from the one the shown image was scaled for needs a new frame.
            if (!m_scaled.isNull() && m_model && m_scaledFit != fitWidth())
                m_rescaleTimer->start(0);
        });
    // A model that already shows a file is drawn at once; then the view is built, and the model
    // loads the notifier's score as every build does.
    if (!m_model->pathText().isEmpty())
        reload();
    m_model->rebuild();
}

ImageView::~ImageView() = default;

ScoreScrollTarget* ImageView::scrollTarget() const
{
    return m_scrollTarget;
}

void ImageView::setPadding(const QMargins& padding)
{
    m_padding = padding;
    updateScrollBar();
    update();
}

bool ImageView::fitWidth() const
{
    return !m_model || m_model->fitWidth();
}

bool ImageView::isSettled() const
{
    return !m_model || m_model->isSettled();
}

QSize ImageView::decodedSize() const
{
    return m_model ? m_model->frame().original.size() : QSize();
}

// With no path, the placeholder waits until the model reports that it has loaded. With a path, it
// appears only after a failed decode.
bool ImageView::showsPlaceholder() const
{
    if (!m_model)
        return false;
    if (m_model->pathText().isEmpty())
        return m_model->loaded();
    return m_decodeFailed;
}

// The size to ask the model for, in device pixels. Fitted to the width, the height is a constant
// 1, so a change of height alone gives the same target: a width of 800 without side padding at
// ratio 1.5 gives 1200x1. The contained layout uses the whole widget and ignores the padding.
QSize ImageView::targetSize() const
{
    const qreal ratio = devicePixelRatioF();
    if (fitWidth()) {
        const int width = qMax(1, this->width() - m_padding.left() - m_padding.right());
        return QSize(qRound(width * ratio), 1);
    }
    return QSize(qRound(qMax(1, width()) * ratio), qRound(qMax(1, height()) * ratio));
}

// An empty path clears the image. A file that is already read, with no read under way, is only
// scaled again and keeps its scroll position; any other file starts at the top and is read.
void ImageView::reload()
{
    if (!m_model)
        return;
    const QString path = m_model->pathText();
    if (path.isEmpty()) {
        m_scaled = QImage();
        m_decodeFailed = false;
        updateScrollBar();
        update();
        return;
    }
    if (!m_model->needsRead() && !m_model->readInFlight()) {
        rescale();
        return;
    }
    m_scrollBar->setValue(0);
    // The projection windows start on the new file while this view decodes it.
    if (m_displayHook)
        m_displayHook(path, m_model->revision());
    // While projecting the UI thread stays free, so the projection windows decode alongside.
    m_model->requestFrame(targetSize(), true, !m_displayHook);
}

void ImageView::rescale()
{
    // A file read on its way scales with the settings of its end (applyFrame checks them).
    if (!m_model || m_model->pathText().isEmpty() || m_model->readInFlight())
        return;
    m_model->requestFrame(targetSize(), m_model->needsRead(), !m_displayHook);
}

// Takes over the model's frame, whether it comes from a fresh read or only from a new scale. The
// image must be stored before updateScrollBar, which computes the range from it.
void ImageView::applyFrame()
{
    const ScoreImageFrame& frame = m_model->frame();
    m_decodeFailed = !frame.ok;
    m_inverted = frame.inverted && frame.ok;
    m_scaled = frame.scaled;
    m_scaledFit = frame.fit;
    // Makes the image's logical size match the view's units: 1200 pixels at ratio 1.5 count as
    // 800.
    m_scaled.setDevicePixelRatio(devicePixelRatioF());
    updateScrollBar();
    // Set before repaint(), which runs paintEvent at once; that is where the flag is cleared and
    // imagePainted is sent.
    m_paintPending = frame.ok;
    // A new score is drawn at once rather than at the window's next update tick.
    if (isVisible())
        repaint();
    else
        update();
    // The layout, the size or the theme changed while the file was read: scale it again.
    if (frame.ok && (frame.fit != fitWidth() || frame.target != targetSize() ||
                     frame.inverted != m_model->wantsInversion()))
        m_rescaleTimer->start(0);
    // A frame that was only rescaled ends here, so imageSizeKnown and imageDrawn are sent once per
    // read. A failed read reports the size 0x0.
    if (!frame.read)
        return;
    const QSize size = frame.ok ? frame.original.size() : QSize(0, 0);
    if (frame.ok)
        logMessage(QStringLiteral("image size ") + QString::number(size.width()) + QLatin1Char('x') +
                   QString::number(size.height()));
    QPointer<ImageView> self(this);
    QTimer::singleShot(100, this, [self, size]() {
        if (self)
            Q_EMIT self->imageSizeKnown(size.width(), size.height());
    });
    Q_EMIT imageDrawn();
}

// Where the image lies in the widget, in logical pixels; empty while there is none. The contained
// layout centres it: 600x900 in an 800x600 view becomes 400x600 at x = 200.
QRect ImageView::imageRect() const
{
    if (m_scaled.isNull())
        return QRect();
    const qreal ratio = m_scaled.devicePixelRatio();
    const QSize logical(qRound(m_scaled.width() / ratio), qRound(m_scaled.height() / ratio));
    if (fitWidth()) {
        // While a new scale is on its way the old image is stretched to the new width.
        const int width = qMax(1, this->width() - m_padding.left() - m_padding.right());
        // The height follows the width in proportion: an old image of 800x1200 drawn 600 wide
        // becomes 900 high.
        const int height =
            logical.width() > 0 ? qRound(logical.height() * double(width) / logical.width()) : 0;
        return QRect(m_padding.left(), m_padding.top() - scrollOffset(), width, height);
    }
    QSize fitted = logical.scaled(size(), Qt::KeepAspectRatio);
    return QRect((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                 fitted.height());
}

// The contained layout hides the bar and so gives 0.
int ImageView::scrollOffset() const
{
    return m_scrollBar->isVisible() ? m_scrollBar->value() : 0;
}

int ImageView::maxScrollOffset() const
{
    return m_scrollBar->maximum();
}

void ImageView::setScrollOffset(int offset)
{
    m_scrollBar->setValue(offset);
}

// Glides from the current position to the offset. A running animation is stopped first, as both
// would write to the same bar. An offset beyond the range needs no check here, because the bar
// clamps its value.
void ImageView::animateScrollTo(double offset, int durationMs)
{
    if (m_scrollAnimation)
        m_scrollAnimation->stop();
    auto* animation = new QVariantAnimation(this);
    m_scrollAnimation = animation;
    animation->setDuration(durationMs);
    animation->setStartValue(double(scrollOffset()));
    animation->setEndValue(offset);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts fast and slows down towards the end.
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_scrollBar->setValue(qRound(value.toDouble())); });
    // The animation deletes itself when it ends or is stopped, which leaves the QPointer
    // m_scrollAnimation null.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Sets the scroll range to the part of the content that does not fit. An image 800x1200 in a view
// 800 wide and 600 high, with 100 of bottom padding, is 1300 high in all and scrolls by up to 700.
// In the contained layout, or without an image, the content height stays 0 and the bar is hidden.
void ImageView::updateScrollBar()
{
    int contentHeight = 0;
    if (fitWidth() && !m_scaled.isNull()) {
        const qreal ratio = m_scaled.devicePixelRatio();
        const int width = qMax(1, this->width() - m_padding.left() - m_padding.right());
        const double logicalWidth = m_scaled.width() / ratio;
        const int imageHeight =
            logicalWidth > 0 ? qRound((m_scaled.height() / ratio) * width / logicalWidth) : 0;
        contentHeight = m_padding.top() + imageHeight + m_padding.bottom();
    }
    const int maximum = qMax(0, contentHeight - height());
    // A smaller range pulls the current value back inside it, which can fire valueChanged and with
    // it the scroll hook.
    m_scrollBar->setRange(0, maximum);
    m_scrollBar->setPageStep(height());
    m_scrollBar->setSingleStep(40);
    m_scrollBar->setVisible(maximum > 0);
    m_scrollBar->setGeometry(width() - 10, 0, 10, height());
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool dark =
        (m_model && m_model->wantsInversion()) || ThemeState::themeInForceIsDark().value_or(false);
    painter.fillRect(rect(), dark ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_scaled.isNull() && !m_decodeFailed) {
        painter.drawImage(imageRect(), m_scaled);
        // Later paints of the same frame find the flag cleared, so the mark and the signal come
        // once per decoded or rescaled frame.
        if (m_paintPending) {
            m_paintPending = false;
            StartMarks::mark("score-painted");
            Q_EMIT imagePainted();
        }
    }
    if (showsPlaceholder()) {
        painter.setPen(QColor::fromRgba(kPlaceholderGrey));
        painter.setFont(AppIcons::font(200));
        painter.drawText(rect(), Qt::AlignCenter, AppIcons::glyph(IconGlyphs::kPlaceholder));
    }
    if (m_model && m_model->downloading()) {
        // The circular progress mark, stroke 4, in the middle of the view.
        const QRect ring(width() / 2 - 20, height() / 2 - 20, 40, 40);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::Highlight), 4);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise. The negative start makes
        // the three-quarter ring turn clockwise.
        painter.drawArc(ring, -m_spinnerAngle * 16, 270 * 16);
    }
}

void ImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The range follows at once, computed from the old image; the sharper scale comes later
    // through the timer.
    updateScrollBar();
    if (m_model && !m_model->frame().original.isNull())
        m_rescaleTimer->start();
}

void ImageView::wheelEvent(QWheelEvent* event)
{
    if (!m_scrollBar->isVisible()) {
        // With nothing to scroll, the event is left for the parent widget.
        event->ignore();
        return;
    }
    const QPoint pixels = event->pixelDelta();
    // Pixel deltas are used as they are. A plain wheel notch of 120 moves 60 pixels, and turning
    // it away from the user lowers the offset.
    const int delta = !pixels.isNull() ? pixels.y() : event->angleDelta().y() / 120 * 60;
    m_scrollBar->setValue(m_scrollBar->value() - delta);
    event->accept();
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // Kept for the release, so the menu opens where the button went down even if the pointer
        // has moved since.
        m_rightPress = event->position().toPoint();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_leftDown = true;
        m_dragged = false;
        m_pressPosition = event->position().toPoint();
        m_lastPosition = m_pressPosition;
        // Each press starts a new list, so the speed never includes samples of an earlier drag.
        m_dragSamples = {{event->timestamp(), m_pressPosition.x()}};
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_leftDown)
        return;
    const QPoint position = event->position().toPoint();
    // Once past 6 pixels, counted as horizontal plus vertical distance, the press can no longer be
    // a tap, even if the pointer returns. A move of 4 across and 3 down is already a drag.
    if ((position - m_pressPosition).manhattanLength() > 6)
        m_dragged = true;
    m_lastPosition = position;
    const quint64 now = event->timestamp();
    // Drops the oldest sample while the next one is also at least 100 ms old, so one sample from
    // before the window may remain. With samples at 0, 50 and 120 ms and now = 200, only the one
    // at 0 goes.
    while (m_dragSamples.size() > 1 && m_dragSamples.at(1).time + kSpeedWindowMs <= now)
        m_dragSamples.removeFirst();
    m_dragSamples.append({now, position.x()});
}

// Average horizontal speed from the oldest sample within 100 ms of the release to the release
// itself. With samples at 50, 120 and 200 ms, the one at 120 is the start; 40 pixels in those 80
// ms give 500 pixels per second.
double ImageView::endSpeed() const
{
    if (m_dragSamples.size() < 2)
        return 0.0;
    const DragSample& last = m_dragSamples.constLast();
    // The oldest sample inside the window before the release; one moment alone has no speed.
    qsizetype first = m_dragSamples.size() - 1;
    while (first > 0 && m_dragSamples.at(first - 1).time + kSpeedWindowMs >= last.time)
        --first;
    // The pointer rested for longer than the window before the release, so the drag does not count
    // as a flick.
    if (first == m_dragSamples.size() - 1)
        return 0.0;
    const DragSample& start = m_dragSamples.at(first);
    // Two samples can carry the same timestamp; at least 1 ms avoids a division by zero.
    const quint64 span = qMax<quint64>(1, last.time - start.time);
    return std::abs(last.x - start.x) * 1000.0 / double(span);
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        Q_EMIT contextMenuRequested(m_rightPress);
        return;
    }
    if (event->button() != Qt::LeftButton || !m_leftDown) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_leftDown = false;
    m_lastPosition = event->position().toPoint();
    // The release is added as the last sample because endSpeed measures back from it.
    m_dragSamples.append({event->timestamp(), m_lastPosition.x()});
    const int dx = m_pressPosition.x() - m_lastPosition.x();
    const double speed = endSpeed();
    if (!m_dragged) {
        Q_EMIT tapped();
        return;
    }
    // A swipe must end faster than 200 pixels per second and also lie at least 50 pixels from the
    // press. Ending 120 pixels to the left at 500 pixels per second sends swiped(true); a slower
    // or shorter drag sends nothing.
    if (speed > kSwipeSpeed && std::abs(dx) >= kSwipeDistance)
        Q_EMIT swiped(dx > 0);
}

// Qt sends this in place of the second press, so m_leftDown stays false and the second release
// sends no tapped(). The first click has already sent one.
void ImageView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT doubleClicked();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ImageView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The theme's palette changes with the theme: the inversion may have to follow.
    if (event->type() == QEvent::PaletteChange && m_model && !m_model->frame().original.isNull() &&
        m_model->wantsInversion() != m_inverted)
        m_rescaleTimer->start(0);
}
