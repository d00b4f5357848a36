#include "app/transfer/webdav_validation.h"

#include "app/service/account_validation.h"

QString WebdavValidation::requireServiceAddress(const QString& text)
{
    if (AccountValidation::isBlank(text))
        return QStringLiteral("请输入服务地址");
    if (!text.startsWith(QLatin1String("https://")) && !text.startsWith(QLatin1String("http://")))
        return QStringLiteral("格式错误");
    return QString();
}

QString WebdavValidation::requireUserName(const QString& text)
{
    return AccountValidation::loginIdentity(text);
}

QString WebdavValidation::requirePassword(const QString& text)
{
    return AccountValidation::password(text);
}
