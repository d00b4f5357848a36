#pragma once

#include "app/viewer/score_image_model.h"

#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollBar;
class QTimer;
class QVariantAnimation;
class ScoreScrollTarget;

// The score image view: paints the page its model decoded, fitted to the width in a vertical
// scroll view or contained whole. The model reads, decodes, scales and downloads; the view
// tells it the size to scale to. It also reports the pointer gestures the score screen acts on.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    // The model is not the view's: its owner (the page) keeps it at least as long as the view.
    explicit ImageView(ScoreImageModel* model, QWidget* parent = nullptr);
    ~ImageView() override;

    ScoreImageModel* model() const { return m_model; }
    ScoreScrollTarget* scrollTarget() const;
    void setPadding(const QMargins& padding);
    // The image as drawn now (scaled, inverted when it applies); null while there is none.
    QImage shownImage() const { return m_scaled; }
    QSize decodedSize() const;
    bool showsPlaceholder() const;
    bool isInverted() const { return m_inverted; }
    int scrollOffset() const;
    int maxScrollOffset() const;
    void setScrollOffset(int offset);
    void animateScrollTo(double offset, int durationMs);
    // Told every scroll position (offset, greatest offset) and every image file it starts to show;
    // only the projection layout sets them. An empty function clears a hook.
    void setScrollHook(std::function<void(double offset, double total)> hook)
    {
        m_scrollHook = std::move(hook);
    }
    void setDisplayHook(std::function<void(const QString& path, int revision)> hook)
    {
        m_displayHook = std::move(hook);
    }
    // The decode of the current file has finished (or failed).
    bool isSettled() const;

Q_SIGNALS:
    void imageSizeKnown(int width, int height);
    void imageDrawn();
    // The first paint of a newly decoded image has happened.
    void imagePainted();
    void tapped();
    void doubleClicked();
    void contextMenuRequested(const QPoint& position);
    // A quick horizontal drag: towards the left pages forward.
    void swiped(bool towardsLeft);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void reload();
    void rescale();
    void applyFrame();
    bool fitWidth() const;
    QSize targetSize() const;
    void updateScrollBar();
    QRect imageRect() const;

    QPointer<ScoreImageModel> m_model;
    ScoreScrollTarget* m_scrollTarget = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QTimer* m_rescaleTimer = nullptr;
    QTimer* m_spinnerTimer = nullptr;
    QPointer<QVariantAnimation> m_scrollAnimation;
    QMargins m_padding = QMargins(0, 0, 0, 100);
    QImage m_scaled;
    bool m_decodeFailed = false;
    bool m_inverted = false;
    bool m_paintPending = false;
    bool m_scaledFit = true;
    int m_spinnerAngle = 0;
    std::function<void(double, double)> m_scrollHook;
    std::function<void(const QString&, int)> m_displayHook;

    // The speed of the drag's end, in logical pixels per second, from the recent pointer moves.
    double endSpeed() const;

    struct DragSample
    {
        quint64 time;
        int x;
    };
    QPoint m_pressPosition;
    QPoint m_lastPosition;
    QList<DragSample> m_dragSamples;
    bool m_leftDown = false;
    bool m_dragged = false;
    QPoint m_rightPress;
};
