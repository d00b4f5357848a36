/*
 * Shows one short message at a time over a window, fading it in, holding it and fading it out.
 * present() replaces the current label and starts a single-shot timer, whose timeout runs
 * dismiss(). From then on the label sits in m_fading instead of m_label, so the next present() can
 * still remove it in the middle of its fade-out.
 */
#include "app/widgets/toast_overlay.h"

#include "app/widgets/text_styles.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int kAnimationMs = 400;
constexpr int kHorizontalMargin = 50;
} // namespace

ToastOverlay::ToastOverlay(QWidget* root) : QObject(root), m_root(root)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ToastOverlay::dismiss);
}

QString ToastOverlay::currentText() const
{
    return m_label ? m_label->text() : QString();
}

bool ToastOverlay::isShowing() const
{
    return m_label && m_label->isVisible();
}

int ToastOverlay::displayTimeMs() const
{
    // The interval set for the latest toast, not the time left: it stays the same after the toast
    // has gone and is 0 before the first one.
    return m_timer->interval();
}

int ToastOverlay::visibleToastCount() const
{
    if (!m_root)
        return 0;
    int count = 0;
    for (auto* label : m_root->window()->findChildren<QLabel*>(QStringLiteral("toast")))
        count += label->isVisible() ? 1 : 0;
    return count;
}

void ToastOverlay::keepOnTop(QWidget* window)
{
    if (!window)
        return;
    // Direct children suffice, because present() parents its labels to the top-level window
    // itself.
    for (auto* label : window->findChildren<QLabel*>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly))
        label->raise();
}

void ToastOverlay::present(const QString& text, int durationMs, bool atTop, QObject* context)
{
    // A context that is null or not a widget falls back to the root window.
    QWidget* host = qobject_cast<QWidget*>(context);
    if (!host)
        host = m_root;
    if (!host)
        return;
    host = host->window();
    // Every toast still on screen goes at once, including one that is fading out.
    if (m_label)
        m_fading.append(m_label);
    m_label = nullptr;
    // Hidden at once because deleteLater() waits for the event loop. Labels that finished fading
    // are already deleted and read as null here.
    for (const auto& old : std::as_const(m_fading)) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    m_fading.clear();
    m_atTop = atTop;
    auto* label = new QLabel(text, host);
    label->setObjectName(QStringLiteral("toast"));
    label->setFont(TextStyles::font(16));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(
        QStringLiteral("QLabel { color: #FFFFFF; background: rgba(0,0,0,153); border-radius: 5px;"
                       " padding: 10px 17px; }"));
    auto* effect = new QGraphicsOpacityEffect(label);
    effect->setOpacity(0.0);
    label->setGraphicsEffect(effect);
    m_label = label;
    // Placed before it is shown, so it does not appear at the window's corner first.
    place();
    label->show();
    label->raise();
    auto* fadeIn = new QPropertyAnimation(effect, "opacity", label);
    fadeIn->setDuration(kAnimationMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    // Starting a running timer restarts it, so the previous toast's timeout cannot cut this one
    // short.
    m_timer->start(durationMs > 0 ? durationMs : ToastUtil::kDefaultDurationMs);
}

void ToastOverlay::place()
{
    if (!m_label)
        return;
    QWidget* host = m_label->parentWidget();
    // A host 800 wide allows 700; one 150 wide would leave 50, so the floor of 100 applies.
    const int maxWidth = qMax(100, host->width() - 2 * kHorizontalMargin);
    m_label->setMaximumWidth(maxWidth);
    m_label->adjustSize();
    const int x = (host->width() - m_label->width()) / 2;
    const int y = m_atTop ? 10 : host->height() - m_label->height() - 20;
    m_label->move(x, y);
}

void ToastOverlay::dismiss()
{
    if (!m_label)
        return;
    QPointer<QLabel> label = m_label;
    m_label = nullptr;
    m_fading.append(label);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(label->graphicsEffect());
    if (!effect) {
        label->deleteLater();
        return;
    }
    auto* fadeOut = new QPropertyAnimation(effect, "opacity", label);
    fadeOut->setDuration(kAnimationMs);
    // A toast held for less than the 400 ms fade-in leaves from the opacity it has reached,
    // without a jump to full.
    fadeOut->setStartValue(effect->opacity());
    fadeOut->setEndValue(0.0);
    connect(fadeOut, &QPropertyAnimation::finished, label, &QObject::deleteLater);
    fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
}
