/*
 * Talks to a WebDAV server: each operation turns a path into a URL under one base address, sends
 * one HTTP request and waits for its reply as a coroutine. Success is judged first by the status
 * codes that the operation accepts, and failures come back in a WebdavResult. Reading a folder and
 * downloading also check the transfer itself, because a good status can arrive ahead of a body
 * that breaks off. Downloads go to a side file that takes the final name only when complete.
 */
#include "app/transfer/webdav_client.h"

#include "app/core/logger.h"
#include "app/core/paths.h"
#include "app/service/reply_deleter.h"
#include "app/service/rest_client.h"

#include <QCoro/QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cstdio>
#include <memory>

namespace {
// Qt restarts this clock whenever bytes move, so it ends a stalled transfer and not a merely long
// one.
constexpr int kTransferTimeoutMs = 15000;
constexpr qint64 kListingReadBufferBytes = 1024 * 1024;

using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

const QByteArray kPropfindBody = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:displayname/><d:resourcetype/><d:getcontentlength/>"
    "<d:getcontenttype/><d:getetag/><d:getlastmodified/></d:prop></d:propfind>");

// Gives 0 when no status has arrived, because an unset attribute converts to 0; errorOf and
// download depend on that.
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

// Judges the status alone: a 200 whose body broke off still counts as ok, so a caller that needs
// the body must check reply->error() too. A refused status is logged here, and callers need not
// log it again.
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
} // namespace

WebdavClient::WebdavClient(const QString& serviceUrl, const QString& userName, const QString& password)
{
    QString text = serviceUrl.trimmed();
    // urlOf appends to this text directly: without the slash, base path "/dav" and folder "a"
    // would become "/dava".
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    m_base = QUrl(text, QUrl::TolerantMode);
    // Credentials go in the header only; an address typed with user info keeps none on the wire or in logs.
    m_base.setUserInfo(QString());
    m_base.setQuery(QString());
    m_base.setFragment(QString());
    // Basic authentication joins both parts with a colon before encoding: user "a" and password
    // "b" give "a:b", sent as "YTpi".
    m_authorization = "Basic " + (userName + QLatin1Char(':') + password).toUtf8().toBase64();
}

void WebdavClient::setHeader(const QByteArray& name, const QByteArray& value)
{
    // Headers affect only requests built afterwards. When a name is added twice, the later value
    // wins, since baseRequest sets them in order.
    m_headers.append({name, value});
}

// Empty pieces are dropped, so "/a//b/" and "a/b" both give "a" and "b".
QStringList WebdavClient::segmentsOf(const QString& path)
{
    QStringList segments;
    for (const QString& piece : path.split(QLatin1Char('/'))) {
        if (!piece.isEmpty())
            segments.append(piece);
    }
    return segments;
}

// Each segment is encoded by itself, which keeps the slashes between them and stops a "?" or "#"
// in a name from starting a query or fragment. "/50%/a b/" adds "50%25/a%20b/" to the base; "/"
// adds nothing. The trailing slash is kept because it tells a folder from a file.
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
    // Strict mode fits because every part is already encoded; tolerant parsing could reinterpret a
    // stray percent sign.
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
    // The request carries credentials, so redirects are followed only within the same scheme, host
    // and port.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Manual keeps the network manager's cookie jar out of these requests, both for sending and
    // for storing.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Authorization", authorization);
    // Custom headers come last, so one with the name of a header set above replaces it.
    for (const auto& header : headers)
        request.setRawHeader(header.first, header.second);
    return request;
}
} // namespace

QCoro::Task<WebdavResult> WebdavClient::ping()
{
    const QUrl url = urlOf(QStringLiteral("/"));
    ReplyPtr reply(
        RestClient::network().sendCustomRequest(baseRequest(url, m_authorization, m_headers), "OPTIONS"));
    co_await reply.get();
    co_return statusResult(reply.get(), {200}, "ping", url);
}

QCoro::Task<WebdavResult> WebdavClient::makeFolder(QString path)
{
    const QUrl url = urlOf(webdavFolderPath(path));
    ReplyPtr reply(
        RestClient::network().sendCustomRequest(baseRequest(url, m_authorization, m_headers), "MKCOL"));
    co_await reply.get();
    // MKCOL answers 405 when something already exists at that URL, so making an existing folder
    // counts as success.
    co_return statusResult(reply.get(), {201, 405}, "mkdir", url);
}

