// A server's PROPFIND reply read into the members of a folder. The first byte picks the service
// address and the folder; the rest is the body.
#include "app/transfer/webdav_multistatus.h"
#include "tests/fuzz/fuzz_support.h"

#include <QDir>
#include <iterator>

namespace {
// The first input byte picks a row of kListed and the rest is parsed as the reply for that service
// and folder. Each item read must have a plain name and a path directly inside the folder. The
// items are then turned back into a reply by listingOf and parsed again, which must give the same
// members in the same order.
struct Listed
{
    const char* service;
    const char* folder;
};
constexpr Listed kListed[] = {
    {"http://127.0.0.1:8080/", "Velmora"},
    {"http://127.0.0.1:8080/dav/", "/Velmora/书/"},
    {"https://dav.example/remote.php/webdav/", "Velmora/a b/c%d"},
    {"http://[::1]:81/", "/"},
};

// Empty parts are skipped, so slashes at either end make no difference: "/Velmora/书/" gives two
// segments and "/" gives none.
QStringList segmentsOf(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The listing a well-behaved server would send for these members.
QByteArray listingOf(const QList<WebdavItem>& items, const QUrl& service, const QString& folder)
{
    QByteArray prefix = service.path(QUrl::FullyEncoded).toUtf8();
    if (!prefix.endsWith('/'))
        prefix += '/';
    // Segments are encoded one by one so that the slashes between them stay separators. The third
    // row gives "/remote.php/webdav/Velmora/a%20b/c%25d/".
    for (const QString& segment : segmentsOf(folder))
        prefix += QUrl::toPercentEncoding(segment) + '/';
    QByteArray body = "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">";
    const auto response = [&](const QByteArray& href, bool dir) {
        body += "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:resourcetype>" +
                (dir ? QByteArray("<d:collection/>") : QByteArray()) +
                "</d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    };
    // The folder itself comes first, as a server lists it; if the reader took it for a member, the
    // size comparison of the round trip would fail.
    response(prefix, true);
    for (const WebdavItem& item : items) {
        // Percent-encoding also covers "&" and "<", so the name needs no XML escaping inside the
        // href.
        const QByteArray href = prefix + QUrl::toPercentEncoding(item.name);
        response(href + (item.isDir ? "/" : ""), item.isDir);
    }
    return body + "</d:multistatus>";
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const Listed& listed = kListed[data[0] % std::size(kListed)];
    const QUrl service(QString::fromUtf8(listed.service));
    const QString folder = QString::fromUtf8(listed.folder);
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const WebdavMultiStatus read = readWebdavMultiStatus(body, service, folder);
    // A failed read goes on with no items, and the listing of an empty folder built from them must
    // still parse without error.
    if (!read.error.isEmpty())
        FUZZ_CHECK(read.items.isEmpty());
    const QString folderPath = webdavFolderPath(segmentsOf(folder).join(QLatin1Char('/')));
    for (const WebdavItem& item : read.items) {
        FUZZ_CHECK(!item.name.isEmpty());
        FUZZ_CHECK(!item.name.contains(QLatin1Char('/')) && !item.name.contains(QLatin1Char('\\')));
        FUZZ_CHECK(item.name != QLatin1String(".") && item.name != QLatin1String(".."));
        for (const QChar c : item.name)
            FUZZ_CHECK(c.unicode() >= 0x20);
        FUZZ_CHECK(item.path == folderPath + item.name + (item.isDir ? QStringLiteral("/") : QString()));
        // Whatever the name, the path resolves to a member of the listed folder.
        const QString resolved = QDir::cleanPath(item.path);
        const QString base = QDir::cleanPath(folderPath);
        // The added slash keeps a sibling such as "/Velmora2" from passing as a member of
        // "/Velmora"; a root base already ends in one.
        FUZZ_CHECK(resolved.startsWith(base == QLatin1String("/") ? base : base + QLatin1Char('/')));
        FUZZ_CHECK(!resolved.mid(base.size()).mid(1).contains(QLatin1Char('/')));
        FUZZ_CHECK(resolved.size() > base.size() + (base == QLatin1String("/") ? 0 : 1));
    }
    // The members, sent back as a server would list them, read as themselves.
    const WebdavMultiStatus again =
        readWebdavMultiStatus(listingOf(read.items, service, folder), service, folder);
    FUZZ_CHECK(again.error.isEmpty());
    FUZZ_CHECK(again.items.size() == read.items.size());
    for (qsizetype i = 0; i < again.items.size(); ++i) {
        FUZZ_CHECK(again.items.at(i).name == read.items.at(i).name);
        FUZZ_CHECK(again.items.at(i).isDir == read.items.at(i).isDir);
        FUZZ_CHECK(again.items.at(i).path == read.items.at(i).path);
    }
    return 0;
}
