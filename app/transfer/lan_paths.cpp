/*
 * Turns bytes from a peer into text and local paths, and decides which peers and host texts are
 * accepted. The decoders yield a path string, which resolveLanPath splits into checked segments,
 * joins to the root and then tests on disk through staysUnderRoot with links followed. Nothing is
 * kept between calls; an empty optional means the input was refused, and callers must test it
 * before use.
 */
#include "app/transfer/lan_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace LanPaths {
namespace {
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of state kept for a next
    // call. The decode runs when its result is assigned to a QString, so hasError has to be read
    // after that line.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

std::optional<QString> percentDecodeStrict(const QByteArray& encoded)
{
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded.at(i);
        if (c != '%') {
            bytes.append(c);
            continue;
        }
        // Both digits must be present: "%4" has i = 0 and size 2, so it is refused. A whole "%41"
        // gives 4 * 16 + 1 = 65, the letter "A".
        if (i + 2 >= encoded.size())
            return std::nullopt;
        const int high = hexValue(encoded.at(i + 1));
        const int low = hexValue(encoded.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // UTF-8 is checked on the whole byte string, because one character may span several escapes,
    // as in "%C3%A9".
    return strictUtf8(bytes);
}

std::optional<QString> decodeLanPath(const QByteArray& header)
{
    const QByteArray trimmed = header.trimmed();
    // Base64 without padding is refused here: "YQ==" decodes to "a", but "YQ" has two characters
    // and fails.
    if (trimmed.isEmpty() || trimmed.size() % 4 != 0)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return strictUtf8(*decoded);
}

QByteArray encodeLanPath(const QString& path)
{
    return path.toUtf8().toBase64();
}

QByteArray encodeLanUrlPath(const QString& path)
{
    return QUrl::toPercentEncoding(path, "/");
}

bool isAcceptedName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.endsWith(QLatin1Char(':')) &&
           !name.contains(QChar(0)) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

std::optional<QStringList> lanPathSegments(const QString& path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList segments;
    const QStringList pieces = path.split(separators);
    // "/a/b/" splits into "", "a", "b", "" and yields a and b; "/" yields an empty list, which
    // resolveLanPath maps to the root itself.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        // A leading "/" gives one empty piece; empty pieces elsewhere ("a//b") are refused too.
        if (piece.isEmpty() && (i == 0 || i == pieces.size() - 1))
            continue;
        if (!isAcceptedName(piece))
            return std::nullopt;
        segments.append(piece);
    }
    return segments;
}

bool staysUnderRoot(const QString& path, const QString& root)
{
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    if (realRoot.isEmpty())
        return false;
    // The deepest part of the path that exists decides: nothing below it can be a link yet.
    QString probe = cleanAbsolute(path);
    // A dangling link does not exist for exists(), so isSymLink stops the climb there instead of
    // stepping over it to its parent. With only /data/a on disk, /data/a/b/c.txt climbs to
    // /data/a.
    while (!QFileInfo::exists(probe) && !QFileInfo(probe).isSymLink()) {
        const QString parent = QFileInfo(probe).path();
        if (parent == probe)
            return false;
        probe = parent;
    }
    const QString real = QFileInfo(probe).canonicalFilePath();
    if (real.isEmpty())
        return false; // a dangling link
    // The added slash keeps /data2 from counting as inside /data.
    return real == realRoot || real.startsWith(realRoot + QLatin1Char('/'));
}

std::optional<QString> resolveLanPath(const QString& root, const QString& relativePath)
{
    if (relativePath.isEmpty())
        return std::nullopt;
    const auto segments = lanPathSegments(relativePath);
    if (!segments)
        return std::nullopt;
    QString local = QDir::cleanPath(root);
    for (const QString& segment : *segments)
        local += QLatin1Char('/') + segment;
    if (!staysUnderRoot(local, root))
        return std::nullopt;
    return local;
}

bool isPrivatePeer(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (!isV4)
        return address.isLoopback();
    auto in = [v4](quint32 net, int bits) { return (v4 >> (32 - bits)) == (net >> (32 - bits)); };
    return in(0x7F000000, 8) || in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) ||
           in(0xA9FE0000, 16) || in(0x64400000, 10);
}

bool isIpv4HostHeader(const QByteArray& host)
{
    static const QRegularExpression pattern(
        QStringLiteral("^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){3}"
                       "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])(:[0-9]{1,5})?$"));
    return pattern.match(QString::fromLatin1(host.trimmed())).hasMatch();
}

bool isLanAddressText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:[0-9]{1,3}\\.){3}[0-9]{1,3}$"));
    return pattern.match(text).hasMatch();
}

QByteArray quotedFileName(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    bytes.replace("\"", "%22").replace("\r", "%0D").replace("\n", "%0A");
    return bytes;
}

} // namespace LanPaths