// Lists a folder in stages: collect the body under a size cap, check the status, check that the
// transfer finished, then parse. m_base is read after the wait, so the client must outlive this
// call.
QCoro::Task<WebdavListing> WebdavClient::readFolder(QString path)
{
    const QString folder = webdavFolderPath(path);
    const QUrl url = urlOf(folder);
    QNetworkRequest request = baseRequest(url, m_authorization, m_headers);
    // Depth 1 asks for the folder and its direct children, not the whole tree.
    request.setRawHeader("Depth", "1");
    ReplyPtr reply(RestClient::network().sendCustomRequest(request, "PROPFIND", kPropfindBody));
    QNetworkReply* const raw = reply.get();
    // A small read buffer makes TCP hold the server back, so no more than the cap and one
    // buffer of a long listing is ever in memory.
    raw->setReadBufferSize(kListingReadBufferBytes);
    QByteArray body;
    bool tooLong = false;
    const auto readSome = [&]() {
        if (tooLong)
            return;
        body += raw->readAll();
        // A missing length header reads as 0, so then only the bytes actually received count
        // against the cap.
        const qint64 declared = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (body.size() > kMaxListingBytes || declared > kMaxListingBytes) {
            // Set before abort(), so that any further call of this lambda returns at once and the
            // cleared body stays empty.
            tooLong = true;
            body.clear();
            raw->abort();
        }
    };
    // The headers arrive before the body, so a declared length over the cap stops the transfer
    // early. The lambda holds references to locals, and the connections must end with them, which
    // destroying listening ensures.
    QObject listening;
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &listening, readSome);
    QObject::connect(raw, &QNetworkReply::readyRead, &listening, readSome);
    co_await raw;
    // Picks up bytes still buffered when the reply finished.
    readSome();
    WebdavListing listing;
    // An overlong body under another status, such as a 500 error page, falls through and is
    // reported by its status instead.
    if (tooLong && statusOf(raw) == 207) {
        logError(QStringLiteral("webdav readdir"),
                 loggable(url) + QStringLiteral(" listing longer than %1 bytes").arg(kMaxListingBytes));
        listing.result = WebdavResult::failure(
            QStringLiteral("文件列表超过 %1 MB，已停止读取").arg(kMaxListingBytes / (1024 * 1024)), 207);
        // Marks a folder that answered 207 but whose list cannot be used, as the two later
        // failures do; a refused status does not set it.
        listing.unreadable = true;
        co_return listing;
    }
    listing.result = statusResult(raw, {207}, "readdir", url);
    if (!listing.result.ok)
        co_return listing;
    if (raw->error() != QNetworkReply::NoError) {
        // A listing cut short is not a shorter folder.
        logError(QStringLiteral("webdav readdir"), loggable(url) + QLatin1Char(' ') + raw->errorString());
        listing.result = WebdavResult::failure(QStringLiteral("服务器的文件列表未能完整收到"), 207);
        listing.unreadable = true;
        co_return listing;
    }
    const WebdavMultiStatus read = readWebdavMultiStatus(body, m_base, folder);
    for (const QString& skipped : read.skipped)
        logError(QStringLiteral("webdav readdir"), skipped);
    if (!read.error.isEmpty()) {
        logError(QStringLiteral("webdav readdir"),
                 loggable(url) + QStringLiteral(" malformed listing: ") + read.error);
        listing.result = WebdavResult::failure(QStringLiteral("服务器的文件列表格式有误"), 207);
        listing.unreadable = true;
        co_return listing;
    }
    // Items are filled in only here, so a failed result never carries a partial list.
    listing.items = read.items;
    co_return listing;
}

QCoro::Task<WebdavResult> WebdavClient::remove(QString path)
{
    const QUrl url = urlOf(path);
    ReplyPtr reply(
        RestClient::network().sendCustomRequest(baseRequest(url, m_authorization, m_headers), "DELETE"));
    co_await reply.get();
    // 404 means the target is already gone, so repeating a delete succeeds.
    co_return statusResult(reply.get(), {200, 204, 404}, "delete", url);
}

// Streams the body into a ".part" file beside the target and renames it at the end, so a failed
// transfer leaves an existing local file untouched.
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
    ReplyPtr reply(RestClient::network().get(baseRequest(url, m_authorization, m_headers)));
    QNetworkReply* raw = reply.get();
    bool writeFailed = false;
    const auto writeSome = [&]() {
        const int status = statusOf(raw);
        // Keeps the body of an error page or redirect out of the file; 0 means the status is not
        // known yet.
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
    // Writes what was still buffered at the end. It must run before the result is built, since
    // this write can fail too.
    writeSome();
    // The write failure is tested first because the status would still be 200 after the abort,
    // hiding the cause.
    const WebdavResult result =
        writeFailed ? WebdavResult::failure(QStringLiteral("write failed: ") + part.errorString())
                    : statusResult(raw, {200}, "download", url);
    const bool complete = result.ok && raw->error() == QNetworkReply::NoError;
    // Closing flushes the buffered data, so it must come before the rename.
    part.close();
    if (!complete) {
        QFile::remove(partPath);
        co_return result.ok ? WebdavResult::failure(raw->errorString()) : result;
    }
    // On POSIX systems this replaces an existing target in one step, whereas QFile::rename refuses
    // to overwrite.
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
    // On the heap because it must outlive this coroutine; until the connection to the reply is
    // made, an early exit has to delete it by hand.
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
    ReplyPtr reply(RestClient::network().put(request, file));
    // The reply reads the file until it is gone itself, which is later than this call ends.
    QObject::connect(reply.get(), &QObject::destroyed, file, &QObject::deleteLater);
    // Ends the progress connection when this call ends, though the reply lives on a little longer.
    QObject listening;
    if (progress)
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &listening, progress);
    co_await reply.get();
    // PUT commonly answers 201 for a new file and 200 or 204 for a replaced one, so overwriting
    // counts as success.
    co_return statusResult(reply.get(), {200, 201, 204}, "upload", url);
}
