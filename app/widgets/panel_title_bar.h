#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class BaseController;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The 46-high bar on top of a full-window panel: back arrow, white title, optional buttons on the right,
// drawn in the theme colour of the panel's controller.
class PanelTitleBar : public QWidget
{
    Q_OBJECT
public:
    PanelTitleBar(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);

    // Repaints in this controller's theme colour whenever it changes; without one the default blue is used.
    void followTheme(BaseController* controller);
    QLabel* titleLabel() const { return m_title; }
    void addBarWidget(QWidget* widget);
    QPushButton* addTextButton(const QString& text, const QString& objectName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeTitle();

    QHBoxLayout* m_row = nullptr;
    QWidget* m_back = nullptr;
    QLabel* m_title = nullptr;
    QPointer<BaseController> m_controller;
};
