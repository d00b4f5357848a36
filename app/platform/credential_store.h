#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// What one call of the credential store came to. "unavailable" means no protected store
// answered (no keyring running, access refused); the caller decides what to do without one.
struct CredentialReply
{
    enum class Status
    {
        ok,
        notFound,
        unavailable
    };
    Status status = Status::unavailable;
    QString secret; // a read that succeeded
    QString error;  // why the store could not be used; never holds the secret

    bool isOk() const { return status == Status::ok; }
};

// The platform's protected store of secrets (the desktop keyring). Secrets never go to a
// plain file through it.
class CredentialStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<CredentialReply> readSecret(QString key) = 0;
    virtual QCoro::Task<CredentialReply> writeSecret(QString key, QString secret) = 0;
    // Deleting a key that is not stored is a success.
    virtual QCoro::Task<CredentialReply> deleteSecret(QString key) = 0;
};
