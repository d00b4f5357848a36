#pragma once

#include "app/platform/credential_store.h"

class PluginRegistrar;

// The desktop keyring through qtkeychain (the Secret Service on Linux). The insecure fallback
// to a plain settings file stays off: without a keyring every call answers "unavailable".
class KeychainCredentialStore : public CredentialStore
{
    Q_OBJECT
public:
    explicit KeychainCredentialStore(QString serviceName, QObject* parent = nullptr);

    QCoro::Task<CredentialReply> readSecret(QString key) override;
    QCoro::Task<CredentialReply> writeSecret(QString key, QString secret) override;
    QCoro::Task<CredentialReply> deleteSecret(QString key) override;

private:
    QString m_serviceName;
};

void registerCredentialStorePlugin(PluginRegistrar& registrar, QObject* owner);
