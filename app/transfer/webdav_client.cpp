#include "app/transfer/webdav_client.h"

#include "app/core/logger.h"
#include "app/core/paths.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QXmlStreamReader>
#include <cstdio>
#include <memory>

namespace {
constexpr int kTransferTimeoutMs = 15000;

struct ReplyDeleter
{
    void operator()(QNetworkReply* reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

QNetworkAccessManager& network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setAutoDeleteReplies(false);
    }
    return *manager;
}

const QByteArray kPropfindBody = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:displayname/><d:resourcetype/><d:getcontentlength/>"
    "<d:getcontenttype/><d:getetag/><d:getlastmodified/></d:prop></d:propfind>");

int statusOf(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// "HTTP 409 Conflict", or the network failure when no status came back.
QString errorOf(QNetworkReply* reply)
{
    const int status = statusOf(reply);
    if (status > 0) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return QStringLiteral("HTTP %1 %2").arg(status).arg(reason).trimmed();
    }
    return reply->errorString();
}

WebdavResult statusResult(QNetworkReply* reply, std::initializer_list<int> accepted, const char* verb,
                          const QUrl& url)
{
    const int status = statusOf(reply);
    for (int ok : accepted) {
        if (status == ok)
            return {true, QString(), status};
    }
    const QString error = errorOf(reply);
    logError(QStringLiteral("webdav ") + QLatin1String(verb),
             WebdavClient::loggable(url) + QLatin1Char(' ') + error);
    return WebdavResult::failure(error, status);
}

// "HTTP/1.1 200 OK" -> 200.
int statusLineCode(const QString& line)
{
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}
} // namespace

WebdavClient::WebdavClient(const QString& serviceUrl, const QString& userName, const QString& password)
{
    QString text = serviceUrl.trimmed();
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    m_base = QUrl(text, QUrl::TolerantMode);
    // Credentials go in the header only; an address typed with user info keeps none on the wire or in logs.
    m_base.setUserInfo(QString());
    m_base.setQuery(QString());
    m_base.setFragment(QString());
    m_baseSegments = segmentsOf(m_base.path(QUrl::FullyEncoded));
    for (QString& segment : m_baseSegments)
        segment = QUrl::fromPercentEncoding(segment.toUtf8());
    m_authorization = "Basic " + (userName + QLatin1Char(':') + password).toUtf8().toBase64();
}

void WebdavClient::setHeader(const QByteArray& name, const QByteArray& value)
{
    m_headers.append({name, value});
}

QStringList WebdavClient::segmentsOf(const QString& path)
{
    QStringList segments;
    for (const QString& piece : path.split(QLatin1Char('/'))) {
        if (!piece.isEmpty())
            segments.append(piece);
    }
    return segments;
}

QUrl WebdavClient::urlOf(const QString& path) const
{
    QString encoded = m_base.toString(QUrl::FullyEncoded);
    const QStringList segments = segmentsOf(path);
    QStringList parts;
    for (const QString& segment : segments)
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    encoded += parts.join(QLatin1Char('/'));
    if (!segments.isEmpty() && path.endsWith(QLatin1Char('/')))
        encoded += QLatin1Char('/');
    return QUrl(encoded, QUrl::StrictMode);
}

