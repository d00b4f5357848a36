/*
 * Shows queued messages one at a time in a bar that slides up from the bottom edge of its parent.
 * enqueue starts showNext when the bar is idle; showNext fills the labels, runs the slide in
 * through place and arms the stay timer. The timer or a click calls dismiss, which slides the bar
 * out, and finishHide then takes the next message. m_showing stays true from showNext until
 * finishHide, so a message queued meanwhile only waits.
 */
#include "app/shell/ui/snack_bar.h"

#include "app/widgets/text_styles.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;
} // namespace

// The parent must not be null: its size places the bar, and the event filter set on it reports
// each resize.
SnackBar::SnackBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SnackBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->setSpacing(4);
    m_title = new QLabel(this);
    m_title->setFont(TextStyles::font(16, true));
    m_title->setObjectName(QStringLiteral("snackTitle"));
    m_message = new QLabel(this);
    m_message->setFont(TextStyles::font(14));
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("snackMessage"));
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    m_stay = new QTimer(this);
    m_stay->setSingleShot(true);
    connect(m_stay, &QTimer::timeout, this, &SnackBar::dismiss);
    parent->installEventFilter(this);
    hide();
}

// Empty while no bar is shown, although the label still holds the text of the last one.
QString SnackBar::currentTitle() const
{
    return m_showing ? m_title->text() : QString();
}

QString SnackBar::currentMessage() const
{
    return m_showing ? m_message->text() : QString();
}

void SnackBar::enqueue(const QString& title, const QString& message, int durationMs)
{
    m_queue.enqueue(Item{title, message, durationMs});
    if (!m_showing)
        showNext();
}

void SnackBar::showNext()
{
    if (m_queue.isEmpty())
        return;
    const Item item = m_queue.dequeue();
    // The theme's text colour, so the bar reads on the light and the dark theme.
    const QString style = QStringLiteral("color: %1; background: transparent;")
                              .arg(palette().color(QPalette::WindowText).name());
    m_title->setStyleSheet(style);
    m_message->setStyleSheet(style);
    m_title->setText(item.title);
    m_message->setText(item.message);
    m_showing = true;
    m_hiding = false;
    show();
    raise();
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(kAnimationMillis);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { place(v.toDouble()); });
    place(0.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // The timer starts together with the slide in, so that time is added: 3000 gives 1000 + 3000 =
    // 4000 ms until dismiss. A negative duration counts as 0.
    m_stay->start(kAnimationMillis + qMax(0, item.durationMs));
}

void SnackBar::dismiss()
{
    // A second call during the slide out would start another animation and reach finishHide twice,
    // cutting the next message short.
    if (!m_showing || m_hiding)
        return;
    m_hiding = true;
    m_stay->stop();
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(kAnimationMillis);
    animation->setStartValue(m_progress);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::InCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { place(v.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, &SnackBar::finishHide);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SnackBar::finishHide()
{
    // The flags are cleared before showNext, which sets them again if a message waits; with an
    // empty queue the bar stays hidden and idle.
    hide();
    m_showing = false;
    m_hiding = false;
    showNext();
}

void SnackBar::place(double progress)
{
    m_progress = progress;
    QWidget* host = parentWidget();
    if (!host)
        return;
    // A host 1000 wide gives min(560, 968) = 560 at x 220; a host 400 wide gives 368 at x 16.
    const int width = qMin(kMaxWidth, host->width() - 2 * kMargin);
    // The message wraps, so the height depends on the width; sizeHint serves when the layout gives
    // no height for it.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    const int shownY = host->height() - height - kMargin;
    const int hiddenY = host->height();
    // Progress 0 puts the bar just below the host, 1 at its resting place. With a host 800 high
    // and a bar 60 high, shownY is 724, and 0.5 gives 800 - 38 = 762.
    const int y = hiddenY + static_cast<int>((shownY - hiddenY) * progress);
    setGeometry((host->width() - width) / 2, y, width, height);
}

void SnackBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 15, 15);
    painter.fillPath(path, QColor(0x9E, 0x9E, 0x9E, 51));
}

void SnackBar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    dismiss();
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    // Placing again with the current progress keeps the bar centred and at the bottom, even in the
    // middle of a slide.
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_showing)
        place(m_progress);
    return QWidget::eventFilter(watched, event);
}
