#include "app/service/music_api.h"

#include "app/service/endpoint_params.h"
#include "app/service/request_service.h"

QCoro::Task<RequestResult<QList<Music>>> fetchMusicList(HttpMethod method, QString path, RequestParams query,
                                                        RequestParams headers)
{
    RestClient client;
    ResponseEnvelope reply;
    if (method == HttpMethod::get)
        reply = co_await client.restGet(path, std::move(query), std::move(headers));
    else
        reply = co_await client.restPost(RequestBody(), path, std::move(query), std::move(headers));
    co_return readRecordList<Music>(reply, Music::fromJson);
}

QCoro::Task<RequestResult<Music>> fetchMusicInfo(qint64 musicId, QString loginName)
{
    RestClient client;
    const auto reply =
        co_await client.restGet(QStringLiteral("/music/info"), RequestParams::object(),
                                EndpointParams().add("musicId", musicId).add("loginName", loginName));
    co_return readRecord<Music>(reply, Music::fromJson);
}

QCoro::Task<RequestResult<QList<Music>>> fetchMusicOfScore(qint64 imageId)
{
    co_return co_await fetchMusicList(HttpMethod::get, QStringLiteral("/music"), RequestParams::object(),
                                      EndpointParams().add("imageId", imageId));
}

QCoro::Task<RequestResult<QList<Music>>> fetchPersonalSongs(QString loginName)
{
    co_return co_await fetchMusicList(HttpMethod::get, QStringLiteral("/music/Personal"),
                                      RequestParams::object(), EndpointParams().add("loginName", loginName));
}

QCoro::Task<RequestResult<QList<Music>>> fetchMySongs(QString loginName)
{
    co_return co_await fetchMusicList(HttpMethod::get, QStringLiteral("/music/my"), RequestParams::object(),
                                      EndpointParams().add("loginName", loginName));
}

QCoro::Task<RequestResult<QList<Music>>> fetchHottestSongs()
{
    co_return co_await fetchMusicList(HttpMethod::get, QStringLiteral("/music/hottest"));
}

QCoro::Task<RequestResult<QList<Music>>> fetchRecommendedSongs()
{
    co_return co_await fetchMusicList(HttpMethod::get, QStringLiteral("/music/recommended"));
}

QCoro::Task<RequestResult<QList<Music>>> fetchRecentSongs()
{
    co_return co_await fetchMusicList(HttpMethod::get, QStringLiteral("/music/recent"));
}

QCoro::Task<RequestResult<QList<Music>>> fetchSongListSongs(qint64 songListId)
{
    co_return co_await fetchMusicList(HttpMethod::get, QStringLiteral("/music/list"),
                                      EndpointParams().add("id", songListId));
}

QCoro::Task<RequestResult<QString>> likeSong(QString loginName, qint64 musicId)
{
    RestClient client;
    co_return co_await requestService<QString>(client, HttpMethod::get, QStringLiteral("/music/zan"),
                                               EndpointParams().add("id", musicId),
                                               EndpointParams().add("loginName", loginName));
}

QCoro::Task<RequestResult<QString>> setSongSinger(QString loginName, qint64 musicId, QString singer)
{
    nlohmann::ordered_json body;
    body["musicId"] = musicId;
    body["singer"] = singer.toStdString();
    RestClient client;
    co_return co_await requestService<QString>(
        client, HttpMethod::post, QStringLiteral("/music/singer"), RequestParams::object(),
        EndpointParams().add("loginName", loginName), RequestBody::json(body));
}

QCoro::Task<RequestResult<QString>> deleteUploadedSong(QString loginName, qint64 musicId, qint64 imageId)
{
    RestClient client;
    co_return co_await requestService<QString>(
        client, HttpMethod::post, QStringLiteral("/music/delete"), RequestParams::object(),
        EndpointParams().add("loginName", loginName).add("id", musicId).add("imageId", imageId));
}

QCoro::Task<RequestResult<QString>> deleteSongListCover(QString loginName, qint64 songListId)
{
    RestClient client;
    co_return co_await requestService<QString>(
        client, HttpMethod::post, QStringLiteral("/music/FrontCover/delete/") + QString::number(songListId),
        RequestParams::object(), EndpointParams().add("loginName", loginName));
}

QCoro::Task<RequestResult<QString>> shortenSongLink(qint64 musicId, qint64 imageId)
{
    RestClient client;
    co_return co_await requestService<QString>(
        client, HttpMethod::post, QStringLiteral("/shorten/music"), RequestParams::object(),
        EndpointParams().add("musicId", musicId).add("imageId", imageId));
}
