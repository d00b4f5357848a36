#include "plugins/credential_store/keychain_credential_store.h"

#include "app/platform/plugin_registrar.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {
// Jobs are deleted by us once their answer is read, so a late signal never reaches a dead job.
template <class JobType> JobType* makeJob(const QString& service, const QString& key)
{
    auto* job = new JobType(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QCoro::Task<bool> runJob(QKeychain::Job* job)
{
    QPointer<QKeychain::Job> guard(job);
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await finished;
    co_return !guard.isNull();
}

CredentialReply unavailable(const QKeychain::Job* job)
{
    CredentialReply reply;
    reply.status = CredentialReply::Status::unavailable;
    reply.error = job ? job->errorString() : QStringLiteral("the keyring job ended");
    if (reply.error.isEmpty())
        reply.error = QStringLiteral("keyring error %1").arg(job ? int(job->error()) : -1);
    return reply;
}
} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString serviceName, QObject* parent)
    : CredentialStore(parent), m_serviceName(std::move(serviceName))
{
}

QCoro::Task<CredentialReply> KeychainCredentialStore::readSecret(QString key)
{
    auto* job = makeJob<QKeychain::ReadPasswordJob>(m_serviceName, key);
    const bool alive = co_await runJob(job);
    if (!alive)
        co_return unavailable(nullptr);
    CredentialReply reply;
    if (job->error() == QKeychain::NoError) {
        reply.status = CredentialReply::Status::ok;
        reply.secret = job->textData();
    } else if (job->error() == QKeychain::EntryNotFound) {
        reply.status = CredentialReply::Status::notFound;
    } else {
        reply = unavailable(job);
    }
    job->deleteLater();
    co_return reply;
}

QCoro::Task<CredentialReply> KeychainCredentialStore::writeSecret(QString key, QString secret)
{
    auto* job = makeJob<QKeychain::WritePasswordJob>(m_serviceName, key);
    job->setTextData(secret);
    const bool alive = co_await runJob(job);
    if (!alive)
        co_return unavailable(nullptr);
    CredentialReply reply;
    if (job->error() == QKeychain::NoError)
        reply.status = CredentialReply::Status::ok;
    else
        reply = unavailable(job);
    job->deleteLater();
    co_return reply;
}

QCoro::Task<CredentialReply> KeychainCredentialStore::deleteSecret(QString key)
{
    auto* job = makeJob<QKeychain::DeletePasswordJob>(m_serviceName, key);
    const bool alive = co_await runJob(job);
    if (!alive)
        co_return unavailable(nullptr);
    CredentialReply reply;
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
        reply.status = CredentialReply::Status::ok;
    else
        reply = unavailable(job);
    job->deleteLater();
    co_return reply;
}

void registerCredentialStorePlugin(PluginRegistrar& registrar, QObject* owner)
{
    registrar.provide<CredentialStore>(new KeychainCredentialStore(QStringLiteral("Velmora"), owner));
}
