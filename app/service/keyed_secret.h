#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class CredentialStore;

// One secret kept under its key in the platform's credential store and never in the
// preferences file. Without a store that answers, it lives in memory for this run only.
class KeyedSecret : public QObject
{
    Q_OBJECT
public:
    // `what` names the secret in the log, e.g. "the password".
    KeyedSecret(QString key, QString what, QObject* parent = nullptr);

    const QString& key() const { return m_key; }
    // What this run knows: the one stored or loaded last; "" when none.
    QString value() const { return m_value; }
    // Reads the credential store once per run, moving a plain value out of the preferences first.
    QCoro::Task<QString> load();
    // Takes effect now ("" deletes); the credential store follows in the background, in order.
    void store(const QString& secret);
    // Waits until the credential store holds what was asked last (tests, and the quit path).
    QCoro::Task<> settled();
    bool usesMemoryOnly() const { return m_memoryOnly; }

private:
    QCoro::Task<> writeQueued();
    void noteNoStore(const QString& why);

    const QString m_key;
    const QString m_what;
    QString m_value;
    bool m_known = false;
    // What the credential store should hold ("" deletes) and what it was last told.
    QString m_wanted;
    std::optional<QString> m_written;
    bool m_writing = false;
    bool m_memoryOnly = false;
    bool m_noStoreLogged = false;
};
