#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollBar;
class QTimer;
class QVariantAnimation;
class ScoreImageModel;
class ScoreScrollTarget;
class SongNotifier;

// The score image view: the JPEG of the notifier's score, fitted to the width in a vertical
// scroll view or contained whole, inverted under the dark theme when "InvertImage" says so.
// Decoding and scaling run off the UI thread; a result that a newer request overtook is
// dropped. It also reports the pointer gestures the score screen acts on.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ImageView(SongNotifier* notifier, QWidget* parent = nullptr);
    ~ImageView() override;

    ScoreImageModel* model() const { return m_model; }
    ScoreScrollTarget* scrollTarget() const;
    void setPadding(const QMargins& padding);
    // The image as drawn now (scaled, inverted when it applies); null while there is none.
    QImage shownImage() const { return m_scaled; }
    QSize decodedSize() const { return m_original.size(); }
    bool showsPlaceholder() const;
    bool isInverted() const { return m_inverted; }
    int scrollOffset() const;
    int maxScrollOffset() const;
    void setScrollOffset(int offset);
    void animateScrollTo(double offset, int durationMs);
    // Told every scroll position (offset, greatest offset) and every image file it starts to show;
    // only the projection layout sets them. An empty function clears a hook.
    void setScrollHook(std::function<void(double offset, double total)> hook) { m_scrollHook = std::move(hook); }
    void setDisplayHook(std::function<void(const QString& path)> hook) { m_displayHook = std::move(hook); }
    // The decode of the current file has finished (or failed).
    bool isSettled() const { return m_settled; }

    // The largest image the reader accepts, in megabytes: a tall score page is far above
    // Qt's default of 256.
    static constexpr int kAllocationLimitMb = 2048;
    // Pages up to this many pixels are decoded on the UI thread: a scanned page of 3 megapixels
    // decodes and scales in well under a frame, less than the hand-off to a worker costs.
    static constexpr qint64 kInlinePixels = 4'000'000;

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
    struct Decoded;
    void reload();
    void rescale();
    void startDecode(bool readFile);
    void applyDecoded(const Decoded& result, quint64 generation);
    bool wantsInversion() const;
    bool fitWidth() const;
    QSize targetSize() const;
    void updateScrollBar();
    QRect imageRect() const;

    QPointer<SongNotifier> m_notifier;
    ScoreImageModel* m_model = nullptr;
    ScoreScrollTarget* m_scrollTarget = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QTimer* m_rescaleTimer = nullptr;
    QTimer* m_spinnerTimer = nullptr;
    QPointer<QVariantAnimation> m_scrollAnimation;
    QMargins m_padding = QMargins(0, 0, 0, 100);
    QImage m_original;
    QImage m_scaled;
    QString m_decodedPath;
    int m_decodedRevision = -1;
    bool m_decodeFailed = false;
    bool m_inverted = false;
    bool m_settled = true;
    quint64 m_generation = 0;
    bool m_paintPending = false;
    bool m_readInFlight = false;
    bool m_scaledFit = true;
    int m_spinnerAngle = 0;
    std::function<void(double, double)> m_scrollHook;
    std::function<void(const QString&)> m_displayHook;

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
