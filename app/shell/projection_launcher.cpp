/*
 * Builds the projection page inside the host's window from the path and aspect ratio in a JSON
 * text, wires how the page closes that window, and puts it into the window's layout.
 */
#include "app/shell/projection_launcher.h"

#include "app/platform/multi_window.h"
#include "app/viewer/ui/projection_window_app.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <nlohmann/json.hpp>

void ProjectionLauncher::launch(HostContext* context, qint64 windowId, const QString& argumentJson)
{
    if (!context || !context->window)
        return;
    QString path;
    double ratio = 0.0;
    try {
        const auto map = nlohmann::json::parse(argumentJson.toStdString());
        // A value is taken only with the right type: {"path": "a.png", "aspectRatio": "1.5"} sets
        // the path but leaves the ratio at 0.0.
        if (map.contains("path") && map["path"].is_string())
            path = QString::fromStdString(map["path"].get<std::string>());
        if (map.contains("aspectRatio") && map["aspectRatio"].is_number())
            ratio = map["aspectRatio"].get<double>();
    } catch (const std::exception&) {
        // The entry checked the map already; what is missing shows as an empty page.
    }
    auto* page = new ProjectionWindowApp(path, ratio, context->window);
    page->setObjectName(QStringLiteral("ProjectionPage%1").arg(windowId));
    // The close callback may run after the window is gone, so it holds a guarded pointer that
    // turns null with it.
    QPointer<QWidget> window = context->window;
    page->registerProjectionHandler(context->registrar ? context->registrar->find<WindowChannel>() : nullptr,
                                    [window, windowId]() {
                                        // The multi-window service closes by id when it is there;
                                        // the window is closed directly only without it.
                                        if (auto* windows = platformService<MultiWindow>())
                                            windows->close(windowId);
                                        else if (window)
                                            window->close();
                                    });
    auto* layout = context->window->layout();
    if (!layout) {
        layout = new QVBoxLayout(context->window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(page);
}
