#include "app/service/online_config_keys.h"

#include "velmora_build_settings.h"

QString OnlineConfigKeys::builtInDefault(const QString& key)
{
    if (key == ApiHost2)
        return QString::fromUtf8(BuildSettings::kDefaultApiHost2);
    if (key == ApiHost11)
        return QString::fromUtf8(BuildSettings::kDefaultApiHost11);
    if (key == SecondaryApiHost2)
        return QString::fromUtf8(BuildSettings::kDefaultSecondaryApiHost2);
    if (key == SecondaryApiHost11)
        return QString::fromUtf8(BuildSettings::kDefaultSecondaryApiHost11);
    if (key == FinalApiHost)
        return QString::fromUtf8(BuildSettings::kDefaultFinalApiHost);
    if (key == DefaultDownloadHost || key == DefaultDownloadHosts)
        return QString::fromUtf8(BuildSettings::kDefaultDownloadHost);
    if (key == Deadline)
        return kDefaultDeadline;
    if (key == Speed)
        return kDefaultSpeed;
    if (key == ZanDay)
        return kDefaultZanDay;
    if (key == ShortenUrl)
        return QString::fromUtf8(BuildSettings::kShortenUrl);
    if (key == HelpUrl)
        return QString::fromUtf8(BuildSettings::kHelpUrl);
    if (key == PayUrl)
        return QString::fromUtf8(BuildSettings::kPayUrl);
    if (key == Qq)
        return QString::fromUtf8(BuildSettings::kContactQq);
    if (key == Email)
        return QString::fromUtf8(BuildSettings::kContactEmail);
    return QString();
}

bool OnlineConfigKeys::isHostKey(const QString& key)
{
    return key == ApiHost2 || key == ApiHost11 || key == SecondaryApiHost2 || key == SecondaryApiHost11 ||
           key == FinalApiHost || key == DefaultDownloadHost || key == CatalogueHost;
}

QStringList OnlineConfigKeys::builtInFallbackHosts()
{
    return QString::fromUtf8(BuildSettings::kConfigFallbackHosts).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}
