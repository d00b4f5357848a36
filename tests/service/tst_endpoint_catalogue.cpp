#include "app/core/preference_keys.h"
#include "app/service/api_host_choice.h"
#include "app/service/catalogue_api.h"
#include "app/service/config_cipher.h"
#include "app/service/favorite_api.h"
#include "app/service/host_list.h"
#include "app/service/image_api.h"
#include "app/service/lyric_api.h"
#include "app/service/music_api.h"
#include "app/service/online_config.h"
#include "app/service/song_list_api.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QUrlQuery>
#include <functional>
#include <vector>

namespace {
using Json = nlohmann::ordered_json;
using Pairs = QList<QPair<QByteArray, QByteArray>>;

// One wrapper: what must arrive on the wire, the result the server answers, and what the
// wrapper must make of it.
struct EndpointCase
{
    const char* name;
    QByteArray method;
    QString path;
    Pairs headers; // must be there with these values
    Pairs query;   // exactly these, in any order
    QByteArray body;
    QByteArray result; // JSON text of the envelope's result
    std::function<QString()> call;
    QString data;
};

template <class T> QString failed(const RequestResult<T>& result)
{
    return QStringLiteral("failed: ") + requestResultErrorText(result);
}

template <class T> QString textOf(const RequestResult<T>& result)
{
    return result.success() ? QString(result.data()) : failed(result);
}

template <class T, class F> QString listOf(const RequestResult<QList<T>>& result, F describe)
{
    if (!result.success())
        return failed(result);
    QStringList items;
    for (const auto& item : result.data())
        items << describe(item);
    return items.join(QLatin1Char(';'));
}

QString describeMusic(const Music& m)
{
    return QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
        .arg(m.musicId)
        .arg(m.imageId)
        .arg(m.name)
        .arg(m.type)
        .arg(m.zan)
        .arg(m.state)
        .arg(m.isZan ? 1 : 0);
}

QString describeList(const SongList& l)
{
    return QStringLiteral("%1/%2/%3/%4/%5")
        .arg(l.id)
        .arg(l.name, l.loginName)
        .arg(l.loveCount)
        .arg(l.isFavorite);
}

QString describeSong(const SongPtr& s)
{
    return QStringLiteral("%1/%2/%3%4/%5")
        .arg(s->id)
        .arg(s->name)
        .arg(s->no)
        .arg(s->multiTag)
        .arg(s->isAddendum);
}

const QByteArray kMusic =
    R"({"musicId":51003,"imageId":1003,"bookId":1,"name":"溪水如溪流","musicName":"溪水如溪流",)"
    R"("type":1,"singer":"","zan":"5","isZan":true})";
const QByteArray kSongList = R"({"id":7,"name":"晨祷","singer":"合唱团","imageId":0,"description":"",)"
                             R"("loveCount":3,"isFavorite":true,"loginName":"amy"})";
const QByteArray kSong =
    R"({"id":1013,"bookId":1,"name":"生命轻轻唱","no":12,"multiTag":"a","isAddendum":true,)"
    R"("gId":0,"bId":0,"timestamp":5,"isDeleted":false})";

Song sampleSong()
{
    Song song;
    song.id = 1013;
    song.bookId = 1;
    song.name = QStringLiteral("生命轻轻唱");
    song.no = 12;
    song.multiTag = QStringLiteral("a");
    song.isAddendum = true;
    song.timestamp = 5;
    return song;
}

SongList sampleList()
{
    SongList list;
    list.id = 7;
    list.name = QStringLiteral("晨祷");
    list.singer = QStringLiteral("合唱团");
    list.description = QStringLiteral("清晨");
    list.loginName = QStringLiteral("amy");
    list.tag = QStringLiteral("t");
    list.hitCount = 9;
    list.uploader = QStringLiteral("amy");
    return list;
}

FavoriteImage sampleFavorite()
{
    FavoriteImage favorite;
    favorite.imageId = 1001;
    favorite.imageCode = QString();
    favorite.collectionId = 0;
    favorite.localTimestamp = 1700;
    favorite.loginName = QStringLiteral("amy");
    return favorite;
}

template <class F> auto run(F&& call)
{
    return QCoro::waitFor(call());
}

std::vector<EndpointCase> endpointCases(const QString& base)
{
    const QString amy = QStringLiteral("amy");
    std::vector<EndpointCase> cases;
    cases.push_back({"fetchCatalogueBooks",
                     "GET",
                     "/catalogue/book",
                     {},
                     {{"ts", "330178747"}},
                     {},
                     R"([{"id":1,"name":"晨星诗歌","bookType":0,"categorys":"赞美"}])",
                     [] {
                         return listOf(run([] { return fetchCatalogueBooks(330178747); }),
                                       [](const SongBookPtr& b) {
                                           return QStringLiteral("%1/%2/%3/%4")
                                               .arg(b->id)
                                               .arg(b->name)
                                               .arg(b->orderIndex)
                                               .arg(b->categorys);
                                       });
                     },
                     "1/晨星诗歌/99/赞美"});
    cases.push_back(
        {"fetchCatalogueImages",
         "GET",
         "/catalogue/image",
         {{"loginName", "amy"}},
         {{"ts", "9"}},
         {},
         "[" + kSong + "]",
         [amy] { return listOf(run([amy] { return fetchCatalogueImages(amy, 9); }), describeSong); },
         "1013/生命轻轻唱/12a/1"});
    cases.push_back({"fetchUploadBooks",
                     "GET",
                     "/image/uploadBooks",
                     {{"loginName", "amy"}},
                     {},
                     {},
                     R"([{"id":4,"name":"个人上传","bookType":1}])",
                     [amy] {
                         return listOf(run([amy] { return fetchUploadBooks(amy); }),
                                       [](const SongBookPtr& b) { return b->name; });
                     },
                     "个人上传"});
    cases.push_back({"fetchFollowedBooks sends ts as a header",
                     "GET",
                     "/favorite/books",
                     {{"loginName", "amy"}, {"ts", "12"}},
                     {},
                     {},
                     R"([{"bookId":3,"isMarked":true,"customOrder":2,"timestamp":77}])",
                     [amy] {
                         return listOf(run([amy] { return fetchFollowedBooks(amy, 12); }),
                                       [](const FollowedBook& b) {
                                           return QStringLiteral("%1/%2/%3/%4/'%5'")
                                               .arg(b.bookId)
                                               .arg(b.isMarked)
                                               .arg(b.customOrder)
                                               .arg(b.timestamp)
                                               .arg(b.loginName);
                                       });
                     },
                     "3/1/2/77/''"});
    cases.push_back(
        {"uploadBookOrder",
         "POST",
         "/favorite/books",
         {},
         {},
         R"({"bookId":3,"isMarked":true,"customOrder":2,"timestamp":0,"loginName":"amy"})",
         R"({"bookId":3,"isMarked":true,"customOrder":2,"timestamp":88,"loginName":"amy"})",
         [] {
             const auto r = run([] { return uploadBookOrder(FollowedBook{3, true, 2, 0, "amy"}); });
             return r.success() ? QString::number(r.data().timestamp) : failed(r);
         },
         "88"});
    cases.push_back({"fetchDownloadList",
                     "GET",
                     "/download/list",
                     {},
                     {},
                     {},
                     R"([{"bookName":"晨星诗歌","bSize":"","gSize":"1.0M","pSize":"2.0M"}])",
                     [] {
                         return listOf(run([] { return fetchDownloadList(); }), [](const DownloadBook& b) {
                             return b.bookName + QLatin1Char('|') + b.bSize + QLatin1Char('|') + b.gSize +
                                    QLatin1Char('|') + b.pSize + QLatin1Char('|') + QString::number(b.scores);
                         });
                     },
                     "晨星诗歌||1.0M|2.0M|0"});

    cases.push_back({"fetchFavoriteImages sends ts as a query",
                     "GET",
                     "/favorite/images",
                     {{"loginName", "amy"}},
                     {{"ts", "12"}},
                     {},
                     R"([{"id":4,"imageId":0,"imageCode":"B|f12aT","collectionId":2,"isDeleted":true,)"
                     R"("localTimestamp":3,"uploadTimestamp":9,"loginName":null}])",
                     [amy] {
                         return listOf(run([amy] { return fetchFavoriteImages(amy, 12); }),
                                       [](const FavoriteImage& f) {
                                           return QStringLiteral("%1/%2/%3/%4/%5/%6")
                                               .arg(f.id)
                                               .arg(f.imageCode.value_or(QStringLiteral("-")))
                                               .arg(f.collectionId)
                                               .arg(f.isDeleted)
                                               .arg(f.uploadTimestamp)
                                               .arg(f.loginName ? *f.loginName : QStringLiteral("null"));
                                       });
                     },
                     "4/B|f12aT/2/1/9/null"});
    const QByteArray favoriteBody =
        R"({"id":0,"imageId":1001,"imageCode":"","collectionId":0,"isDeleted":false,)"
        R"("localTimestamp":1700,"uploadTimestamp":0,"loginName":"amy"})";
    cases.push_back({"saveFavoriteImage",
                     "POST",
                     "/favorite/image",
                     {},
                     {},
                     favoriteBody,
                     R"("ok")",
                     [] { return textOf(run([] { return saveFavoriteImage(sampleFavorite()); })); },
                     "ok"});
    cases.push_back({"deleteFavoriteImage",
                     "POST",
                     "/favorite/image/delete",
                     {},
                     {},
                     favoriteBody,
                     R"("ok")",
                     [] { return textOf(run([] { return deleteFavoriteImage(sampleFavorite()); })); },
                     "ok"});
    cases.push_back({"fetchFavoriteCollections",
                     "GET",
                     "/favorite/collections",
                     {{"loginName", "amy"}},
                     {},
                     {},
                     R"([{"id":5,"name":"晨祷","remark":"","loginName":"amy"}])",
                     [amy] {
                         return listOf(
                             run([amy] { return fetchFavoriteCollections(amy); }),
                             [](const FavoriteCollection& c) { return QString::number(c.id) + c.name; });
                     },
                     "5晨祷"});
    cases.push_back(
        {"saveFavoriteCollection",
         "POST",
         "/favorite/collection",
         {},
         {},
         R"({"id":0,"name":"晨祷","remark":"","loginName":"amy"})",
         R"({"id":6,"name":"晨祷","remark":"","loginName":"amy"})",
         [] {
             const auto r = run([] {
                 return saveFavoriteCollection(FavoriteCollection{0, "晨祷", "", QStringLiteral("amy")});
             });
             return r.success() ? QString::number(r.data().id) : failed(r);
         },
         "6"});
    cases.push_back({"deleteFavoriteCollection sends the id as a header",
                     "POST",
                     "/favorite/collection/delete",
                     {{"loginName", "amy"}, {"id", "6"}},
                     {},
                     {},
                     R"("ok")",
                     [amy] { return textOf(run([amy] { return deleteFavoriteCollection(amy, 6); })); },
                     "ok"});
    cases.push_back(
        {"fetchRecommendedCollections",
         "GET",
         "/favorite/recommended",
         {},
         {},
         {},
         R"([{"imageId":1001,"name":"歌声","no":1,"multiTag":"","isAddendum":false,"gId":0,"bId":0,)"
         R"("loginName":null,"bookName":"晨星诗歌","referredBy":"amy","referredTime":"2024-01-02"}])",
         [] {
             return listOf(run([] { return fetchRecommendedCollections(); }),
                           [](const RecommendedFavorite& f) {
                               return QStringLiteral("%1/%2/%3/%4")
                                   .arg(f.imageId)
                                   .arg(f.bookName, f.referredBy, f.referredTime);
                           });
         },
         "1001/晨星诗歌/amy/2024-01-02"});
    cases.push_back({"fetchHottestFavorites",
                     "GET",
                     "/favorite/hottest",
                     {},
                     {},
                     {},
                     R"([{"id":1002,"name":"春日","no":2,"multiTag":"","isAddendum":false,"gId":0,"bId":0,)"
                     R"("bookName":"晨星诗歌","markCount":8}])",
                     [] {
                         return listOf(run([] { return fetchHottestFavorites(); }),
                                       [](const HottestFavorite& f) {
                                           return QString::number(f.id) + f.name + f.bookName;
                                       });
                     },
                     "1002春日晨星诗歌"});

    const QByteArray musicList = "[" + kMusic + "]";
    const QString musicData = QStringLiteral("51003/1003/溪水如溪流/1/5/1/1");
    cases.push_back({"fetchPersonalSongs",
                     "GET",
                     "/music/Personal",
                     {{"loginName", "amy"}},
                     {},
                     {},
                     musicList,
                     [amy] { return listOf(run([amy] { return fetchPersonalSongs(amy); }), describeMusic); },
                     musicData});
    cases.push_back({"fetchMySongs",
                     "GET",
                     "/music/my",
                     {{"loginName", "amy"}},
                     {},
                     {},
                     musicList,
                     [amy] { return listOf(run([amy] { return fetchMySongs(amy); }), describeMusic); },
                     musicData});
    cases.push_back({"fetchHottestSongs",
                     "GET",
                     "/music/hottest",
                     {},
                     {},
                     {},
                     musicList,
                     [] { return listOf(run([] { return fetchHottestSongs(); }), describeMusic); },
                     musicData});
    cases.push_back({"fetchRecommendedSongs",
                     "GET",
                     "/music/recommended",
                     {},
                     {},
                     {},
                     musicList,
                     [] { return listOf(run([] { return fetchRecommendedSongs(); }), describeMusic); },
                     musicData});
    cases.push_back({"fetchRecentSongs",
                     "GET",
                     "/music/recent",
                     {},
                     {},
                     {},
                     musicList,
                     [] { return listOf(run([] { return fetchRecentSongs(); }), describeMusic); },
                     musicData});
    cases.push_back({"fetchSongListSongs",
                     "GET",
                     "/music/list",
                     {},
                     {{"id", "7"}},
                     {},
                     musicList,
                     [] { return listOf(run([] { return fetchSongListSongs(7); }), describeMusic); },
                     musicData});
    cases.push_back({"fetchMusicInfo",
                     "GET",
                     "/music/info",
                     {{"musicId", "51003"}, {"loginName", "amy"}},
                     {},
                     {},
                     kMusic,
                     [amy] {
                         const auto r = run([amy] { return fetchMusicInfo(51003, amy); });
                         return r.success() ? describeMusic(r.data()) : failed(r);
                     },
                     musicData});
    cases.push_back({"fetchMusicOfScore",
                     "GET",
                     "/music",
                     {{"imageId", "1003"}},
                     {},
                     {},
                     musicList,
                     [] { return listOf(run([] { return fetchMusicOfScore(1003); }), describeMusic); },
                     musicData});
    cases.push_back({"likeSong",
                     "GET",
                     "/music/zan",
                     {{"loginName", "amy"}},
                     {{"id", "51003"}},
                     {},
                     R"("6")",
                     [amy] { return textOf(run([amy] { return likeSong(amy, 51003); })); },
                     "6"});
    cases.push_back(
        {"setSongSinger sends musicId in the body",
         "POST",
         "/music/singer",
         {{"loginName", "amy"}},
         {},
         R"({"musicId":51003,"singer":"张 三+"})",
         R"("ok")",
         [amy] { return textOf(run([amy] { return setSongSinger(amy, 51003, QStringLiteral("张 三+")); })); },
         "ok"});
    cases.push_back({"deleteUploadedSong",
                     "POST",
                     "/music/delete",
                     {{"loginName", "amy"}, {"id", "51003"}, {"imageId", "0"}},
                     {},
                     {},
                     R"("ok")",
                     [amy] { return textOf(run([amy] { return deleteUploadedSong(amy, 51003); })); },
                     "ok"});
    cases.push_back({"deleteSongListCover",
                     "POST",
                     "/music/FrontCover/delete/7",
                     {{"loginName", "amy"}},
                     {},
                     {},
                     R"("ok")",
                     [amy] { return textOf(run([amy] { return deleteSongListCover(amy, 7); })); },
                     "ok"});
    cases.push_back({"shortenSongLink",
                     "POST",
                     "/shorten/music",
                     {{"musicId", "51003"}, {"imageId", "1003"}},
                     {},
                     {},
                     R"("abc12")",
                     [] { return textOf(run([] { return shortenSongLink(51003, 1003); })); },
                     "abc12"});

    const QByteArray lists = "[" + kSongList + "]";
    const QString listData = QStringLiteral("7/晨祷/amy/3/1");
    cases.push_back(
        {"fetchPersonalSongLists",
         "GET",
         "/music/PersonalSongList",
         {{"loginName", "amy"}},
         {},
         {},
         lists,
         [amy] { return listOf(run([amy] { return fetchPersonalSongLists(amy); }), describeList); },
         listData});
    cases.push_back(
        {"fetchFavoriteSongLists",
         "GET",
         "/music/FavoriteSongList",
         {{"loginName", "amy"}},
         {},
         {},
         lists,
         [amy] { return listOf(run([amy] { return fetchFavoriteSongLists(amy); }), describeList); },
         listData});
    cases.push_back(
        {"fetchSharedSongLists",
         "GET",
         "/music/SongList",
         {{"loginName", "amy"}},
         {{"pos", "20"}, {"shared", "true"}},
         {},
         lists,
         [amy] { return listOf(run([amy] { return fetchSharedSongLists(amy, 20, true); }), describeList); },
         listData});
    cases.push_back({"searchSongLists sends the word as a query and no body",
                     "POST",
                     "/music/List/Search",
                     {{"type", "0"}, {"loginName", "amy"}},
                     {{"key", "晨 祷+"}},
                     {},
                     lists,
                     [amy] {
                         return listOf(run([amy] { return searchSongLists(amy, QStringLiteral("晨 祷+")); }),
                                       describeList);
                     },
                     listData});
    cases.push_back({"fetchSongListDetail",
                     "GET",
                     "/music/list/detail/7",
                     {{"loginName", "amy"}},
                     {},
                     {},
                     kSongList,
                     [amy] {
                         const auto r = run([amy] { return fetchSongListDetail(amy, 7); });
                         return r.success() ? describeList(r.data()) : failed(r);
                     },
                     listData});
    const QByteArray listBody = R"({"id":7,"name":"晨祷","singer":"合唱团","imageId":0,"description":"清晨",)"
                                R"("isPrivate":false,"loginName":"amy","tag":"t"})";
    cases.push_back({"createSongList",
                     "POST",
                     "/music/list/add",
                     {},
                     {},
                     listBody,
                     kSongList,
                     [] {
                         const auto r = run([] { return createSongList(sampleList()); });
                         return r.success() ? describeList(r.data()) : failed(r);
                     },
                     listData});
    cases.push_back({"updateSongList",
                     "POST",
                     "/music/list/update",
                     {},
                     {},
                     listBody,
                     kSongList,
                     [] {
                         const auto r = run([] { return updateSongList(sampleList()); });
                         return r.success() ? describeList(r.data()) : failed(r);
                     },
                     listData});
    cases.push_back({"deleteSongList",
                     "POST",
                     "/music/list/delete/7",
                     {{"loginName", "amy"}},
                     {},
                     {},
                     R"("ok")",
                     [amy] { return textOf(run([amy] { return deleteSongList(amy, 7); })); },
                     "ok"});
    cases.push_back(
        {"addSongsToList",
         "POST",
         "/music/list/addMusic",
         {{"loginName", "amy"}, {"listId", "7"}, {"musicIds", "51003"}},
         {},
         {},
         musicList,
         [amy] { return listOf(run([amy] { return addSongsToList(amy, 7, {51003}); }), describeMusic); },
         musicData});
    cases.push_back(
        {"removeSongsFromList",
         "POST",
         "/music/list/deleteMusic",
         {{"loginName", "amy"}, {"listId", "7"}, {"musicIds", "51003"}},
         {},
         {},
         "[]",
         [amy] { return listOf(run([amy] { return removeSongsFromList(amy, 7, {51003}); }), describeMusic); },
         ""});
    cases.push_back({"followSongList",
                     "POST",
                     "/music/list/favorite/add/7",
                     {{"loginName", "amy"}},
                     {},
                     {},
                     R"("ok")",
                     [amy] { return textOf(run([amy] { return followSongList(amy, 7); })); },
                     "ok"});
    cases.push_back({"unfollowSongList",
                     "POST",
                     "/music/list/favorite/delete/7",
                     {{"loginName", "amy"}},
                     {},
                     {},
                     R"("ok")",
                     [amy] { return textOf(run([amy] { return unfollowSongList(amy, 7); })); },
                     "ok"});

    cases.push_back({"submitLrc sends the JSON text of the lyrics",
                     "POST",
                     "/lrc",
                     {{"loginName", "amy"}},
                     {{"id", "51003"}},
                     R"("[00:01.00]晨光\n\"主\"")",
                     R"("已提交")",
                     [amy] {
                         return textOf(run([amy] {
                             return submitLrc(amy, 51003, QStringLiteral("[00:01.00]晨光\n\"主\""));
                         }));
                     },
                     "已提交"});
    cases.push_back({"checkLrc",
                     "GET",
                     "/lrc/check",
                     {{"loginName", "amy"}},
                     {{"id", "51003"}},
                     {},
                     R"("ok")",
                     [amy] { return textOf(run([amy] { return checkLrc(amy, 51003); })); },
                     "ok"});
    cases.push_back({"fetchLrcText",
                     "GET",
                     "/download/lrc",
                     {},
                     {{"id", "51003"}},
                     {},
                     R"("[00:01.00]晨光")",
                     [] { return textOf(run([] { return fetchLrcText(51003); })); },
                     "[00:01.00]晨光"});
    cases.push_back({"fetchDownloadText",
                     "GET",
                     "/download/text",
                     {},
                     {{"id", "1001"}},
                     {},
                     "null",
                     [] { return textOf(run([] { return fetchDownloadText(1001); })); },
                     ""});
    cases.push_back({"submitSongWords sends version 42 as a header and id as a query",
                     "POST",
                     "/SongWords",
                     {{"loginName", "amy"}, {"version", "42"}},
                     {{"id", "1001"}},
                     R"("家中灯光")",
                     R"("ok")",
                     [amy] {
                         return textOf(
                             run([amy] { return submitSongWords(amy, 1001, QStringLiteral("家中灯光")); }));
                     },
                     "ok"});
    cases.push_back({"checkSongWords",
                     "GET",
                     "/SongWords/Check",
                     {{"loginName", "amy"}},
                     {{"id", "1001"}},
                     {},
                     R"("ok")",
                     [amy] { return textOf(run([amy] { return checkSongWords(amy, 1001); })); },
                     "ok"});

