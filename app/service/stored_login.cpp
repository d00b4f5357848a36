#include "app/service/stored_login.h"

#include "app/core/preference_keys.h"
#include "app/core/preferences.h"

StoredLogin::StoredLogin(QObject* parent) : QObject(parent) {}

QString StoredLogin::loginName() const
{
    return PrefKeys::LoginName.get();
}

void StoredLogin::store(const QString& loginName, const QString& password)
{
    PrefKeys::LoginName.set(loginName);
    PrefKeys::AuthorizedType.set(QString());
    PrefKeys::AuthorizedId.set(QString());
    m_password.store(password);
}

void StoredLogin::clear()
{
    PrefKeys::LoginName.set(QString());
    PrefKeys::AuthorizedType.set(QString());
    PrefKeys::AuthorizedId.set(QString());
    // Never a "Password" key in the file, not even an empty one.
    Preferences::instance().remove(kPasswordKey);
    m_password.store(QString());
}
