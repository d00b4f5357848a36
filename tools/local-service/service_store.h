#pragma once

#include "tools/local-service/state_database.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <functional>
#include <nlohmann/json.hpp>

// One request as the routes see it: the path without its "/api" prefix, headers by their
// lower-case names, the decoded query and the body.
struct ServiceRequest
{
    QByteArray method;
    QString path;
    QHash<QByteArray, QByteArray> headers;
    QUrlQuery query;
    QByteArray body;

    QString header(const char* name) const;
    qint64 headerInt(const char* name, qint64 fallback = 0) const;
    QString param(const char* name) const;
    qint64 paramInt(const char* name, qint64 fallback = 0) const;
};

struct ServiceReply
{
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("application/json; charset=utf-8");
    QByteArray body;

    static ServiceReply envelope(const nlohmann::ordered_json& result, const QString& msg = QString(),
                                 int code = 200);
    static ServiceReply failure(const QString& msg, int code = 400);
    static ServiceReply file(const QByteArray& bytes, const QByteArray& mimeType);
    static ServiceReply httpError(int status);
};

// The service's state and its endpoints. The catalogue and the offline texts are read once
// from the sample library's SQL into the state file; everything the clients change lives in
// that file, so a second start goes on where the first stopped.
class ServiceStore
{
public:
    using Json = nlohmann::ordered_json;

    bool open(const QString& statePath, const QString& contentDir, const QString& catalogueSqlDir,
              QString* error);
    void setSelfUrl(const QString& url);
    QString selfUrl() const { return m_selfUrl; }

    ServiceReply handle(const ServiceRequest& request);
    // Control of a test: a configuration record and the "/hosts" reply.
    Json putConfig(const QString& key, const QString& value);
    void setHosts(const Json& hosts) { m_hosts = hosts; }
    // Login names that may check uploaded lyrics and words.
    void setAuditors(const QStringList& loginNames) { m_auditors = loginNames; }
    // Control of a test: adds, renames or deletes a book, or adds, changes or deletes a score
    // record, each with a new stamp. Answers the record as the catalogue routes send it.
    Json changeCatalogue(const Json& body, QString* error);
    // The "/statistics" bodies as they came, oldest first.
    Json statisticsBodies();

    // The check of a signed download address.
    static QString downloadCode(qint64 timestamp, qint64 id);
    static QString requestToken(const QString& text);

private:
    using Handler = std::function<ServiceReply(const ServiceRequest&)>;
    void addRoutes();
    ServiceReply route(const ServiceRequest& request);
    bool createSchema(QString* error);
    void seedFromSql(const QString& sqlDir);
    qint64 nextStamp();
    QString contentFile(const QString& folder, qint64 id) const;

    Json musicJson(const Json& row, const QString& loginName, qint64 songListId = 0);
    Json musicRows(const char* sql, const std::vector<Json>& params, const QString& loginName,
                   qint64 songListId = 0);
    Json songListJson(const Json& row, const QString& loginName);
    Json songListRows(const char* sql, const std::vector<Json>& params, const QString& loginName);
    Json accountJson(const Json& row) const;
    Json imageJson(const Json& row) const;
    ServiceReply listSongs(qint64 listId, const QString& loginName);
    ServiceReply serveDownload(const ServiceRequest& request, const QString& folder, const QByteArray& mime);

    StateDatabase m_db;
    QString m_contentDir;
    // Uploaded files, beside the state file.
    QString m_uploadDir;
    QString m_selfUrl;
    Json m_hosts;
    QStringList m_auditors;
    QHash<QString, Handler> m_routes;
    QList<QPair<QString, Handler>> m_prefixRoutes;
};
