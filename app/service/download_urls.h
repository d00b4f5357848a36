#pragma once

#include <QString>

// The signed download addresses: the seconds since 2010-01-01 local time and a 4-character
// code taken from the token of that stamp and the id, which the service checks.
namespace DownloadUrls {
// Kind 2 asks the download host, any other kind the API host of the chosen line.
QString songDownloadUrl(qint64 songId, int hostKind);
QString scoreImageUrl(qint64 scoreId, bool useDownloadHost);
// The code for a stamp and an id, as the service computes it too.
QString downloadCode(qint64 timestamp, qint64 id);
} // namespace DownloadUrls
