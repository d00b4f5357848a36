/*
 * Fetches book, image and download records and turns each reply into typed results. Every call
 * builds its own RestClient inside the coroutine, awaits the reply and passes it to readRecordList
 * or readRecord with the reader for one record. The catalogue calls go to catalogueHost(); the
 * others use a client made without a base URL.
 */
#include "app/service/catalogue_api.h"

#include "app/service/api_host_choice.h"
#include "app/service/endpoint_params.h"
#include "app/service/model/host_entry.h"
#include "app/service/online_config.h"
#include "app/service/online_config_keys.h"
#include "app/service/request_service.h"

namespace {
// fromJson reports failure with a null pointer, while the record readers take an optional. The
// null has to become nullopt, because an optional holding a null pointer would still count as a
// value. readSong follows the same rule.
std::optional<SongBookPtr> readBook(const nlohmann::ordered_json& json, QString* error)
{
    auto book = SongBook::fromJson(json, error);
    return book ? std::optional<SongBookPtr>(book) : std::nullopt;
}

std::optional<SongPtr> readSong(const nlohmann::ordered_json& json, QString* error)
{
    auto song = Song::fromJson(json, error);
    return song ? std::optional<SongPtr>(song) : std::nullopt;
}
} // namespace

QString catalogueHost()
{
    // selectApiHost() is the fallback twice: as the default for the configured value, and again
    // below when the value found is not an absolute HTTP URL.
    const QString host = getOnlineConfig(OnlineConfigKeys::CatalogueHost, selectApiHost());
    return HostEntry::isAbsoluteHttpUrl(host) ? host : selectApiHost();
}

QCoro::Task<RequestResult<QList<SongBookPtr>>> fetchCatalogueBooks(qint64 ts)
{
    RestClient client(catalogueHost());
    const auto reply =
        co_await client.restGet(QStringLiteral("/catalogue/book"), EndpointParams().add("ts", ts));
    co_return readRecordList<SongBookPtr>(reply, readBook);
}

QCoro::Task<RequestResult<QList<SongPtr>>> fetchCatalogueImages(QString loginName, qint64 ts)
{
    RestClient client(catalogueHost());
    const auto reply =
        co_await client.restGet(QStringLiteral("/catalogue/image"), EndpointParams().add("ts", ts),
                                EndpointParams().add("loginName", loginName));
    co_return readRecordList<SongPtr>(reply, readSong);
}

// RequestParams::object() fills restGet's second position so that loginName lands in the third,
// where fetchCatalogueImages also passes it.
QCoro::Task<RequestResult<QList<SongBookPtr>>> fetchUploadBooks(QString loginName)
{
    RestClient client;
    const auto reply = co_await client.restGet(QStringLiteral("/image/uploadBooks"), RequestParams::object(),
                                               EndpointParams().add("loginName", loginName));
    co_return readRecordList<SongBookPtr>(reply, readBook);
}

QCoro::Task<RequestResult<QList<FollowedBook>>> fetchFollowedBooks(QString loginName, qint64 ts)
{
    RestClient client;
    // Here ts travels in the third argument beside loginName, whereas the catalogue calls pass it
    // in the second.
    const auto reply = co_await client.restGet(QStringLiteral("/favorite/books"), RequestParams::object(),
                                               EndpointParams().add("loginName", loginName).add("ts", ts));
    co_return readRecordList<FollowedBook>(reply, FollowedBook::fromJson);
}

// The book is taken by value, so the coroutine has its own copy to serialise. The result is read
// from the reply, not copied from the argument, so a caller sees what the service answered.
QCoro::Task<RequestResult<FollowedBook>> uploadBookOrder(FollowedBook book)
{
    RestClient client;
    const auto reply =
        co_await client.restPost(RequestBody::json(book.toJson()), QStringLiteral("/favorite/books"));
    co_return readRecord<FollowedBook>(reply, FollowedBook::fromJson);
}

QCoro::Task<RequestResult<QList<DownloadBook>>> fetchDownloadList()
{
    RestClient client;
    const auto reply = co_await client.restGet(QStringLiteral("/download/list"));
    co_return readRecordList<DownloadBook>(reply, DownloadBook::fromJson);
}