    cases.push_back({"fetchImageCategories",
                     "GET",
                     "/image/categories",
                     {{"loginName", "amy"}},
                     {{"bookId", "1"}},
                     {},
                     R"("赞美;感恩")",
                     [amy] { return textOf(run([amy] { return fetchImageCategories(amy, 1); })); },
                     "赞美;感恩"});
    cases.push_back({"saveImageCategories",
                     "POST",
                     "/image/categories",
                     {{"loginName", "amy"}},
                     {},
                     R"({"id":1,"content":"赞美;感恩"})",
                     R"("ok")",
                     [amy] {
                         return textOf(
                             run([amy] { return saveImageCategories(amy, 1, QStringLiteral("赞美;感恩")); }));
                     },
                     "ok"});
    cases.push_back({"fetchMyImages",
                     "GET",
                     "/image/my",
                     {{"loginName", "amy"}, {"bookId", "1"}},
                     {},
                     {},
                     "[" + kSong + "]",
                     [amy] { return listOf(run([amy] { return fetchMyImages(amy, 1); }), describeSong); },
                     "1013/生命轻轻唱/12a/1"});
    cases.push_back({"deleteUploadedImage sends the id as a header",
                     "POST",
                     "/image/delete",
                     {{"loginName", "amy"}, {"id", "1013"}},
                     {},
                     {},
                     R"("ok")",
                     [amy] { return textOf(run([amy] { return deleteUploadedImage(amy, 1013); })); },
                     "ok"});
    cases.push_back({"modifyUploadedImage",
                     "POST",
                     "/image/modify",
                     {{"loginName", "amy"}},
                     {},
                     QByteArray::fromStdString(sampleSong().toJson().dump()),
                     R"("ok")",
                     [amy] { return textOf(run([amy] { return modifyUploadedImage(amy, sampleSong()); })); },
                     "ok"});
    cases.push_back(
        {"searchImagesOnline sends the JSON text of the search text",
         "POST",
         "/image/search",
         {{"loginName", "amy"}, {"bookId", "0"}, {"musicType", "2"}},
         {},
         R"("恩典 平安")",
         R"([{"id":1001,"name":"歌声","bookName":"晨星诗歌","no":1,"multiTag":"","isAddendum":false,)"
         R"("gId":0,"bId":61001}])",
         [amy] {
             return listOf(run([amy] { return searchImagesOnline(amy, 0, 2, QStringLiteral("恩典 平安")); }),
                           [](const ScoreSearchHit& h) {
                               return QStringLiteral("%1/%2/%3").arg(h.id).arg(h.bookName).arg(h.bId);
                           });
         },
         "1001/晨星诗歌/61001"});

