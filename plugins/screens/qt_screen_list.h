#pragma once

#include "app/platform/plugin_registrar.h"
#include "app/platform/screen_list.h"

#include <QPointer>

class QWidget;

// The screens Qt knows, in its order; the main window's is the one its window stands on.
class QtScreenList : public ScreenList
{
    Q_OBJECT
public:
    explicit QtScreenList(QWidget* mainWindow, QObject* parent = nullptr);
    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainWindowScreen() const override;

private:
    QPointer<QWidget> m_window;
};

void registerScreensPlugin(PluginRegistrar& registrar, QWidget* window);
