#include "app/service/favorite_api.h"

#include "app/service/endpoint_params.h"
#include "app/service/request_service.h"

QCoro::Task<RequestResult<QList<FavoriteImage>>> fetchFavoriteImages(QString loginName, qint64 ts)
{
    RestClient client;
    const auto reply =
        co_await client.restGet(QStringLiteral("/favorite/images"), EndpointParams().add("ts", ts),
                                EndpointParams().add("loginName", loginName));
    co_return readRecordList<FavoriteImage>(reply, FavoriteImage::fromJson);
}

QCoro::Task<RequestResult<QString>> saveFavoriteImage(FavoriteImage favorite)
{
    RestClient client;
    co_return co_await requestService<QString>(client, HttpMethod::post, QStringLiteral("/favorite/image"),
                                               RequestParams::object(), RequestParams::object(),
                                               RequestBody::json(favorite.toJson()));
}

QCoro::Task<RequestResult<QString>> deleteFavoriteImage(FavoriteImage favorite)
{
    RestClient client;
    co_return co_await requestService<QString>(
        client, HttpMethod::post, QStringLiteral("/favorite/image/delete"), RequestParams::object(),
        RequestParams::object(), RequestBody::json(favorite.toJson()));
}

QCoro::Task<RequestResult<QList<FavoriteCollection>>> fetchFavoriteCollections(QString loginName)
{
    RestClient client;
    const auto reply =
        co_await client.restGet(QStringLiteral("/favorite/collections"), RequestParams::object(),
                                EndpointParams().add("loginName", loginName));
    co_return readRecordList<FavoriteCollection>(reply, FavoriteCollection::fromJson);
}

QCoro::Task<RequestResult<FavoriteCollection>> saveFavoriteCollection(FavoriteCollection collection)
{
    RestClient client;
    const auto reply = co_await client.restPost(RequestBody::json(collection.toJson()),
                                                QStringLiteral("/favorite/collection"));
    co_return readRecord<FavoriteCollection>(reply, FavoriteCollection::fromJson);
}

QCoro::Task<RequestResult<QString>> deleteFavoriteCollection(QString loginName, qint64 id)
{
    RestClient client;
    co_return co_await requestService<QString>(
        client, HttpMethod::post, QStringLiteral("/favorite/collection/delete"), RequestParams::object(),
        EndpointParams().add("loginName", loginName).add("id", id));
}

QCoro::Task<RequestResult<QList<RecommendedFavorite>>> fetchRecommendedCollections()
{
    RestClient client;
    const auto reply = co_await client.restGet(QStringLiteral("/favorite/recommended"));
    co_return readRecordList<RecommendedFavorite>(reply, RecommendedFavorite::fromJson);
}

QCoro::Task<RequestResult<QList<HottestFavorite>>> fetchHottestFavorites()
{
    RestClient client;
    const auto reply = co_await client.restGet(QStringLiteral("/favorite/hottest"));
    co_return readRecordList<HottestFavorite>(reply, HottestFavorite::fromJson);
}
