#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

// How the LAN transfer turns what a peer sends into local paths, and which peers and requests
// it talks to. Every path from the wire passes through here before it touches the disk.
namespace LanPaths {

// Percent-decoding that refuses a stray "%", a bad hex digit and bytes that are not UTF-8.
std::optional<QString> percentDecodeStrict(const QByteArray& encoded);
// The "path" header: padded standard Base64 of UTF-8 text.
std::optional<QString> decodeLanPath(const QByteArray& header);
QByteArray encodeLanPath(const QString& path);
// A relative path percent-encoded for a GET, the "/" separators kept.
QByteArray encodeLanUrlPath(const QString& path);

// The segments of a relative path split at "/" and "\"; nullopt when one of them is "", a NUL,
// ".", "..", a name starting with "." or a drive ("C:").
std::optional<QStringList> lanPathSegments(const QString& path);
bool isAcceptedName(const QString& name);

// The local path of a relative path under root, or nullopt when its segments are refused or
// the path, with symbolic links followed, leaves root. "/" is root itself.
std::optional<QString> resolveLanPath(const QString& root, const QString& relativePath);
// Whether path, with links followed as far as it exists, lies in root or is root.
bool staysUnderRoot(const QString& path, const QString& root);

// Sources on the local network: loopback, 10/8, 172.16/12, 192.168/16, 169.254/16, 100.64/10.
bool isPrivatePeer(const QHostAddress& address);
// A "Host" header of an IPv4 literal with an optional port; a browser page names a host.
bool isIpv4HostHeader(const QByteArray& host);
// The client's address field: four groups of one to three digits.
bool isLanAddressText(const QString& text);
// A file name inside a quoted multipart header: '"', CR and LF are percent-escaped.
QByteArray quotedFileName(const QString& name);

} // namespace LanPaths
