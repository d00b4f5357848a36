#include "app/shell/projection_launcher.h"

#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

void ProjectionLauncher::launch(HostContext* context, qint64 windowId, const QString& argumentJson)
{
    Q_UNUSED(argumentJson);
    if (!context || !context->window)
        return;
    // The projection page draws the score on black; until a score arrives it shows black.
    auto* page = new QWidget(context->window);
    page->setObjectName(QStringLiteral("ProjectionPage%1").arg(windowId));
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::black);
    page->setPalette(palette);
    auto* layout = context->window->layout();
    if (!layout) {
        layout = new QVBoxLayout(context->window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(page);
}
