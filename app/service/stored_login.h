#pragma once

#include "app/service/keyed_secret.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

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
    QString password() const { return m_password.value(); }
    // Reads the credential store once per run; later calls answer what this run knows.
    QCoro::Task<QString> loadPassword() { return m_password.load(); }

    // Writes the preferences now; the credential store follows in the background, in order.
    void store(const QString& loginName, const QString& password);
    void clear();
    // Waits until the credential store holds what was asked last (tests, and the quit path).
    QCoro::Task<> settled() { return m_password.settled(); }
    bool usesMemoryOnly() const { return m_password.usesMemoryOnly(); }

private:
    KeyedSecret m_password{kPasswordKey, QStringLiteral("the password")};
};
