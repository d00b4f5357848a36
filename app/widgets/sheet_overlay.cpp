/*
 * Covers a host view with a dimming layer that owns one sheet, slides the sheet up and keeps
 * focus, clicks and keys on it. open() picks the host, builds the layer and restacks; m_progress
 * then drives both the sheet's position and the dimming. No list of open layers is kept: stackOf
 * finds them among the host's direct children and sorts them by a number given at construction.
 * The last of them is topmost, and it alone acts on Escape, the back request and focus that strays
 * beneath. Closing goes through finish(), which m_finished lets run once and which hands the focus
 * back before the deferred deletion.
 */
#include "app/widgets/sheet_overlay.h"

#include "app/widgets/toast_overlay.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>

namespace {
// Becomes null by itself when the root is deleted, and appRootWidget then falls back to the active
// window.
QPointer<QWidget> g_appRoot;
const char* const kOpeningOrder = "sheetOpeningOrder";
qint64 g_openings = 0;

qint64 openingOrder(const QObject* overlay)
{
    return overlay->property(kOpeningOrder).toLongLong();
}
} // namespace

void setAppRootWidget(QWidget* root)
{
    g_appRoot = root;
}

QWidget* appRootWidget()
{
    if (g_appRoot)
        return g_appRoot;
    return QApplication::activeWindow();
}

QWidget* SheetOverlay::hostFor(const QWidget* context)
{
    QWidget* root = appRootWidget();
    if (!context)
        return root;
    QWidget* window = context->window();
    // The root serves only contexts in its own window; a context in another window has that whole
    // window covered instead.
    if (root && root->window() == window)
        return root;
    return window;
}

QList<SheetOverlay*> SheetOverlay::stackOf(const QWidget* host)
{
    QList<SheetOverlay*> layers;
    if (!host)
        return layers;
    for (auto* layer : host->findChildren<SheetOverlay*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!layer->m_finished)
            layers << layer;
    }
    // raise() changes the order of a parent's children, so the order findChildren gives cannot
    // stand for the order of opening.
    std::sort(layers.begin(), layers.end(),
              [](const SheetOverlay* a, const SheetOverlay* b) { return openingOrder(a) < openingOrder(b); });
    return layers;
}

SheetOverlay* SheetOverlay::of(const QWidget* sheet)
{
    // The search starts at the parent, so a layer passed in finds a layer around it, not itself.
    for (QObject* up = sheet ? sheet->parent() : nullptr; up; up = up->parent()) {
        if (auto* layer = qobject_cast<SheetOverlay*>(up))
            return layer;
    }
    return nullptr;
}

void SheetOverlay::restack(QWidget* host)
{
    // Each raise puts a layer above all its siblings, so going from first to last opened leaves
    // the last on top.
    for (auto* layer : stackOf(host))
        layer->raise();
    if (host)
        ToastOverlay::keepOnTop(host->window());
}

SheetOverlay* SheetOverlay::open(QWidget* sheet, Placement placement, QWidget* context,
                                 std::function<void()> dismiss)
{
    QWidget* host = hostFor(context);
    if (!sheet || !host) {
        // The sheet belongs to this call even when it fails: with no host it is deleted, and the
        // caller must not use it after a null return.
        delete sheet;
        return nullptr;
    }
    auto* layer = new SheetOverlay(host, sheet, placement, std::move(dismiss));
    layer->show();
    restack(host);
    layer->takeFocus();
    return layer;
}

