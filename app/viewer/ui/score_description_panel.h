#pragma once

#include <QWidget>
#include <functional>

class ScoreDescriptionController;
class ScoreDescriptionView;

// The description side panel: holds its close callback and shows the description page bound
// to the description controller, which it registers.
class ScoreDescriptionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ScoreDescriptionPanel(std::function<void()> onClose, QWidget* parent = nullptr);
    ~ScoreDescriptionPanel() override;

    ScoreDescriptionController* controller() const { return m_controller; }
    ScoreDescriptionView* view() const { return m_view; }

private:
    ScoreDescriptionController* m_controller = nullptr;
    ScoreDescriptionView* m_view = nullptr;
};
