#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real Secret Service for one test process: gnome-keyring under dbus-run-session with a
// fresh keyring, unlocked. start() points this process's session bus at it, so it must run
// before anything in the process talks to D-Bus.
class SecretServiceSession
{
public:
    SecretServiceSession() = default;
    ~SecretServiceSession();
    SecretServiceSession(const SecretServiceSession&) = delete;
    SecretServiceSession& operator=(const SecretServiceSession&) = delete;

    // False with the reason when the programs are missing or the service does not come up.
    bool start(QString* reason);
    void stop();
    QString busAddress() const { return m_address; }
    // The folder that holds the keyring files.
    QString keyringFolder() const;

    static QString scriptPath();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_address;
};
