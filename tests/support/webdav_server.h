#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A real WebDAV server on 127.0.0.1 for one test: rclone's "serve webdav" or Apache with
// mod_dav, serving a folder on disk that the test reads as the oracle.
class WebdavServer
{
public:
    enum class Kind
    {
        rclone,
        apache
    };
    static inline const QString kUser = QStringLiteral("backup");
    static inline const QString kPassword = QStringLiteral("s3cret pass");

    explicit WebdavServer(Kind kind);
    ~WebdavServer();
    // The server named by VELMORA_WEBDAV_SERVER ("apache"), else rclone.
    static Kind fromEnvironment();
    static QString nameOf(Kind kind);

    // Starts serving the folder under the base path ("" or "/dav"); answers the service address,
    // or "" with the reason in error.
    QString start(const QString& basePath, QString* error);
    void stop();
    // SIGKILL: the server dies mid-request.
    void kill();
    QString servedDir() const { return m_served; }
    // Makes files the test wrote into the served folder the server's own.
    void adopt() const;
    Kind kind() const { return m_kind; }
    // The requests the server logged since the last call, as "METHOD path"; rclone logs only
    // those that passed its password check.
    QStringList takeRequests();

private:
    QString startRclone(const QString& basePath, QString* error);
    QString startApache(const QString& basePath, QString* error);

    Kind m_kind;
    QTemporaryDir m_work;
    QString m_served;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_log;
    qint64 m_logRead = 0;
};
