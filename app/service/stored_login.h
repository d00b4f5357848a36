#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class CredentialStore;

// The login kept between runs: "LoginName", "AuthorizedType" and "AuthorizedId" in the
// preferences, the password only in the platform's credential store. Without a store that
// answers, the password is kept in memory for this run alone.
class StoredLogin : public QObject
{
    Q_OBJECT
public:
    static inline const QString kPasswordKey = QStringLiteral("Password");

    explicit StoredLogin(QObject* parent = nullptr);

    QString loginName() const;
    // The password this run knows: the one stored or loaded last; "" when none.
    QString password() const { return m_password; }
    // Reads the credential store once per run; later calls answer what this run knows.
    QCoro::Task<QString> loadPassword();

    // Writes the preferences now; the credential store follows in the background, in order.
    void store(const QString& loginName, const QString& password);
    void clear();
    // Waits until the credential store holds what was asked last (tests, and the quit path).
    QCoro::Task<> settled();
    bool usesMemoryOnly() const { return m_memoryOnly; }

private:
    CredentialStore* credentialStore() const;
    void setWanted(const QString& password);
    QCoro::Task<> writeQueued();
    void noteNoStore(const QString& why);

    QString m_password;
    bool m_known = false;
    // What the credential store should hold ("" deletes) and what it was last told.
    QString m_wanted;
    std::optional<QString> m_written;
    bool m_writing = false;
    bool m_memoryOnly = false;
    bool m_noStoreLogged = false;
};
