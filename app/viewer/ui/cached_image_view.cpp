/*
 * Shows the image of one URL from the first source that has it: bytes in memory, the file on disk,
 * or a download. The constructor picks the source once. Bytes that have to be awaited come back
 * through keepBytes and setBytes, and refresh derives what is visible from m_downloading and
 * m_bytes.
 */
#include "app/viewer/ui/cached_image_view.h"

#include "app/core/paths.h"
#include "app/viewer/cached_image_store.h"

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// The parameters are taken by value so that they live in the coroutine's frame after the
// constructor has returned. The view may be destroyed during the wait; its QPointer is then null
// and the bytes are dropped.
QCoro::Task<> keepBytes(QPointer<CachedImageView> view, QCoro::Task<QByteArray> task,
                        std::function<void(CachedImageView*, const QByteArray&)> apply)
{
    const QByteArray bytes = co_await std::move(task);
    if (view)
        apply(view, bytes);
}
} // namespace

CachedImageView::CachedImageView(const QString& url, QWidget* loadingChild, QWidget* emptyChild,
                                 QWidget* parent)
    : QWidget(parent), m_url(url), m_loading(loadingChild), m_empty(emptyChild)
{
    setObjectName(QStringLiteral("CachedImageView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_image = new QLabel(this);
    m_image->setAlignment(Qt::AlignCenter);
    column->addWidget(m_image, 1);
    for (QWidget* child : {m_loading.data(), m_empty.data()}) {
        if (child)
            column->addWidget(child, 1);
    }
    const QString file = CachedImageStore::diskFile(url);
    const QByteArray memory = CachedImageStore::cached(url);
    QPointer<CachedImageView> self(this);
    if (!memory.isEmpty()) {
        m_bytes = memory;
    } else if (isFilePath(file)) {
        // m_downloading stays false on this route, so the empty child shows until the file's bytes
        // arrive.
        keepBytes(self, CachedImageStore::reload(url, file),
                  [](CachedImageView* view, const QByteArray& bytes) { view->setBytes(bytes); });
    } else {
        m_downloading = true;
        keepBytes(self, CachedImageStore::download(url, file),
                  [](CachedImageView* view, const QByteArray& bytes) {
                      // Without an answer the loading child stays, as after any failed fetch.
                      if (bytes.isEmpty())
                          return;
                      view->m_downloading = false;
                      view->setBytes(bytes);
                  });
    }
    // Bytes from memory are drawn by this call; setBytes refreshes again for the other two
    // sources.
    refresh();
}

bool CachedImageView::showsImage() const
{
    return !m_downloading && !m_bytes.isEmpty();
}

void CachedImageView::setBytes(const QByteArray& bytes)
{
    if (bytes != m_bytes)
        m_bytes = bytes;
    refresh();
}

void CachedImageView::refresh()
{
    m_image->setVisible(showsImage());
    if (m_loading)
        m_loading->setVisible(m_downloading);
    if (m_empty)
        m_empty->setVisible(!m_downloading && m_bytes.isEmpty());
    if (showsImage()) {
        QPixmap pixmap;
        pixmap.loadFromData(m_bytes);
        // The whole image fits inside the widget: 300x400 in a 60x60 widget becomes 45x60.
        m_image->setPixmap(pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void CachedImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (showsImage())
        refresh();
}
