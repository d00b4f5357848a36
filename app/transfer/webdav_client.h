#pragma once

#include "app/transfer/webdav_multistatus.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// What one call of the WebDAV client came to; error carries the status or the network failure.
struct WebdavResult
{
    bool ok = true;
    QString error;
    int status = 0;

    static WebdavResult failure(QString error, int status = 0) { return {false, std::move(error), status}; }
};

struct WebdavListing
{
    WebdavResult result;
    QList<WebdavItem> items;
    // The server answered, but its listing was refused (too long, cut short or not
    // well-formed); the error then is a Chinese text for the user.
    bool unreadable = false;
};

// A small WebDAV client over QtNetwork. Every request carries the account's credentials, goes
// only to the configured origin and follows redirects only within it. Paths are relative to the
// service address; each segment is percent-encoded on the wire.
class WebdavClient
{
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

    WebdavClient(const QString& serviceUrl, const QString& userName, const QString& password);

    // Sent on every request.
    void setHeader(const QByteArray& name, const QByteArray& value);

    QCoro::Task<WebdavResult> ping();
    QCoro::Task<WebdavResult> makeFolder(QString path);
    QCoro::Task<WebdavListing> readFolder(QString path);
    QCoro::Task<WebdavResult> remove(QString path);
    // Writes "<local>.part" and renames it over local only when the whole body arrived, so a
    // broken transfer keeps the old copy.
    QCoro::Task<WebdavResult> download(QString remotePath, QString localPath, Progress progress = {});
    // PUTs over an existing remote file without deleting it first. The caller pings the server
    // and makes the parent folders: a run does each once, not once a file.
    QCoro::Task<WebdavResult> upload(QString localPath, QString remotePath, Progress progress = {});

    // A listing longer than this is refused unread, as the LAN client refuses its peer's.
    static constexpr qint64 kMaxListingBytes = 32 * 1024 * 1024;

    QUrl urlOf(const QString& path) const;
    // The address as it may appear in a log: no user info, no query.
    static QString loggable(const QUrl& url);

private:
    static QStringList segmentsOf(const QString& path);

    QUrl m_base;
    QByteArray m_authorization;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};
