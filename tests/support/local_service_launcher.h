#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

// Starts the built local service on 127.0.0.1 with port 0, reads its first line for the URL
// and stops it when the launcher goes. The control endpoints change its faults, its online
// configuration and its host list while a test runs.
class LocalServiceLauncher
{
public:
    struct Options
    {
        QString contentDir;
        QString statePath;         // empty: the state lives in memory
        QString catalogueSqlDir;   // empty: no catalogue
        QStringList faults;        // "ROUTE=FAULT"
        QStringList configs;       // "KEY=VALUE"
        bool control = true;       // serve the "/control/" routes (--control)
        QStringList auditors = {}; // login names that may check lyrics and words (--auditor)
    };

    LocalServiceLauncher();
    explicit LocalServiceLauncher(Options options);
    ~LocalServiceLauncher();
    LocalServiceLauncher(const LocalServiceLauncher&) = delete;
    LocalServiceLauncher& operator=(const LocalServiceLauncher&) = delete;

    bool start(QString* error = nullptr);
    void stop();
    bool isRunning() const;

    // "http://127.0.0.1:N", and the same with "/api" as the API hosts are written.
    QString baseUrl() const { return m_baseUrl; }
    QString apiUrl() const { return m_baseUrl + QStringLiteral("/api"); }
    int port() const;

    bool setFault(const QString& route, const QString& fault);
    bool clearFaults();
    // Sends the rest of the replies a "hold" fault stopped half-way; answers how many.
    int releaseHeld();
    // An account that several clients of one test then log in to.
    bool createAccount(const QString& loginName, const QString& password);
    // Adds or changes one configuration record; answers the record with its new stamp.
    nlohmann::ordered_json putConfig(const QString& key, const QString& value);
    bool setHosts(const nlohmann::ordered_json& hosts);
    // {"op": "addBook"|"renameBook"|"deleteBook"|"putImage"|"deleteImage", "id": n, fields...};
    // answers the record with its new stamp.
    nlohmann::ordered_json changeCatalogue(const nlohmann::ordered_json& change);
    // {"counts": {route: n}, "lastHeaders": {route: {name: value}}}
    nlohmann::ordered_json stats();
    int requestCount(const QString& route);
    // The review state of an upload: kind "image" (0 rejects) or "music" (0 rejected, 1 released,
    // 2 to 4 waiting).
    bool setReviewState(const QString& kind, qint64 id, int state);
    // The bodies posted to "/statistics", oldest first.
    nlohmann::ordered_json statistics();

    static QString programPath();

private:
    nlohmann::ordered_json control(const QString& path, const nlohmann::ordered_json& body);

    Options m_options;
    QProcess m_process;
    QString m_baseUrl;
};