QString WebdavClient::loggable(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

namespace {
QNetworkRequest baseRequest(const QUrl& url, const QByteArray& authorization,
                            const QList<QPair<QByteArray, QByteArray>>& headers)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Authorization", authorization);
    for (const auto& header : headers)
        request.setRawHeader(header.first, header.second);
    return request;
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

QCoro::Task<WebdavResult> WebdavClient::ping()
{
    const QUrl url = urlOf(QStringLiteral("/"));
    ReplyPtr reply(network().sendCustomRequest(baseRequest(url, m_authorization, m_headers), "OPTIONS"));
    co_await reply.get();
    co_return statusResult(reply.get(), {200}, "ping", url);
}

QCoro::Task<WebdavResult> WebdavClient::makeFolder(QString path)
{
    const QUrl url = urlOf(webdavFolderPath(path));
    ReplyPtr reply(network().sendCustomRequest(baseRequest(url, m_authorization, m_headers), "MKCOL"));
    co_await reply.get();
    co_return statusResult(reply.get(), {201, 405}, "mkdir", url);
}

QCoro::Task<WebdavResult> WebdavClient::makeFolderWithParents(QString path)
{
    WebdavResult whole = co_await makeFolder(path);
    if (whole.ok || whole.status != 409)
        co_return whole;
    const QStringList segments = segmentsOf(path);
    QString prefix;
    for (const QString& segment : segments) {
        prefix += QLatin1Char('/') + segment;
        const WebdavResult step = co_await makeFolder(prefix);
        if (!step.ok)
            co_return step;
    }
    co_return WebdavResult{};
}

QCoro::Task<WebdavListing> WebdavClient::readFolder(QString path)
{
    const QString folder = webdavFolderPath(path);
    const QUrl url = urlOf(folder);
    QNetworkRequest request = baseRequest(url, m_authorization, m_headers);
    request.setRawHeader("Depth", "1");
    ReplyPtr reply(network().sendCustomRequest(request, "PROPFIND", kPropfindBody));
    co_await reply.get();
    WebdavListing listing;
    listing.result = statusResult(reply.get(), {207}, "readdir", url);
    if (!listing.result.ok)
        co_return listing;
    QString error;
    listing.items = parseMultiStatus(reply->readAll(), folder, &error);
    if (!error.isEmpty()) {
        logError(QStringLiteral("webdav readdir"), loggable(url) + QLatin1Char(' ') + error);
        listing.result = WebdavResult::failure(error, listing.result.status);
        listing.items.clear();
    }
    co_return listing;
}

QList<WebdavItem> WebdavClient::parseMultiStatus(const QByteArray& body, const QString& folder,
                                                 QString* error) const
{
    const QString dav = QStringLiteral("DAV:");
    QStringList folderSegments = segmentsOf(folder);
    const QString folderPath = webdavFolderPath(folderSegments.join(QLatin1Char('/')));
    QList<WebdavItem> items;
    QXmlStreamReader xml(body);

    auto takeResponse = [&](const QString& href, bool isDir) {
        QString rawPath = href.trimmed();
        const qsizetype schemeEnd = rawPath.indexOf(QStringLiteral("://"));
        if (schemeEnd >= 0) {
            const QUrl absolute(rawPath, QUrl::TolerantMode);
            if (absolute.scheme() != m_base.scheme() || absolute.host() != m_base.host() ||
                absolute.port(m_base.scheme() == QLatin1String("https") ? 443 : 80) !=
                    m_base.port(m_base.scheme() == QLatin1String("https") ? 443 : 80)) {
                logError(QStringLiteral("webdav readdir"),
                         QStringLiteral("skipped an item of another origin"));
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
        QStringList segments = segmentsOf(rawPath);
        // Escapes are decoded per segment, so an encoded "/" stays inside its name.
        for (QString& segment : segments)
            segment = QUrl::fromPercentEncoding(segment.toUtf8());
        if (segments.mid(0, m_baseSegments.size()) != m_baseSegments) {
            logError(QStringLiteral("webdav readdir"),
                     QStringLiteral("skipped an item outside the service address"));
            return;
        }
        segments = segments.mid(m_baseSegments.size());
        if (segments == folderSegments)
            return;
        if (segments.size() != folderSegments.size() + 1 ||
            segments.mid(0, folderSegments.size()) != folderSegments) {
            logError(QStringLiteral("webdav readdir"), QStringLiteral("skipped an item outside the folder"));
            return;
        }
        const QString name = segments.constLast();
        if (safeNameComponent(name) != name) {
            logError(QStringLiteral("webdav readdir"), QStringLiteral("skipped an unsafe name"));
            return;
        }
        items.append({name, isDir, folderPath + name + (isDir ? QStringLiteral("/") : QString())});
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
    if (xml.hasError() && error)
        *error = QStringLiteral("malformed listing: ") + xml.errorString();
    return items;
}

QCoro::Task<WebdavResult> WebdavClient::remove(QString path)
{
    const QUrl url = urlOf(path);
    ReplyPtr reply(network().sendCustomRequest(baseRequest(url, m_authorization, m_headers), "DELETE"));
    co_await reply.get();
    co_return statusResult(reply.get(), {200, 204, 404}, "delete", url);
}

QCoro::Task<WebdavResult> WebdavClient::download(QString remotePath, QString localPath, Progress progress)
{
    const QUrl url = urlOf(remotePath);
    const QString partPath = localPath + QStringLiteral(".part");
    QFile part(partPath);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString error = QStringLiteral("cannot write ") + QFileInfo(partPath).fileName() +
                              QStringLiteral(": ") + part.errorString();
        logError(QStringLiteral("webdav download"), error);
        co_return WebdavResult::failure(error);
    }
    ReplyPtr reply(network().get(baseRequest(url, m_authorization, m_headers)));
    QNetworkReply* raw = reply.get();
    bool writeFailed = false;
    const auto writeSome = [&]() {
        const int status = statusOf(raw);
        if (status != 200 && status != 0)
            return;
        if (part.write(raw->readAll()) < 0 && !writeFailed) {
            writeFailed = true;
            raw->abort();
        }
    };
    // The connections end with this call: the reply itself is deleted later.
    QObject listening;
    QObject::connect(raw, &QNetworkReply::readyRead, &listening, writeSome);
    if (progress)
        QObject::connect(raw, &QNetworkReply::downloadProgress, &listening, progress);
    co_await raw;
    writeSome();
    const WebdavResult result =
        writeFailed ? WebdavResult::failure(QStringLiteral("write failed: ") + part.errorString())
                    : statusResult(raw, {200}, "download", url);
    const bool complete = result.ok && raw->error() == QNetworkReply::NoError;
    part.close();
    if (!complete) {
        QFile::remove(partPath);
        co_return result.ok ? WebdavResult::failure(raw->errorString()) : result;
    }
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(localPath).constData()) != 0) {
        QFile::remove(partPath);
        const QString error = QStringLiteral("cannot rename to ") + QFileInfo(localPath).fileName();
        logError(QStringLiteral("webdav download"), error);
        co_return WebdavResult::failure(error);
    }
    co_return WebdavResult{};
}

QCoro::Task<WebdavResult> WebdavClient::upload(QString localPath, QString remotePath, Progress progress)
{
    const QUrl url = urlOf(remotePath);
    ReplyPtr probe(network().sendCustomRequest(baseRequest(url, m_authorization, m_headers), "OPTIONS"));
    co_await probe.get();
    const WebdavResult reachable = statusResult(probe.get(), {200}, "upload", url);
    if (!reachable.ok)
        co_return reachable;
    const qsizetype lastSlash = remotePath.lastIndexOf(QLatin1Char('/'));
    const QString parent = lastSlash > 0 ? remotePath.left(lastSlash) : QString();
    if (!parent.isEmpty() && parent != QLatin1String("/")) {
        const WebdavResult folder = co_await makeFolderWithParents(parent);
        if (!folder.ok)
            co_return folder;
    }
    auto* file = new QFile(localPath);
    if (!file->open(QIODevice::ReadOnly)) {
        const QString error = QStringLiteral("cannot read ") + QFileInfo(localPath).fileName() +
                              QStringLiteral(": ") + file->errorString();
        delete file;
        logError(QStringLiteral("webdav upload"), error);
        co_return WebdavResult::failure(error);
    }
    QNetworkRequest request = baseRequest(url, m_authorization, m_headers);
    request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    ReplyPtr reply(network().put(request, file));
    // The reply reads the file until it is gone itself, which is later than this call ends.
    QObject::connect(reply.get(), &QObject::destroyed, file, &QObject::deleteLater);
    QObject listening;
    if (progress)
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &listening, progress);
    co_await reply.get();
    co_return statusResult(reply.get(), {200, 201, 204}, "upload", url);
}
