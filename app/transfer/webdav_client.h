#pragma once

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

// One member of a listed folder: its name, whether it is a folder, and its path under the
// service address (the listed folder with leading and trailing "/", the name, and "/" for a folder).
struct WebdavItem
{
    QString name;
    bool isDir = false;
    QString path;
};

struct WebdavListing
{
    WebdavResult result;
    QList<WebdavItem> items;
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
    QCoro::Task<WebdavResult> makeFolderWithParents(QString path);
    QCoro::Task<WebdavListing> readFolder(QString path);
    QCoro::Task<WebdavResult> remove(QString path);
    // Writes "<local>.part" and renames it over local only when the whole body arrived, so a
    // broken transfer keeps the old copy.
    QCoro::Task<WebdavResult> download(QString remotePath, QString localPath, Progress progress = {});
    // PUTs over an existing remote file without deleting it first.
    QCoro::Task<WebdavResult> upload(QString localPath, QString remotePath, Progress progress = {});

    QUrl urlOf(const QString& path) const;
    // The address as it may appear in a log: no user info, no query.
    static QString loggable(const QUrl& url);
    // The members of a PROPFIND reply for the folder (segments decoded); hrefs that do not name
    // a direct member of it under this service address are left out.
    QList<WebdavItem> parseMultiStatus(const QByteArray& body, const QString& folder, QString* error) const;

private:
    static QStringList segmentsOf(const QString& path);

    QUrl m_base;
    QStringList m_baseSegments;
    QByteArray m_authorization;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};

// A folder's path on the server with a leading and a trailing "/".
QString webdavFolderPath(const QString& path);
