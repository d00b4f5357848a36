#include "app/service/stored_login.h"

#include "app/platform/credential_store.h"
#include "app/platform/plugin_registrar.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

StoredLogin::StoredLogin(QObject* parent) : QObject(parent) {}

QString StoredLogin::loginName() const
{
    return PrefKeys::LoginName.get();
}

CredentialStore* StoredLogin::credentialStore() const
{
    return platformService<CredentialStore>();
}

void StoredLogin::noteNoStore(const QString& why)
{
    m_memoryOnly = true;
    if (m_noStoreLogged)
        return;
    m_noStoreLogged = true;
    logError(QStringLiteral("credentialStore"),
             why + QStringLiteral("; the password is kept in memory for this run only"));
}

// Answers copies: the task's promise moves from an lvalue it is handed, and would empty the member.
QCoro::Task<QString> StoredLogin::loadPassword()
{
    if (m_known)
        co_return QString(m_password);
    QPointer<StoredLogin> self(this);
    // A file from an older version may still hold the password in the clear: it moves to the
    // credential store and leaves the file.
    const PrefValue legacy = Preferences::instance().value(kPasswordKey);
    if (legacy.is_string()) {
        Preferences::instance().remove(kPasswordKey);
        const QString password = QString::fromStdString(legacy.get<std::string>());
        if (!password.isEmpty()) {
            m_password = password;
            m_known = true;
            setWanted(password);
            co_return QString(m_password);
        }
    }
    CredentialStore* store = credentialStore();
    if (!store) {
        noteNoStore(QStringLiteral("no credential store"));
        co_return QString();
    }
    const CredentialReply reply = co_await store->readSecret(kPasswordKey);
    if (!self)
        co_return QString();
    // A login during the read knows better than the store.
    if (m_known)
        co_return QString(m_password);
    if (reply.status == CredentialReply::Status::unavailable) {
        noteNoStore(reply.error);
        co_return QString();
    }
    m_password = reply.isOk() ? reply.secret : QString();
    m_known = true;
    m_written = m_password;
    co_return QString(m_password);
}

void StoredLogin::store(const QString& loginName, const QString& password)
{
    PrefKeys::LoginName.set(loginName);
    PrefKeys::AuthorizedType.set(QString());
    PrefKeys::AuthorizedId.set(QString());
    m_password = password;
    m_known = true;
    setWanted(password);
}

void StoredLogin::clear()
{
    PrefKeys::LoginName.set(QString());
    PrefKeys::AuthorizedType.set(QString());
    PrefKeys::AuthorizedId.set(QString());
    // Never a "Password" key in the file, not even an empty one.
    Preferences::instance().remove(kPasswordKey);
    m_password.clear();
    m_known = true;
    setWanted(QString());
}

void StoredLogin::setWanted(const QString& password)
{
    m_wanted = password;
    if (!m_writing)
        writeQueued();
}

QCoro::Task<> StoredLogin::writeQueued()
{
    QPointer<StoredLogin> self(this);
    m_writing = true;
    while (!m_written || *m_written != m_wanted) {
        CredentialStore* store = credentialStore();
        if (!store) {
            noteNoStore(QStringLiteral("no credential store"));
            break;
        }
        const QString target = m_wanted;
        CredentialReply reply;
        if (target.isEmpty())
            reply = co_await store->deleteSecret(kPasswordKey);
        else
            reply = co_await store->writeSecret(kPasswordKey, target);
        if (!self)
            co_return;
        if (!reply.isOk()) {
            noteNoStore(reply.error);
            break;
        }
        m_written = target;
    }
    m_writing = false;
}

QCoro::Task<> StoredLogin::settled()
{
    QPointer<StoredLogin> self(this);
    while (self && m_writing) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(5);
        co_await tick;
    }
}
