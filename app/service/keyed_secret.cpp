/*
 * Holds one secret in memory and brings the platform's credential store into line with it. load
 * fills the value once, and store changes it at once and leaves the writing to writeQueued, which
 * runs as a single loop at a time. m_wanted and m_written are the two ends of that loop: it goes
 * on until they agree or a write fails. Each coroutine watches itself through a QPointer, since
 * the object may be destroyed during a wait.
 */
#include "app/service/keyed_secret.h"

#include "app/core/logger.h"
#include "app/core/preferences.h"
#include "app/platform/credential_store.h"
#include "app/platform/plugin_registrar.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTimer>

KeyedSecret::KeyedSecret(QString key, QString what, QObject* parent)
    : QObject(parent), m_key(std::move(key)), m_what(std::move(what))
{
}

void KeyedSecret::noteNoStore(const QString& why)
{
    m_memoryOnly = true;
    if (m_noStoreLogged)
        return;
    m_noStoreLogged = true;
    logError(QStringLiteral("credentialStore"),
             why + QStringLiteral("; ") + m_what + QStringLiteral(" is kept in memory for this run only"));
}

// Members go back as copies: the task's return_value moves from a non-const lvalue.
QCoro::Task<QString> KeyedSecret::load()
{
    if (m_known)
        co_return QString(m_value);
    QPointer<KeyedSecret> self(this);
    // A file from an older version may hold the secret in the clear: it moves to the
    // credential store once, and the key leaves the file whatever it held.
    const PrefValue legacy = Preferences::instance().value(m_key);
    if (!legacy.is_null())
        Preferences::instance().remove(m_key);
    if (legacy.is_string() && !legacy.get<std::string>().empty()) {
        // store sets m_value and m_known before it returns, so the value can be answered without
        // waiting for the write.
        store(QString::fromStdString(legacy.get<std::string>()));
        co_return QString(m_value);
    }
    CredentialStore* credentials = platformService<CredentialStore>();
    if (!credentials) {
        noteNoStore(QStringLiteral("no credential store"));
        m_known = true;
        co_return QString(m_value);
    }
    const CredentialReply reply = co_await credentials->readSecret(m_key);
    if (!self)
        co_return QString();
    // A secret stored during the read knows better than the credential store.
    if (m_known)
        co_return QString(m_value);
    m_value = reply.isOk() ? reply.secret : QString();
    m_known = true;
    // m_written stays unset when the store is unavailable, so the next store call tries a write
    // whatever its value.
    if (reply.status == CredentialReply::Status::unavailable)
        noteNoStore(reply.error);
    else
        m_written = m_value;
    co_return QString(m_value);
}

void KeyedSecret::store(const QString& secret)
{
    m_value = secret;
    m_known = true;
    m_wanted = secret;
    if (!m_writing)
        writeQueued();
}

QCoro::Task<> KeyedSecret::writeQueued()
{
    QPointer<KeyedSecret> self(this);
    m_writing = true;
    // An unset m_written differs from any wanted value, so even "" is sent once as a delete. If
    // "b" and "c" are stored while "a" is being written, the loop writes "a" and then "c".
    while (!m_written || *m_written != m_wanted) {
        CredentialStore* credentials = platformService<CredentialStore>();
        if (!credentials) {
            noteNoStore(QStringLiteral("no credential store"));
            break;
        }
        // Copied because store may change m_wanted during the wait; m_written must record what was
        // really sent.
        const QString target = m_wanted;
        CredentialReply reply;
        if (target.isEmpty())
            reply = co_await credentials->deleteSecret(m_key);
        else
            reply = co_await credentials->writeSecret(m_key, target);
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

QCoro::Task<> KeyedSecret::settled()
{
    QPointer<KeyedSecret> self(this);
    // Polls every 5 ms and watches only m_writing, so it also returns when the loop has given up
    // on a failed write.
    while (self && m_writing) {
        QTimer tick;
        tick.setSingleShot(true);
        tick.start(5);
        co_await tick;
    }
}
