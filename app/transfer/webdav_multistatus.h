#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// One member of a listed folder: its name, whether it is a folder, and its path under the
// service address (the listed folder with leading and trailing "/", the name, and "/" for a folder).
struct WebdavItem
{
    QString name;
    bool isDir = false;
    QString path;
};

struct WebdavMultiStatus
{
    QList<WebdavItem> items;
    // Why hrefs were left out, one line each, for the log.
    QStringList skipped;
    // Set when the reply is not well-formed XML; the items read before the fault are dropped.
    QString error;
};

// The members of a PROPFIND reply for folder on the server at serviceUrl, segments decoded.
// Only direct members of the folder under the service address are kept, and only those whose
// name can stand as one local file name: never empty, ".", "..", or holding "/", "\" or a
// control character. A hostile server's listing thus never names a place outside the folder.
WebdavMultiStatus readWebdavMultiStatus(const QByteArray& body, const QUrl& serviceUrl,
                                        const QString& folder);

// A folder's path on the server with a leading and a trailing "/".
QString webdavFolderPath(const QString& path);
