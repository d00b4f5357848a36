/*
 * Pops menus up and hands back the chosen entry through coroutines. showMenuBelow turns a control
 * into a screen point for showMenuAt, which waits until the menu hides. showOneEntryMenuAt builds
 * a menu of its own, awaits showMenuAt and schedules the menu's deletion before it runs the
 * callback.
 */
#include "app/widgets/menu_below.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QMenu>
#include <QPointer>
#include <QWidget>

QRect menuPositionBelow(const QWidget* control)
{
    if (!control)
        return QRect();
    const QWidget* overlay = control->window();
    // The point (0, height) is just under the control: one 40 high at y 100 in its window gives
    // 140.
    const QPoint bottomLeft = control->mapTo(overlay, QPoint(0, control->height()));
    return QRect(bottomLeft, control->size());
}

QCoro::Task<QAction*> showMenuBelow(QWidget* control, QMenu* menu)
{
    QPoint at;
    if (control) {
        const QRect anchor = menuPositionBelow(control);
        at = control->window()->mapToGlobal(anchor.topLeft());
    }
    return showMenuAt(at, menu);
}

QCoro::Task<QAction*> showMenuAt(QPoint globalPos, QMenu* menu)
{
    if (!menu)
        co_return nullptr;
    QPointer<QMenu> guard(menu);
    // Shared with the lambda, which may outlive this frame's use of it; the QPointer inside turns
    // null if the action is deleted during the wait.
    auto chosen = std::make_shared<QPointer<QAction>>();
    auto conn =
        QObject::connect(menu, &QMenu::triggered, menu, [chosen](QAction* action) { *chosen = action; });
    menu->popup(globalPos);
    // The menu hides before it reports the entry, so the answer is read one turn later.
    co_await qCoro(menu, &QMenu::aboutToHide);
    if (guard)
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (guard)
        QObject::disconnect(conn);
    co_return chosen->data();
}

void showOneEntryMenuAt(QWidget* parent, QPoint globalPos, const QString& label, std::function<void()> chosen)
{
    auto* menu = new QMenu(parent);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 16px; }"));
    QAction* entry = menu->addAction(label);
    // The lambda captures nothing on purpose: parameters are copied into the coroutine frame,
    // while captures would die with the temporary lambda at the first suspension.
    [](QPoint at, QMenu* menu, QAction* entry, std::function<void()> chosen) -> QCoro::Task<> {
        QPointer<QMenu> menuRef(menu);
        QAction* picked = co_await showMenuAt(at, menu);
        const bool entryChosen = picked && picked == entry;
        if (menuRef)
            menuRef->deleteLater();
        if (entryChosen && chosen)
            chosen();
    }(globalPos, menu, entry, std::move(chosen));
}
