/*
 * Tells from parent chains and child order which of two widgets is painted on top, and reads a
 * pixel from a grab of the window.
 */
#include "tests/support/widget_stacking.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {
QList<const QWidget*> chainOf(const QWidget* widget)
{
    QList<const QWidget*> chain;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        chain.prepend(w);
    return chain;
}
} // namespace

bool drawnAbove(const QWidget* upper, const QWidget* lower)
{
    const auto a = chainOf(upper);
    const auto b = chainOf(lower);
    qsizetype common = 0;
    while (common < a.size() && common < b.size() && a.at(common) == b.at(common))
        ++common;
    if (common == 0 || common == a.size() || common == b.size())
        return common == b.size() && common < a.size(); // a descendant is drawn over its ancestor
    // Qt paints children in list order, the last on top, and raise() and lower() move a widget
    // within this list.
    const QObjectList& siblings = a.at(common - 1)->children();
    return siblings.indexOf(a.at(common)) > siblings.indexOf(b.at(common));
}

QColor pixelSeen(QWidget* window, const QPoint& point)
{
    const QImage image = window->grab().toImage();
    // At ratio 2 the point (10, 20) is image pixel (20, 40).
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(QPoint(qRound(point.x() * ratio), qRound(point.y() * ratio)));
}
