#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class CredentialStore;

// The backup account's password, kept under "WebdavPassword" in the platform's credential
// store and never in the preferences file. Without a store that answers, it lives in memory
// for this run only.
class WebdavPasswordStore : public QObject
{
    Q_OBJECT
public:
    static inline const QString kKey = QStringLiteral("WebdavPassword");

    explicit WebdavPasswordStore(QObject* parent = nullptr);

    QString password() const { return m_password; }
    // Reads the store once per run (moving a plain value out of the preferences first).
    QCoro::Task<QString> load();
    // Takes effect now; the credential store follows in the background, in order.
    void store(const QString& password);
    // Waits until the credential store holds what was asked last.
    QCoro::Task<> settled();

private:
    CredentialStore* credentialStore() const;
    QCoro::Task<> writeQueued();
    void noteNoStore(const QString& why);

    QString m_password;
    bool m_known = false;
    QString m_wanted;
    std::optional<QString> m_written;
    bool m_writing = false;
    bool m_noStoreLogged = false;
};
