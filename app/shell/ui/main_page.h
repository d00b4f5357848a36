#pragma once

#include "app/shell/home_controller.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QPushButton;
class SnackBar;

// The frame of the main window: the main page switcher with the banner, the side panel group
// at the start edge and the word panel group at the end edge. Above 650 they stand side by
// side; at 650 or less a side panel lies over the content behind a dimming layer and the word
// panels are not shown.
class MainPage : public QWidget
{
    Q_OBJECT
public:
    explicit MainPage(QWidget* parent = nullptr);
    ~MainPage() override;

    HomeController* homeController() const { return m_home; }
    SnackBar* snackBar() const { return m_snackBar; }
    QWidget* sidePanelGroup() const;
    QWidget* wordPanelGroup() const;
    QWidget* contentArea() const { return m_content; }
    QWidget* dimmingLayer() const { return m_dim; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void adoptPanels();
    void relayout();

    QPointer<HomeController> m_home;
    QWidget* m_content = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_banner = nullptr;
    QStackedWidget* m_sideGroup = nullptr;
    QStackedWidget* m_wordGroup = nullptr;
    QWidget* m_dim = nullptr;
    SnackBar* m_snackBar = nullptr;
};
