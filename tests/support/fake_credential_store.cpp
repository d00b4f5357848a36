/*
 * Answers reads, writes and deletes from a hash in memory, without suspending. Requests are logged
 * by key before the availability check, so refused ones show in calls too, and a refused write or
 * delete leaves the secrets unchanged.
 */
#include "tests/support/fake_credential_store.h"

namespace {
CredentialReply noKeyring()
{
    CredentialReply reply;
    reply.status = CredentialReply::Status::unavailable;
    reply.error = QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files");
    return reply;
}
} // namespace

QCoro::Task<CredentialReply> FakeCredentialStore::readSecret(QString key)
{
    calls << QStringLiteral("read ") + key;
    if (!available)
        co_return noKeyring();
    CredentialReply reply;
    // contains() tells a stored empty secret from a missing key; value() alone would return an
    // empty string for both.
    if (secrets.contains(key)) {
        reply.status = CredentialReply::Status::ok;
        reply.secret = secrets.value(key);
    } else {
        reply.status = CredentialReply::Status::notFound;
    }
    co_return reply;
}

QCoro::Task<CredentialReply> FakeCredentialStore::writeSecret(QString key, QString secret)
{
    calls << QStringLiteral("write ") + key;
    if (!available)
        co_return noKeyring();
    secrets.insert(key, secret);
    CredentialReply reply;
    reply.status = CredentialReply::Status::ok;
    co_return reply;
}

QCoro::Task<CredentialReply> FakeCredentialStore::deleteSecret(QString key)
{
    calls << QStringLiteral("delete ") + key;
    if (!available)
        co_return noKeyring();
    // Deleting an absent key still reports ok, unlike reading one, which reports notFound.
    secrets.remove(key);
    CredentialReply reply;
    reply.status = CredentialReply::Status::ok;
    co_return reply;
}
