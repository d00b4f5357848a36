#pragma once

#include <QString>
#include <QStringList>

// The keys of the online configuration that the app reads, with their built-in defaults.
// Host and address defaults come from the build settings.
namespace OnlineConfigKeys {
inline const QString ApiHost2 = QStringLiteral("ApiHost2");
inline const QString ApiHost11 = QStringLiteral("ApiHost11");
inline const QString SecondaryApiHost2 = QStringLiteral("SecondaryApiHost2");
inline const QString SecondaryApiHost11 = QStringLiteral("SecondaryApiHost11");
inline const QString FinalApiHost = QStringLiteral("FinalApiHost");
inline const QString Deadline = QStringLiteral("Deadline");
inline const QString DefaultDownloadHost = QStringLiteral("DefaultDownloadHost");
inline const QString DefaultDownloadHosts = QStringLiteral("DefaultDownloadHosts");
inline const QString Speed = QStringLiteral("Speed");
inline const QString CatalogueHost = QStringLiteral("CatalogueHost");
inline const QString ZanDay = QStringLiteral("ZanDay");
inline const QString ShortenUrl = QStringLiteral("ShortenUrl");
inline const QString HelpUrl = QStringLiteral("HelpUrl");
inline const QString PayUrl = QStringLiteral("PayUrl");
inline const QString Qq = QStringLiteral("qq");
inline const QString Email = QStringLiteral("email");
inline const QString UpdateInfo = QStringLiteral("UpdateInfo");
inline const QString Message = QStringLiteral("Message");
inline const QString ButtonInfo = QStringLiteral("ButtonInfo");

inline const QString kDefaultDeadline = QStringLiteral("2024-08-01 00:00:00");
inline const QString kDefaultSpeed = QStringLiteral("200");
inline const QString kDefaultZanDay = QStringLiteral("9999");

// The built-in default of a key ("" for keys that have none; "CatalogueHost" is answered by
// the chosen API host, which is not a constant).
QString builtInDefault(const QString& key);
// Keys whose values are host URLs: a value that is not an absolute http(s) URL is not taken.
bool isHostKey(const QString& key);
// The fallback hosts of the configuration fetch, in their fixed order.
QStringList builtInFallbackHosts();
} // namespace OnlineConfigKeys
