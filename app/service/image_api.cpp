/*
 * Sends the requests for uploaded images and their categories, each as a coroutine with a
 * RestClient of its own. Calls that answer with text go through requestService, while the two list
 * calls take the raw reply and turn it into records with readRecordList. The login name travels as
 * a header in all of them. Parameters are taken by value because the coroutine may outlive the
 * caller's arguments while it waits.
 */
#include "app/service/image_api.h"

#include "app/service/endpoint_params.h"
#include "app/service/request_service.h"

// The book id goes into the query here, whereas fetchMyImages and searchImagesOnline send it as a
// header.
QCoro::Task<RequestResult<QString>> fetchImageCategories(QString loginName, qint64 bookId)
{
    RestClient client;
    co_return co_await requestService<QString>(client, HttpMethod::get, QStringLiteral("/image/categories"),
                                               EndpointParams().add("bookId", bookId),
                                               EndpointParams().add("loginName", loginName));
}

QCoro::Task<RequestResult<QString>> saveImageCategories(QString loginName, qint64 id, QString content)
{
    nlohmann::ordered_json body;
    body["id"] = id;
    body["content"] = content.toStdString();
    RestClient client;
    co_return co_await requestService<QString>(
        client, HttpMethod::post, QStringLiteral("/image/categories"), RequestParams::object(),
        EndpointParams().add("loginName", loginName), RequestBody::json(body));
}

QCoro::Task<RequestResult<QList<SongPtr>>> fetchMyImages(QString loginName, qint64 bookId)
{
    RestClient client;
    const auto reply =
        co_await client.restGet(QStringLiteral("/image/my"), RequestParams::object(),
                                EndpointParams().add("loginName", loginName).add("bookId", bookId));
    co_return readRecordList<SongPtr>(reply, [](const nlohmann::ordered_json& json, QString* error) {
        auto song = Song::fromJson(json, error);
        // An empty result becomes nullopt, so the reader is told that the record failed instead of
        // getting an entry that holds no song.
        return song ? std::optional<SongPtr>(song) : std::nullopt;
    });
}

QCoro::Task<RequestResult<QString>> deleteUploadedImage(QString loginName, qint64 id)
{
    RestClient client;
    co_return co_await requestService<QString>(client, HttpMethod::post, QStringLiteral("/image/delete"),
                                               RequestParams::object(),
                                               EndpointParams().add("loginName", loginName).add("id", id));
}

// The song is a copy, so later edits by the caller do not reach the request.
QCoro::Task<RequestResult<QString>> modifyUploadedImage(QString loginName, Song score)
{
    RestClient client;
    co_return co_await requestService<QString>(
        client, HttpMethod::post, QStringLiteral("/image/modify"), RequestParams::object(),
        EndpointParams().add("loginName", loginName), RequestBody::json(score.toJson()));
}

QCoro::Task<RequestResult<QList<ScoreSearchHit>>> searchImagesOnline(QString loginName, qint64 bookId,
                                                                     qint64 musicType, QString searchText)
{
    RestClient client;
    // Passing a string to the JSON body quotes and escapes it: the text ab goes out as "ab", with
    // its quotes.
    const auto reply = co_await client.restPost(
        RequestBody::json(searchText.toStdString()), QStringLiteral("/image/search"), RequestParams::object(),
        EndpointParams().add("loginName", loginName).add("bookId", bookId).add("musicType", musicType));
    co_return readRecordList<ScoreSearchHit>(reply, ScoreSearchHit::fromJson);
}
