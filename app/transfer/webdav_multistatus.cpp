#include "app/transfer/webdav_multistatus.h"

#include "app/core/path_names.h"

#include <QXmlStreamReader>

namespace {
QStringList segmentsOf(const QString& path)
{
    QStringList segments;
    for (const QString& piece : path.split(QLatin1Char('/'))) {
        if (!piece.isEmpty())
            segments.append(piece);
    }
    return segments;
}

// Escapes are decoded per segment, so an encoded "/" stays inside its name.
QStringList decodedSegmentsOf(const QString& path)
{
    QStringList segments = segmentsOf(path);
    for (QString& segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toUtf8());
    return segments;
}

// "HTTP/1.1 200 OK" -> 200.
int statusLineCode(const QString& line)
{
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}

int portOf(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}
} // namespace

QString webdavFolderPath(const QString& path)
{
    QString result = path;
    if (!result.startsWith(QLatin1Char('/')))
        result.prepend(QLatin1Char('/'));
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

WebdavMultiStatus readWebdavMultiStatus(const QByteArray& body, const QUrl& serviceUrl, const QString& folder)
{
    const QString dav = QStringLiteral("DAV:");
    const QStringList baseSegments = decodedSegmentsOf(serviceUrl.path(QUrl::FullyEncoded));
    const QStringList folderSegments = segmentsOf(folder);
    const QString folderPath = webdavFolderPath(folderSegments.join(QLatin1Char('/')));
    WebdavMultiStatus result;
    QXmlStreamReader xml(body);

    auto takeResponse = [&](const QString& href, bool isDir) {
        QString rawPath = href.trimmed();
        const qsizetype schemeEnd = rawPath.indexOf(QStringLiteral("://"));
        if (schemeEnd >= 0) {
            const QUrl absolute(rawPath, QUrl::TolerantMode);
            if (absolute.scheme() != serviceUrl.scheme() || absolute.host() != serviceUrl.host() ||
                portOf(absolute) != portOf(serviceUrl)) {
                result.skipped.append(QStringLiteral("skipped an item of another origin"));
                return;
            }
            const qsizetype pathStart = rawPath.indexOf(QLatin1Char('/'), schemeEnd + 3);
            rawPath = pathStart < 0 ? QStringLiteral("/") : rawPath.mid(pathStart);
        }
        for (const QChar end : {QLatin1Char('?'), QLatin1Char('#')}) {
            const qsizetype cut = rawPath.indexOf(end);
            if (cut >= 0)
                rawPath.truncate(cut);
        }
        QStringList segments = decodedSegmentsOf(rawPath);
        if (segments.mid(0, baseSegments.size()) != baseSegments) {
            result.skipped.append(QStringLiteral("skipped an item outside the service address"));
            return;
        }
        segments = segments.mid(baseSegments.size());
        if (segments == folderSegments)
            return;
        if (segments.size() != folderSegments.size() + 1 ||
            segments.mid(0, folderSegments.size()) != folderSegments) {
            result.skipped.append(QStringLiteral("skipped an item outside the folder"));
            return;
        }
        const QString name = segments.constLast();
        if (safeNameComponent(name) != name) {
            result.skipped.append(QStringLiteral("skipped an unsafe name"));
            return;
        }
        result.items.append({name, isDir, folderPath + name + (isDir ? QStringLiteral("/") : QString())});
    };

    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.namespaceUri() != dav || xml.name() != QLatin1String("response"))
            continue;
        QString href;
        bool isDir = false;
        bool found = false;
        int responseStatus = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.namespaceUri() == dav && xml.name() == QLatin1String("response"))
                break;
            if (!xml.isStartElement() || xml.namespaceUri() != dav)
                continue;
            if (xml.name() == QLatin1String("href")) {
                href = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == QLatin1String("status")) {
                responseStatus = statusLineCode(xml.readElementText());
            } else if (xml.name() == QLatin1String("propstat")) {
                // Each propstat is read by its own status: a 404 block lists the properties the server lacks.
                bool collection = false;
                int status = 0;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isEndElement() && xml.namespaceUri() == dav &&
                        xml.name() == QLatin1String("propstat"))
                        break;
                    if (!xml.isStartElement() || xml.namespaceUri() != dav)
                        continue;
                    if (xml.name() == QLatin1String("collection"))
                        collection = true;
                    else if (xml.name() == QLatin1String("status"))
                        status = statusLineCode(xml.readElementText());
                }
                if (status >= 200 && status < 300) {
                    found = true;
                    isDir = isDir || collection;
                }
            }
        }
        if (!href.isEmpty() && (found || (responseStatus >= 200 && responseStatus < 300)))
            takeResponse(href, isDir);
    }
    if (xml.hasError()) {
        result.error = xml.errorString();
        result.items.clear();
    }
    return result;
}
