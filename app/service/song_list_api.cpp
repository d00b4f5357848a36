#include "app/service/song_list_api.h"

#include "app/service/api_host_choice.h"
#include "app/service/endpoint_params.h"
#include "app/service/music_api.h"
#include "app/service/request_service.h"

namespace {
QCoro::Task<RequestResult<QList<SongList>>> getSongLists(QString path, RequestParams query,
                                                         RequestParams headers)
{
    RestClient client;
    const auto reply = co_await client.restGet(path, std::move(query), std::move(headers));
    co_return readRecordList<SongList>(reply, SongList::fromJson);
}

QCoro::Task<RequestResult<QString>> postText(QString path, RequestParams headers)
{
    RestClient client;
    co_return co_await requestService<QString>(client, HttpMethod::post, path, RequestParams::object(),
                                               std::move(headers));
}
} // namespace

QCoro::Task<RequestResult<QList<SongList>>> fetchPersonalSongLists(QString loginName)
{
    co_return co_await getSongLists(QStringLiteral("/music/PersonalSongList"), RequestParams::object(),
                                    EndpointParams().add("loginName", loginName));
}

QCoro::Task<RequestResult<QList<SongList>>> fetchFavoriteSongLists(QString loginName)
{
    co_return co_await getSongLists(QStringLiteral("/music/FavoriteSongList"), RequestParams::object(),
                                    EndpointParams().add("loginName", loginName));
}

QCoro::Task<RequestResult<QList<SongList>>> fetchSharedSongLists(QString loginName, qint64 pos, bool shared)
{
    co_return co_await getSongLists(QStringLiteral("/music/SongList"),
                                    EndpointParams().add("pos", pos).add("shared", shared),
                                    EndpointParams().add("loginName", loginName));
}

QCoro::Task<RequestResult<QList<SongList>>> searchSongLists(QString loginName, QString key)
{
    RestClient client;
    const auto reply = co_await client.restPost(
        RequestBody(), QStringLiteral("/music/List/Search"), EndpointParams().add("key", key),
        EndpointParams().add("type", qint64(0)).add("loginName", loginName));
    co_return readRecordList<SongList>(reply, SongList::fromJson);
}

QCoro::Task<RequestResult<SongList>> fetchSongListDetail(QString loginName, qint64 songListId)
{
    RestClient client;
    const auto reply =
        co_await client.restGet(QStringLiteral("/music/list/detail/") + QString::number(songListId),
                                RequestParams::object(), EndpointParams().add("loginName", loginName));
    co_return readRecord<SongList>(reply, SongList::fromJson);
}

QCoro::Task<RequestResult<SongList>> requestSongListRecord(nlohmann::ordered_json body, QString path)
{
    RestClient client;
    const auto reply = co_await client.restPost(RequestBody::json(std::move(body)), path);
    co_return readRecord<SongList>(reply, SongList::fromJson);
}

QCoro::Task<RequestResult<SongList>> createSongList(SongList list)
{
    co_return co_await requestSongListRecord(list.toJson(), QStringLiteral("/music/list/add"));
}

QCoro::Task<RequestResult<SongList>> updateSongList(SongList list)
{
    co_return co_await requestSongListRecord(list.toJson(), QStringLiteral("/music/list/update"));
}

QCoro::Task<RequestResult<QString>> deleteSongList(QString loginName, qint64 songListId)
{
    co_return co_await postText(QStringLiteral("/music/list/delete/") + QString::number(songListId),
                                EndpointParams().add("loginName", loginName));
}

QCoro::Task<RequestResult<QList<Music>>> addSongsToList(QString loginName, qint64 songListId,
                                                        QList<qint64> musicIds)
{
    co_return co_await fetchMusicList(
        HttpMethod::post, QStringLiteral("/music/list/addMusic"), RequestParams::object(),
        EndpointParams().add("loginName", loginName).add("listId", songListId).add("musicIds", musicIds));
}

QCoro::Task<RequestResult<QList<Music>>> removeSongsFromList(QString loginName, qint64 songListId,
                                                             QList<qint64> musicIds)
{
    co_return co_await fetchMusicList(
        HttpMethod::post, QStringLiteral("/music/list/deleteMusic"), RequestParams::object(),
        EndpointParams().add("loginName", loginName).add("listId", songListId).add("musicIds", musicIds));
}

QCoro::Task<RequestResult<QString>> followSongList(QString loginName, qint64 songListId)
{
    co_return co_await postText(QStringLiteral("/music/list/favorite/add/") + QString::number(songListId),
                                EndpointParams().add("loginName", loginName));
}

QCoro::Task<RequestResult<QString>> unfollowSongList(QString loginName, qint64 songListId)
{
    co_return co_await postText(QStringLiteral("/music/list/favorite/delete/") + QString::number(songListId),
                                EndpointParams().add("loginName", loginName));
}

QString songListCoverUrl(const SongList& list)
{
    if (list.imageId < 1)
        return QString();
    return selectApiHost() + QStringLiteral("/Music/FrontCover/") + QString::number(list.imageId);
}
