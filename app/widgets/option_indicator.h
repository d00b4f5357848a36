#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <optional>

// The radio circle or the checkbox square of an option row, drawn by hand so its border can
// take a caller's colour.
class QPainter;

class OptionIndicator : public QWidget
{
    Q_OBJECT
public:
    enum class Shape
    {
        radio,
        check
    };

    explicit OptionIndicator(Shape shape, QWidget* parent = nullptr);

    Shape shape() const { return m_shape; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    // None draws the border in the palette's text colour.
    void setBorderColor(std::optional<QColor> color);
    std::optional<QColor> borderColor() const { return m_borderColor; }
    static constexpr int kBorderWidth = 2;

    QSize sizeHint() const override { return QSize(32, 32); }
    // Paints the mark centred in area as the indicator draws itself, for lists whose rows are
    // painted rather than built of widgets.
    static void paintMark(QPainter* painter, const QRect& area, Shape shape, bool checked,
                          const QPalette& palette, std::optional<QColor> borderColor = std::nullopt);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Shape m_shape;
    bool m_checked = false;
    std::optional<QColor> m_borderColor;
};
