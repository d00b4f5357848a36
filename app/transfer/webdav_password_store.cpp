#include "app/transfer/webdav_password_store.h"

#include "app/core/logger.h"
#include "app/core/preferences.h"
#include "app/platform/credential_store.h"
#include "app/platform/plugin_registrar.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>

WebdavPasswordStore::WebdavPasswordStore(QObject* parent) : QObject(parent) {}

CredentialStore* WebdavPasswordStore::credentialStore() const
{
    return platformService<CredentialStore>();
}

void WebdavPasswordStore::noteNoStore(const QString& why)
{
    if (m_noStoreLogged)
        return;
    m_noStoreLogged = true;
    logError(QStringLiteral("credentialStore"),
             why + QStringLiteral("; the WebDAV password is kept in memory for this run only"));
}

// Members go back as copies: the task's return_value moves from a non-const lvalue.
QCoro::Task<QString> WebdavPasswordStore::load()
{
    if (m_known)
        co_return QString(m_password);
    QPointer<WebdavPasswordStore> self(this);
    // An older file may hold the password in the clear: it moves to the credential store once.
    const PrefValue legacy = Preferences::instance().value(kKey);
    if (!legacy.is_null())
        Preferences::instance().remove(kKey);
    if (legacy.is_string() && !legacy.get<std::string>().empty()) {
        store(QString::fromStdString(legacy.get<std::string>()));
        co_return QString(m_password);
    }
    CredentialStore* credentials = credentialStore();
    if (!credentials) {
        noteNoStore(QStringLiteral("no credential store"));
        m_known = true;
        co_return QString(m_password);
    }
    const CredentialReply reply = co_await credentials->readSecret(kKey);
    if (!self)
        co_return QString();
    if (m_known)
        co_return QString(m_password);
    if (reply.status == CredentialReply::Status::unavailable)
        noteNoStore(reply.error);
    m_password = reply.isOk() ? reply.secret : QString();
    m_known = true;
    if (reply.status != CredentialReply::Status::unavailable)
        m_written = m_password;
    co_return QString(m_password);
}

void WebdavPasswordStore::store(const QString& password)
{
    m_password = password;
    m_known = true;
    m_wanted = password;
    if (!m_writing)
        writeQueued();
}

QCoro::Task<> WebdavPasswordStore::writeQueued()
{
    QPointer<WebdavPasswordStore> self(this);
    m_writing = true;
    while (!m_written || *m_written != m_wanted) {
        CredentialStore* credentials = credentialStore();
        if (!credentials) {
            noteNoStore(QStringLiteral("no credential store"));
            break;
        }
        const QString target = m_wanted;
        CredentialReply reply;
        if (target.isEmpty())
            reply = co_await credentials->deleteSecret(kKey);
        else
            reply = co_await credentials->writeSecret(kKey, target);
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

QCoro::Task<> WebdavPasswordStore::settled()
{
    QPointer<WebdavPasswordStore> self(this);
    while (self && m_writing) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(5);
        co_await tick;
    }
}
