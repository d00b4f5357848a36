#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>

class QLabel;

// A small image addressed by URL, such as a song-list cover: from memory, else from the disk
// cache, else fetched. The loading child shows while it is fetched, the empty child whenever no
// usable image is there (a failed fetch leaves the loading child).
class CachedImageView : public QWidget
{
    Q_OBJECT
public:
    CachedImageView(const QString& url, QWidget* loadingChild, QWidget* emptyChild,
                    QWidget* parent = nullptr);

    bool downloading() const { return m_downloading; }
    QByteArray bytes() const { return m_bytes; }
    bool showsImage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBytes(const QByteArray& bytes);
    void refresh();

    QString m_url;
    QPointer<QWidget> m_loading;
    QPointer<QWidget> m_empty;
    QLabel* m_image = nullptr;
    QByteArray m_bytes;
    bool m_downloading = false;
};
