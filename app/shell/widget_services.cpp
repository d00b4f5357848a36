/*
 * Creates the toast overlay and the sheet panels on the root widget and sets them as the targets
 * of ToastUtil and SheetService.
 */
#include "app/shell/widget_services.h"

#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/widgets/bottom_sheet_panel.h"
#include "app/widgets/sheet_panels.h"
#include "app/widgets/toast_overlay.h"

#include <QPointer>

void WidgetServices::install(QWidget* root)
{
    static QPointer<ToastOverlay> toasts;
    static QPointer<SheetPanels> sheets;
    // On a repeated call the old objects must go first: their destroyed handlers set the targets
    // to null, which would otherwise wipe out the new ones.
    delete toasts.data();
    delete sheets.data();
    setAppRootWidget(root);
    toasts = new ToastOverlay(root);
    sheets = new SheetPanels(root);
    ToastUtil::setPresenter(toasts);
    SheetService::setInstance(sheets);
    QObject::connect(toasts, &QObject::destroyed, []() { ToastUtil::setPresenter(nullptr); });
    QObject::connect(sheets, &QObject::destroyed, []() { SheetService::setInstance(nullptr); });
}