SheetOverlay::SheetOverlay(QWidget* host, QWidget* sheet, Placement placement, std::function<void()> dismiss)
    : QWidget(host), m_host(host), m_sheet(sheet), m_placement(placement), m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("SheetOverlay"));
    setProperty(kOpeningOrder, ++g_openings);
    // While a sheet is up, its keys (Escape first) are its own, not the main window's hot keys.
    setProperty("keepsHotKeys", true);
    // The layer holds the focus only when the sheet has no field of its own; a click on the
    // dimming must not take it from the sheet's field.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    sheet->setParent(this);
    sheet->setWindowFlags(Qt::Widget);
    sheet->show();
    // The host is watched for resizes, the sheet for closing itself, and the application for focus
    // moving elsewhere. The application filter also sees the host's and sheet's events, so
    // eventFilter can run twice for one event and its branches must bear repeating.
    host->installEventFilter(this);
    sheet->installEventFilter(this);
    qApp->installEventFilter(this);
    // A sheet deleted from outside closes its layer too, so no empty dimming stays over the host.
    connect(sheet, &QObject::destroyed, this, &SheetOverlay::finish);

    m_slide = new QVariantAnimation(this);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->setDuration(kSlideMillis);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        place();
        update();
    });
    // Placed while m_progress is still 0, so the sheet starts below the bottom edge and does not
    // flash at its resting place.
    fitToHost();
    m_slide->start();
}

SheetOverlay::~SheetOverlay()
{
    // The sheet dies with the layer here; that is no closing of its own.
    if (m_sheet)
        disconnect(m_sheet, nullptr, this, nullptr);
    if (m_host)
        m_host->removeEventFilter(this);
}

bool SheetOverlay::isSliding() const
{
    return m_slide->state() == QAbstractAnimation::Running;
}

void SheetOverlay::fitToHost()
{
    if (!m_host)
        return;
    setGeometry(m_host->rect());
    // Sent before place(), so a listener that changes the sheet's size limits for the new area has
    // them counted in the geometry that follows.
    Q_EMIT areaChanged(size());
    place();
}

QRect SheetOverlay::restingGeometry() const
{
    if (!m_sheet)
        return {};
    const QSize area = size();
    if (m_placement == Placement::fill)
        return QRect(QPoint(0, 0), area);
    QSize wanted = m_sheet->sizeHint();
    if (m_placement == Placement::bottom)
        wanted.setWidth(area.width());
    else
        wanted = wanted.expandedTo(m_sheet->minimumSize());
    if (m_sheet->hasHeightForWidth())
        wanted.setHeight(m_sheet->heightForWidth(wanted.width()));
    wanted = wanted.expandedTo(QSize(0, m_sheet->minimumHeight())).boundedTo(m_sheet->maximumSize());
    // The area is applied last and wins over the sheet's own minimum size, so the sheet does not
    // reach past the layer.
    wanted = wanted.boundedTo(area);
    // In an area of 400 by 800, a sheet 200 high with a maximum width of 360 gets x 20 and y 600.
    if (m_placement == Placement::bottom)
        return QRect((area.width() - wanted.width()) / 2, area.height() - wanted.height(), wanted.width(),
                     wanted.height());
    return QRect(QPoint((area.width() - wanted.width()) / 2, (area.height() - wanted.height()) / 2), wanted);
}

void SheetOverlay::place()
{
    if (!m_sheet)
        return;
    const QRect rest = restingGeometry();
    // The sheet rises from the bottom edge to where it rests.
    const int below = height() - rest.top();
    // With a height of 800 and a resting top of 600, below is 200: progress 0 puts the sheet's top
    // at the bottom edge, 0.25 leaves it 150 too low and 1 puts it at rest.
    m_sheet->setGeometry(rest.translated(0, qRound((1.0 - m_progress) * below)));
}

bool SheetOverlay::isTopmost() const
{
    const auto layers = stackOf(m_host);
    return !layers.isEmpty() && layers.constLast() == this;
}

QList<QWidget*> SheetOverlay::focusableWidgets() const
{
    QList<QWidget*> widgets;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to this
    // layer, and isAncestorOf drops the widgets that are not on it.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus))
            widgets << w;
    }
    return widgets;
}

