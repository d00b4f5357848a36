#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;
class SettingsController;

// The side panel "设置": the theme radios, the storage and download-line rows, the four
// switches and the test line. The column is built again whenever a field of the controller
// changes.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    SettingsPage(SettingsController* controller, std::function<void()> onClose, QWidget* parent = nullptr);
    ~SettingsPage() override;

    SettingsController* controller() const { return m_controller; }

private:
    void scheduleRebuild();
    void rebuild();

    QPointer<SettingsController> m_controller;
    QWidget* m_column = nullptr;
    bool m_rebuildPending = false;
};
