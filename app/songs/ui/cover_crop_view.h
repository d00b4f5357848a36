#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>

// A square view that frames part of a picture for a cover: the picture fills the square at
// least, a drag moves it and the wheel zooms in; the framed part is always inside the picture.
class CoverCropView : public QWidget
{
    Q_OBJECT
public:
    explicit CoverCropView(QImage image, int side = 300, QWidget* parent = nullptr);

    // The framed part, in the picture's pixels.
    QRect cropRect() const;
    QImage croppedImage() const { return m_image.copy(cropRect()); }
    // Moves the picture by that many view pixels, as a drag does.
    void panBy(QPointF delta);
    void zoomBy(double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void clamp();
    double fillScale() const;

    QImage m_image;
    int m_side;
    double m_scale = 1;
    // The picture's top-left corner in view pixels (never right of or below 0).
    QPointF m_offset;
    QPointF m_lastDrag;
};
