/*
 * Prints a score's stored image on an A4 page. printScore finds the path and starts a worker,
 * prepare reads and decodes the file there and builds the PDF, and handOn passes the result to the
 * print dialog or reports the failure. The PDF and the dialog's own drawing share one layout and
 * one drawImage, so both place the page alike.
 */
#include "app/viewer/score_print.h"

#include "app/core/logger.h"
#include "app/core/registry.h"
#include "app/core/toast_util.h"
#include "app/library/song_book_store.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/print_dialog.h"
#include "app/viewer/score_controller.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {
QPageLayout a4Layout()
{
    const double m = ScorePrint::kMarginPoints;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(m, m, m, m),
                       QPageLayout::Point);
}

// The worker's result. When a step fails, error says why and pdf stays empty; image can be set
// even then, because the PDF is built after decoding.
struct Prepared
{
    QImage image;
    std::optional<QByteArray> pdf;
    QString error;
};

// Runs on a worker thread, so it shows no message itself: failures travel back in error, and
// handOn reports them.
Prepared prepare(const QString& path)
{
    Prepared prepared;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("readBytes"), file.errorString());
        prepared.error = QStringLiteral("无法读取歌谱文件");
        return prepared;
    }
    // The kind of image is told by its bytes, not by the file's name.
    prepared.image = QImage::fromData(file.readAll());
    if (prepared.image.isNull()) {
        prepared.error = QStringLiteral("歌谱文件不是图片");
        return prepared;
    }
    prepared.pdf = ScorePrint::buildPdf(prepared.image, &prepared.error);
    return prepared;
}

void handOn(const Prepared& prepared, QObject* context)
{
    if (prepared.image.isNull() || !prepared.pdf) {
        logError(QStringLiteral("printScore"), prepared.error);
        showToastWithContext(QStringLiteral("打印失败：") + prepared.error, context);
        return;
    }
    auto* dialog = platformService<PrintDialog>();
    if (!dialog) {
        logError(QStringLiteral("printScore"), QStringLiteral("no print dialog"));
        showToastWithContext(QStringLiteral("打印失败：没有打印对话框"), context);
        return;
    }
    // The callbacks hold their own copies because the dialog may call them after prepared is gone.
    // Both types share their data, so a copy costs little.
    const QByteArray bytes = *prepared.pdf;
    const QImage image = prepared.image;
    PrintableDocument document;
    document.pdfBytes = [bytes]() { return bytes; };
    document.drawPage = [image](QPainter& painter, const QSizeF& area) {
        ScorePrint::drawImage(painter, image, area);
    };
    dialog->print(QStringLiteral("Document"), a4Layout(), document, []() {});
}
} // namespace

QRectF ScorePrint::imageRect(const QSizeF& image, const QSizeF& area)
{
    // Also keeps the divisions below from a width or height of zero.
    if (image.isEmpty() || area.isEmpty())
        return QRectF();
    // The smaller ratio makes both sides fit. An image of 1000 by 2000 in an area of 500 by 800
    // has ratios 0.5 and 0.4, so it becomes 400 by 800 and starts 50 from the left, at the top. A
    // small image is enlarged by the same rule.
    const double scale = std::min(area.width() / image.width(), area.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    return QRectF(QPointF((area.width() - size.width()) / 2.0, 0.0), size);
}

void ScorePrint::drawImage(QPainter& painter, const QImage& image, const QSizeF& area)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(image.size(), area), image);
}

std::optional<QByteArray> ScorePrint::buildPdf(const QImage& image, QString* error)
{
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("no image");
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer fills bytes through the buffer, so it lives in an inner block and is gone
        // before bytes is returned.
        QPdfWriter writer(&buffer);
        // One device unit is one point, so the layout reads in the page's own measure.
        writer.setResolution(72);
        writer.setPageLayout(a4Layout());
        writer.setTitle(QStringLiteral("Document"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("the PDF writer did not start");
            return std::nullopt;
        }
        // The painter's origin already lies at the corner inside the margins, so only the size is
        // passed on; using the rectangle's position too would count the margins twice.
        const QRectF area = writer.pageLayout().paintRect(QPageLayout::Point);
        drawImage(painter, image, area.size());
        painter.end();
    }
    return bytes;
}

void ScorePrinter::printScore(const SongPtr& score)
{
    auto* controller = Registry::find<ScoreController>();
    // The page can close while the worker runs; the QPointer then becomes null instead of
    // dangling.
    QPointer<QObject> context = controller ? controller->pageContext() : nullptr;
    const QString path = score ? SongBookStore::existingStoredImagePath(*score) : QString();
    if (path.isEmpty()) {
        showToastWithContext(QStringLiteral("文件不存在"), context);
        return;
    }
    // Reading, decoding and writing the page run off the UI thread.
    auto* watcher = new QFutureWatcher<Prepared>();
    // With the watcher as context, the lambda runs in the thread that created it and not on the
    // worker. The watcher has no parent, so it deletes itself once the result is handed on.
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, context]() {
        handOn(watcher->result(), context);
        watcher->deleteLater();
    });
    // Set after the connection, so that a quick finish is not missed. The worker gets a copy of
    // the path and never touches the score.
    watcher->setFuture(QtConcurrent::run([path]() { return prepare(path); }));
}
