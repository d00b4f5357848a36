#pragma once

#include "app/platform/credential_store.h"

#include <QHash>
#include <QStringList>

// An in-memory keyring. It outlives the controllers of a test, as a desktop keyring outlives
// the app, so a "restart" finds what the first run stored. With available off it answers as
// a machine without a keyring does.
class FakeCredentialStore : public CredentialStore
{
    Q_OBJECT
public:
    using CredentialStore::CredentialStore;

    bool available = true;
    QHash<QString, QString> secrets;
    // "read Password", "write Password", "delete Password": never the secret itself.
    QStringList calls;

    QCoro::Task<CredentialReply> readSecret(QString key) override;
    QCoro::Task<CredentialReply> writeSecret(QString key, QString secret) override;
    QCoro::Task<CredentialReply> deleteSecret(QString key) override;
};
