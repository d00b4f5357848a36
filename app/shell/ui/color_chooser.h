#pragma once

#include <QPointer>
#include <QWidget>

class SideMenuController;

// The "选择颜色" box of the side menu: 256 x 296, a 40-high header in the theme colour with the
// close button, and the 25 palette colours as square tiles, 5 by 5, without gaps.
class ColorChooser : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 296;
    static constexpr int kHeaderHeight = 40;

    explicit ColorChooser(SideMenuController* controller, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pick(QRgb color);

    QPointer<SideMenuController> m_controller;
    QWidget* m_header = nullptr;
};
