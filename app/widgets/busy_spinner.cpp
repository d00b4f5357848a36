/*
 * Shows a turning arc while a boolean property of a controller is true. The constructor connects
 * the property's notify signal to follow, which reads the value afresh, shows or hides the widget
 * and runs or stops the timer. Each tick advances m_angle, from which paintEvent draws the arc.
 */
#include "app/widgets/busy_spinner.h"

#include "app/core/logger.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>
#include <QTimer>

BusySpinner::BusySpinner(QObject* controller, const QByteArray& property, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_property(property)
{
    setObjectName(QStringLiteral("busySpinner"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer = new QTimer(this);
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this]() {
        // Twelve steps of 30 degrees make a full turn, about 600 ms at 50 ms a step; 330 wraps to
        // 0.
        m_angle = (m_angle + 30) % 360;
        update();
    });
    if (controller) {
        const QMetaObject* meta = controller->metaObject();
        const int index = meta->indexOfProperty(property.constData());
        const QMetaProperty prop = index >= 0 ? meta->property(index) : QMetaProperty();
        if (prop.isValid() && prop.hasNotifySignal()) {
            // The slot is looked up by its signature as text, so renaming follow needs a change
            // here too.
            const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("follow()"));
            connect(controller, prop.notifySignal(), this, slot);
        } else {
            logError(QStringLiteral("BusySpinner"),
                     QStringLiteral("no observable property ") + QString::fromLatin1(property));
        }
    }
    // The signal reports later changes, so a property that is already true is picked up here.
    follow();
}

void BusySpinner::follow()
{
    const bool busy = m_controller && m_controller->property(m_property.constData()).toBool();
    // A spinner not yet placed is shown by the layout that takes it; showing it here would
    // open it as a window of its own.
    if (!busy)
        hide();
    else if (parentWidget())
        show();
    if (busy)
        m_timer->start();
    else
        m_timer->stop();
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 6 pixels taken off keep the 3-wide pen inside the widget: at 36 by 36 the box is 30 wide
    // and starts at 3.
    const int side = qMin(width(), height()) - 6;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

BusySpinner* busySpinner(QObject* controller, QWidget* parent, const QByteArray& property)
{
    return new BusySpinner(controller, property, parent);
}
