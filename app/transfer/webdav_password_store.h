#pragma once

#include "app/service/keyed_secret.h"

// The backup account's password, kept under "WebdavPassword" in the platform's credential
// store and never in the preferences file. Without a store that answers, it lives in memory
// for this run only.
class WebdavPasswordStore : public KeyedSecret
{
public:
    static inline const QString kKey = QStringLiteral("WebdavPassword");

    explicit WebdavPasswordStore(QObject* parent = nullptr)
        : KeyedSecret(kKey, QStringLiteral("the WebDAV password"), parent)
    {
    }

    QString password() const { return value(); }
};
