#include "app/viewer/ui/projection_window_app.h"

#include "app/core/logger.h"
#include "app/platform/multi_window.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QRegion>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {
// Answers the JSON object of a message, or logs why there is none.
std::optional<nlohmann::json> messageObject(const QString& method, const QString& arguments)
{
    try {
        auto json = nlohmann::json::parse(arguments.toStdString());
        if (json.is_object())
            return json;
        logError(QStringLiteral("projection ") + method, QStringLiteral("the argument is not a JSON object"));
    } catch (const std::exception& e) {
        logError(QStringLiteral("projection ") + method, QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

// The window's own worker. Qt scales an image smoothly on the calling thread alone when that is a
// thread of the global pool, and spreads the work over the global pool from any other thread.
QThreadPool* decodePool()
{
    static QThreadPool* pool = []() {
        auto* made = new QThreadPool(qApp);
        made->setMaxThreadCount(2);
        return made;
    }();
    return pool;
}

QImage readFitted(const QString& path, int width)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (!image.isNull() && width > 0 && image.width() != width)
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
    // Kept in the decoder's format: a grey page converted to 32 bits here would cost more than the
    // paint's conversion of the visible part.
    return image;
}
} // namespace

ProjectionWindowApp::ProjectionWindowApp(const QString& path, double aspectRatio, QWidget* parent)
    : QWidget(parent), m_ratio(std::isfinite(aspectRatio) && aspectRatio > 0.0 ? aspectRatio : 16.0 / 9.0)
{
    setObjectName(QStringLiteral("ProjectionWindowApp"));
    // The paint covers every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setProjectionImagePath(path);
}

void ProjectionWindowApp::registerProjectionHandler(WindowChannel* channel, std::function<void()> close)
{
    if (!channel || m_channel)
        return;
    m_channel = channel;
    connect(channel, &WindowChannel::messageReceived, this,
            [this, close = std::move(close)](qint64, const QString& method, const QString& arguments) {
                if (method == QLatin1String("close")) {
                    if (close)
                        close();
                    return;
                }
                projectionMessageHandler(method, arguments);
            });
}

void ProjectionWindowApp::projectionMessageHandler(const QString& method, const QString& arguments)
{
    if (method == QLatin1String("display")) {
        const auto json = messageObject(method, arguments);
        if (!json)
            return;
        const auto path = json->find("path");
        if (path == json->end() || !path->is_string()) {
            logError(QStringLiteral("projection display"), QStringLiteral("no path"));
            return;
        }
        const auto revision = json->find("revision");
        const qint64 number =
            revision != json->end() && revision->is_number_integer() ? revision->get<qint64>() : -1;
        setProjectionImagePath(QString::fromStdString(path->get<std::string>()), number);
    } else if (method == QLatin1String("scroll")) {
        const auto json = messageObject(method, arguments);
        if (!json)
            return;
        const auto offset = json->find("offset");
        const auto total = json->find("total");
        if (offset == json->end() || total == json->end() || !offset->is_number() || !total->is_number()) {
            logError(QStringLiteral("projection scroll"), QStringLiteral("no offset or total"));
            return;
        }
        const double t = total->get<double>();
        // Without a scroll range in the main window the top is the only common place.
        m_fraction = t > 0.0 ? qBound(0.0, offset->get<double>() / t, 1.0) : 0.0;
        setScrollOffset(qRound(m_fraction * maxScrollOffset()));
    } else if (method != QLatin1String("close")) {
        logError(QStringLiteral("projection"), QStringLiteral("unknown method ") + method);
    }
}

void ProjectionWindowApp::setProjectionImagePath(const QString& path, qint64 revision)
{
    // The main view tells a file only when it reads it: the same path under a revision not seen
    // here was written anew (downloaded again, "刷新") and is read again too.
    if (path == m_path && (revision < 0 || revision == m_revision))
        return;
    m_path = path;
    m_revision = revision;
    Q_EMIT projectionImagePathChanged();
    decode();
}

QRect ProjectionWindowApp::boxRect() const
{
    int boxWidth = width();
    int boxHeight = qRound(boxWidth / m_ratio);
    if (boxHeight > height()) {
        boxHeight = height();
        boxWidth = qRound(boxHeight * m_ratio);
    }
    return QRect((width() - boxWidth) / 2, (height() - boxHeight) / 2, boxWidth, boxHeight);
}

int ProjectionWindowApp::maxScrollOffset() const
{
    return m_scaled.isNull() ? 0 : qMax(0, m_scaled.height() - boxRect().height());
}

void ProjectionWindowApp::setScrollOffset(int offset)
{
    offset = qBound(0, offset, maxScrollOffset());
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

void ProjectionWindowApp::decode()
{
    const quint64 generation = ++m_generation;
    const QString path = m_path;
    const int width = boxRect().width();
    m_scaledWidth = width;
    if (path.isEmpty() || width <= 0) {
        m_scaled = QImage();
        m_scaledWidth = width;
        update();
        return;
    }
    // Decoding runs off the UI thread, which the main window shares.
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path, width, generation]() {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const QImage image = watcher->result();
        if (image.isNull())
            logError(QStringLiteral("projection display"), QStringLiteral("cannot read ") + path);
        m_scaled = image;
        // A position that came while the image was on its way applies now.
        m_offset = qRound(m_fraction * maxScrollOffset());
        m_paintPending = !image.isNull();
        update();
    });
    watcher->setFuture(QtConcurrent::run(decodePool(), [path, width]() { return readFitted(path, width); }));
}

void ProjectionWindowApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (boxRect().width() != m_scaledWidth)
        decode();
}

void ProjectionWindowApp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = boxRect();
    // Each pixel is painted once: black around the box, white where the image does not reach.
    const QRegion outside = QRegion(rect()) - QRegion(box);
    for (const QRect& part : outside)
        painter.fillRect(part, Qt::black);
    painter.setClipRect(box);
    QRect drawn;
    if (!m_scaled.isNull()) {
        drawn = QRect(QPoint(box.left(), box.top() - m_offset), m_scaled.size());
        painter.drawImage(drawn.topLeft(), m_scaled);
    }
    for (const QRect& part : QRegion(box) - QRegion(drawn))
        painter.fillRect(part, Qt::white);
    if (m_paintPending) {
        m_paintPending = false;
        Q_EMIT imagePainted();
    }
}
