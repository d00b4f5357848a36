#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

// The view sheets and panels cover: the one set at start, else the active window.
QWidget* appRootWidget();
void setAppRootWidget(QWidget* root);

// A sheet shown inside the app's window rather than as a window of its own: a dimming layer
// over the whole root view that takes every click and key meant for what lies beneath, with
// the sheet on it. The layer follows the root view's size, sheets stack in the order they were
// opened, and the toasts stay above them all.
class SheetOverlay : public QWidget
{
    Q_OBJECT
public:
    enum class Placement
    {
        centre, // the sheet's own size, centred
        bottom, // along the bottom edge, the sheet's own height, the full width (centred when
                // the sheet's maximum width is less)
        fill,   // the whole root view
    };

    // Takes the sheet into a new layer over the root view that holds the context (the app's
    // root view when null) and slides it in. dismiss runs on Escape and the back request;
    // without one they close the layer.
    static SheetOverlay* open(QWidget* sheet, Placement placement, QWidget* context = nullptr,
                              std::function<void()> dismiss = {});
    // The view a sheet opened from the context covers.
    static QWidget* hostFor(const QWidget* context);
    // The layers open over the host, the last opened last.
    static QList<SheetOverlay*> stackOf(const QWidget* host);
    // The layer that holds the sheet, or null.
    static SheetOverlay* of(const QWidget* sheet);
    // Puts the layers of the host back above its pages, in their order, after a page changed.
    static void restack(QWidget* host);

    ~SheetOverlay() override;

    QWidget* sheet() const { return m_sheet; }
    Placement placement() const { return m_placement; }
    bool isSliding() const;
    // Where the sheet rests once it has slid in, in the layer's coordinates.
    QRect restingGeometry() const;
    // The sheet's own way to leave (its close button), as Escape and the back request.
    void dismiss();
    // Hides the layer and deletes it with its sheet; emits finished once.
    void finish();

    static constexpr int kSlideMillis = 200;
    static constexpr int kDimAlpha = 138;

Q_SIGNALS:
    // The space the sheet may use changed; a sheet that sizes itself to the view listens.
    void areaChanged(const QSize& area);
    void finished();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    SheetOverlay(QWidget* host, QWidget* sheet, Placement placement, std::function<void()> dismiss);
    void fitToHost();
    void place();
    void takeFocus();
    bool isTopmost() const;
    QList<QWidget*> focusableWidgets() const;

    QPointer<QWidget> m_host;
    QPointer<QWidget> m_sheet;
    QPointer<QWidget> m_focusBefore;
    Placement m_placement;
    std::function<void()> m_dismiss;
    QVariantAnimation* m_slide = nullptr;
    double m_progress = 0.0;
    bool m_finished = false;
};