    cases.push_back({"requestOnlineConfig",
                     "GET",
                     "/config",
                     {},
                     {{"appId", "19"}, {"timestamp", "5"}},
                     {},
                     "[]",
                     [base] {
                         const auto e = run([base] { return requestOnlineConfig(base, 5); });
                         return QString::number(e.code) + e.msg;
                     },
                     "200"});
    cases.push_back({"requestHostList",
                     "GET",
                     "/hosts",
                     {{"ver", "3"}},
                     {},
                     {},
                     R"({"uploadHost":"http://127.0.0.1:9/up","groupNames":"甲;乙",)"
                     R"("downloadHosts":[{"url":"http://127.0.0.1:9","group":1,"type":2}]})",
                     [] {
                         const auto r = run([] { return HostList::requestHostList(3); });
                         return r.success()
                                    ? r.data().uploadHost + QLatin1Char('|') + r.data().groupNames +
                                          QLatin1Char('|') + QString::number(r.data().downloadHosts.size())
                                    : failed(r);
                     },
                     "http://127.0.0.1:9/up|甲;乙|1"});
    cases.push_back({"pingService",
                     "GET",
                     "/ping",
                     {},
                     {},
                     {},
                     "1",
                     [base] {
                         const auto r = run([base] { return pingService(base); });
                         return r.success() ? QString::number(r.data()) : failed(r);
                     },
                     "1"});
    return cases;
}
} // namespace

class EndpointCatalogueTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void wrapperPutsEachValueInItsPlace_data();
    void wrapperPutsEachValueInItsPlace();
    void rejectedItemFailsTheWholeList_data();
    void rejectedItemFailsTheWholeList();
    void catalogueFollowsItsOwnHost();

private:
    RecordingServer m_server;
    std::unique_ptr<TestEnvironment> m_env;
    std::optional<ServiceTestState> m_serviceState;
};

void EndpointCatalogueTest::initTestCase()
{
    QVERIFY(!m_server.start().isEmpty());
}

void EndpointCatalogueTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_serviceState.emplace();
    PrefKeys::TestApiHost.set(m_server.url());
    m_server.requests.clear();
}

void EndpointCatalogueTest::cleanup()
{
    m_env.reset();
}

void EndpointCatalogueTest::wrapperPutsEachValueInItsPlace_data()
{
    QTest::addColumn<int>("index");
    const auto cases = endpointCases(m_server.url());
    for (int i = 0; i < static_cast<int>(cases.size()); ++i)
        QTest::newRow(cases[static_cast<size_t>(i)].name) << i;
}

void EndpointCatalogueTest::wrapperPutsEachValueInItsPlace()
{
    QFETCH(int, index);
    const auto cases = endpointCases(m_server.url());
    const EndpointCase& c = cases[static_cast<size_t>(index)];
    m_server.setReply(c.method, c.path, "{\"code\":200,\"msg\":\"\",\"result\":" + c.result + "}");

    const QString data = c.call();
    QCOMPARE(m_server.requests.size(), 1);
    const auto& seen = m_server.requests.constFirst();
    QCOMPARE(seen.method, c.method);
    QCOMPARE(seen.path, c.path);
    for (const auto& [name, value] : c.headers)
        QCOMPARE(QString::fromUtf8(seen.header(name)), QString::fromUtf8(value));
    QVERIFY(seen.hasHeader("token"));
    QCOMPARE(seen.header("appid"), QByteArray("Velmora"));

    const QUrlQuery query(QString::fromLatin1(seen.rawQuery));
    QCOMPARE(query.queryItems().size(), c.query.size());
    for (const auto& [name, value] : c.query)
        QCOMPARE(query.queryItemValue(QString::fromUtf8(name), QUrl::FullyDecoded), QString::fromUtf8(value));

    QCOMPARE(QString::fromUtf8(seen.body), QString::fromUtf8(c.body));
    if (!c.body.isEmpty())
        QVERIFY(seen.header("content-type").startsWith("application/json"));
    QCOMPARE(data, c.data);
}

