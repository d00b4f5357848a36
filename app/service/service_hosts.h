#pragma once

#include <QUrl>

// The service's own hosts: the API hosts of both groups, the line-test host, the catalogue,
// download, upload and fallback hosts, and every host of the current host list. Only these
// receive the signed request headers.
namespace ServiceHosts {
bool isServiceUrl(const QUrl& url);
bool sameOrigin(const QUrl& a, const QUrl& b);
} // namespace ServiceHosts
