#pragma once

#include "app/shell/home_controller.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ColorChooser;
class QLabel;
class SideMenuController;

// The side menu (280 wide): title bar with the sleep timer and settings, three rows of three
// entries, the support heading with the version, the support row, the recommendation and the
// theme colour bar. An entry shows only once a room offers what it opens.
class SideMenuPanel : public QWidget
{
    Q_OBJECT
public:
    SideMenuPanel(HomeController* home, std::function<void()> onClose, QWidget* parent = nullptr);
    ~SideMenuPanel() override;

    SideMenuController* controller() const { return m_controller; }
    // The labels of the entries shown now, top to bottom.
    QStringList visibleEntries() const;
    // The button of an entry shown now, by its label; null when it is not shown.
    QWidget* entryButton(const QString& label) const;
    ColorChooser* colorChooser() const { return m_chooser; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void placeColorChooser();

    QPointer<HomeController> m_home;
    SideMenuController* m_controller = nullptr;
    std::function<void()> m_onClose;
    QWidget* m_body = nullptr;
    ColorChooser* m_chooser = nullptr;
};