void EndpointCatalogueTest::rejectedItemFailsTheWholeList_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<bool>("success");
    QTest::newRow("complete item") << kMusic << true;
    QTest::newRow("no musicName") << QByteArray(
                                         R"({"musicId":1,"imageId":2,"bookId":3,"name":"n","singer":"",)"
                                         R"("zan":"0"})")
                                  << false;
    QTest::newRow("musicName null") << QByteArray(R"({"musicId":1,"imageId":2,"bookId":3,"name":"n",)"
                                                  R"("musicName":null,"singer":"","zan":"0"})")
                                    << false;
    QTest::newRow("type as text") << QByteArray(
                                         R"({"musicId":1,"imageId":2,"bookId":3,"name":"n","musicName":"n",)"
                                         R"("type":"1","singer":"","zan":"0"})")
                                  << false;
}

void EndpointCatalogueTest::rejectedItemFailsTheWholeList()
{
    QFETCH(QByteArray, item);
    QFETCH(bool, success);
    m_server.setReply("GET", QStringLiteral("/music/hottest"),
                      "{\"code\":200,\"msg\":\"\",\"result\":[" + kMusic + "," + item + "]}");
    const auto result = QCoro::waitFor(fetchHottestSongs());
    QCOMPARE(result.success(), success);
    if (success) {
        QCOMPARE(result.data().size(), 2);
        QCOMPARE(result.data().at(1).state, 1);
        QCOMPARE(result.data().at(1).size, qint64(0));
    } else {
        QVERIFY(!requestResultErrorText(result).isEmpty());
    }
}

void EndpointCatalogueTest::catalogueFollowsItsOwnHost()
{
    RecordingServer catalogue;
    const QString url = catalogue.start();
    setPref(QStringLiteral("OnlineConfig_CatalogueHost"), prefText(encryptConfigValue(url)));
    QCoro::waitFor(fetchCatalogueBooks(0));
    QCOMPARE(catalogue.requests.size(), 1);
    QCOMPARE(m_server.requests.size(), 0);
}

QTEST_GUILESS_MAIN(EndpointCatalogueTest)
#include "tst_endpoint_catalogue.moc"
