#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class WindowChannel;

// The page of a projection window: the score image fitted to the width in a vertical scroll
// view, in a centred box of the main window's ratio, and nothing else. It follows the main
// window's "display", "scroll" and "close" messages.
class ProjectionWindowApp : public QWidget
{
    Q_OBJECT
public:
    ProjectionWindowApp(const QString& path, double aspectRatio, QWidget* parent = nullptr);

    // Installs the receiver of the window's messages; close runs on "close".
    void registerProjectionHandler(WindowChannel* channel, std::function<void()> close);
    void projectionMessageHandler(const QString& method, const QString& arguments);
    // Without a revision (below 0) the same path is the same image.
    void setProjectionImagePath(const QString& path, qint64 revision = -1);

    QString projectionImagePath() const { return m_path; }
    double aspectRatio() const { return m_ratio; }
    QRect boxRect() const;
    int scrollOffset() const { return m_offset; }
    int maxScrollOffset() const;
    // The image as drawn now, scaled to the box's width; null while there is none.
    QImage shownImage() const { return m_scaled; }

Q_SIGNALS:
    void projectionImagePathChanged();
    // The first paint of a newly decoded image has happened.
    void imagePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void decode();
    void setScrollOffset(int offset);

    QString m_path;
    qint64 m_revision = -1;
    double m_ratio = 1.0;
    QImage m_scaled;
    int m_scaledWidth = 0;
    int m_offset = 0;
    double m_fraction = 0.0; // the main window's position, as a share of its range
    quint64 m_generation = 0;
    bool m_paintPending = false;
    QPointer<WindowChannel> m_channel;
};