void SheetOverlay::takeFocus()
{
    if (m_finished)
        return;
    // Remembered once and kept while that widget lives: later calls, made to win the focus back,
    // must not replace it with whatever took the focus.
    if (!m_focusBefore) {
        QWidget* focused = QApplication::focusWidget();
        if (focused && !isAncestorOf(focused) && focused != this)
            m_focusBefore = focused;
    }
    // A field the sheet focused for its user keeps the focus; without fields the layer holds it,
    // so keys never reach the page beneath.
    QWidget* inside = m_sheet ? m_sheet->focusWidget() : nullptr;
    if (!inside || !isAncestorOf(inside)) {
        // Else the sheet's first field that takes typing, as the minutes of the sleep timer.
        inside = nullptr;
        for (QWidget* widget : focusableWidgets()) {
            if (widget->testAttribute(Qt::WA_InputMethodEnabled)) {
                inside = widget;
                break;
            }
        }
    }
    if (inside)
        inside->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
    if (QWidget* top = window(); top && top->isVisible())
        top->activateWindow();
}

bool SheetOverlay::event(QEvent* event)
{
    // The sheet's size hint or fixed size changed.
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

bool SheetOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only watches and passes events on. For the sheet, a Hide counts only if the sheet
    // itself was hidden; when merely a parent is hidden, isHidden() stays false and the layer
    // remains.
    if (watched == m_host && event->type() == QEvent::Resize) {
        fitToHost();
    } else if (watched == m_sheet) {
        // A sheet that closes itself (its own close button) takes its layer with it.
        if ((event->type() == QEvent::Hide && m_sheet->isHidden()) || event->type() == QEvent::Close)
            QTimer::singleShot(0, this, &SheetOverlay::finish);
    } else if (event->type() == QEvent::FocusIn && !m_finished && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget != this && !isAncestorOf(widget) && widget->window() == window() &&
            isTopmost()) {
            // Taking the focus back waits until the current focus change is over. By then the
            // layer may be gone or another sheet may have opened above it, so both are checked
            // again.
            QPointer<SheetOverlay> self(this);
            QTimer::singleShot(0, this, [self]() {
                if (self && self->isTopmost())
                    self->takeFocus();
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SheetOverlay::dismiss()
{
    if (m_finished)
        return;
    // With a callback set, nothing here closes the layer; it stays until the callback closes the
    // sheet or calls finish().
    if (m_dismiss)
        m_dismiss();
    else
        finish();
}

void SheetOverlay::finish()
{
    if (m_finished)
        return;
    // Set before anything else: hiding and moving the focus send events back into eventFilter, and
    // stackOf must already leave this layer out when the next one to focus is looked up.
    m_finished = true;
    qApp->removeEventFilter(this);
    hide();
    // The focus goes back to the sheet beneath, or to where it was before the sheet opened.
    const auto layers = stackOf(m_host);
    if (!layers.isEmpty())
        layers.constLast()->takeFocus();
    else if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    // Receivers run while the layer still exists, as deleteLater waits for the event loop.
    Q_EMIT finished();
    deleteLater();
}

void SheetOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Halfway through the slide the alpha is 69 of 138.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(kDimAlpha * m_progress)));
}

void SheetOverlay::mousePressEvent(QMouseEvent* event)
{
    // The mouse's back button is the desktop's back request.
    if (event->button() == Qt::BackButton && isTopmost())
        dismiss();
    event->accept();
}

void SheetOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void SheetOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void SheetOverlay::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void SheetOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // A lower layer that still gets the key swallows it without closing.
        if (isTopmost())
            dismiss();
    }
    // No key goes on to the page beneath.
    event->accept();
}

bool SheetOverlay::focusNextPrevChild(bool next)
{
    // Tab goes round the sheet's own controls.
    const auto widgets = focusableWidgets();
    // Returning true reports the move as handled, so Tab does not leave for the page beneath even
    // when the sheet has no control to focus.
    if (widgets.isEmpty())
        return true;
    const qsizetype at = widgets.indexOf(QApplication::focusWidget());
    qsizetype to = next ? at + 1 : at - 1;
    // When the focus is on none of these controls, Tab starts at the first and Shift+Tab at the
    // last.
    if (at < 0)
        to = next ? 0 : widgets.size() - 1;
    // Adding the size first keeps the remainder from going negative: with 3 controls, back from 0
    // gives -1 + 3 = 2, and on from 2 gives 6 % 3 = 0.
    to = (to + widgets.size()) % widgets.size();
    widgets.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
