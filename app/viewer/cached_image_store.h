#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

// Images addressed by URL (song-list covers): a process-wide memory cache and a disk cache in
// "cachedImages" of the cache folder, named by the MD5 of the URL's last path segment.
namespace CachedImageStore {
QString diskFile(const QString& url);
// The bytes kept for the URL in memory; empty when none.
QByteArray cached(const QString& url);
// Reads the disk file; bytes that decode to an image of at least 1 x 1 are kept in memory and
// returned, anything else gives empty bytes.
QCoro::Task<QByteArray> reload(QString url, QString file);
// Fetches the URL into the disk file, then reloads it; empty bytes when that failed.
QCoro::Task<QByteArray> download(QString url, QString file);
void clearMemoryForTests();
} // namespace CachedImageStore
