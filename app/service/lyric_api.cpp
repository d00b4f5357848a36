/*
 * Fetches and submits timed lyrics and song words, and asks about auditors and their task lists.
 * Plain text answers pass through requestService, with getText as the shared GET form. Structured
 * answers are fetched raw and then read by readRecord or readRecordList with a reader for the
 * type. Ids go into the query and login names into the headers.
 */
#include "app/service/lyric_api.h"

#include "app/service/endpoint_params.h"
#include "app/service/request_service.h"
#include "app/songs/model/lrc_task_item.h"
#include "app/songs/model/lyric_info.h"
#include "app/songs/model/lyrics_task.h"

namespace {
constexpr qint64 kSongWordsVersion = 42;

// Takes everything by value, since the coroutine still needs its arguments after the first
// suspension; query and headers are then moved on into the request.
QCoro::Task<RequestResult<QString>> getText(QString path, RequestParams query, RequestParams headers)
{
    RestClient client;
    co_return co_await requestService<QString>(client, HttpMethod::get, path, std::move(query),
                                               std::move(headers));
}
} // namespace

// The text is sent as one JSON string, so line breaks in the lyrics travel as \n escapes inside
// quotes.
QCoro::Task<RequestResult<QString>> submitLrc(QString loginName, qint64 id, QString lrcText)
{
    RestClient client;
    co_return co_await requestService<QString>(
        client, HttpMethod::post, QStringLiteral("/lrc"), EndpointParams().add("id", id),
        EndpointParams().add("loginName", loginName), RequestBody::json(lrcText.toStdString()));
}

QCoro::Task<RequestResult<QString>> checkLrc(QString loginName, qint64 id)
{
    co_return co_await getText(QStringLiteral("/lrc/check"), EndpointParams().add("id", id),
                               EndpointParams().add("loginName", loginName));
}

// Sends no login name: the headers are an empty object, as in fetchDownloadText.
QCoro::Task<RequestResult<QString>> fetchLrcText(qint64 id)
{
    co_return co_await getText(QStringLiteral("/download/lrc"), EndpointParams().add("id", id),
                               RequestParams::object());
}

QCoro::Task<RequestResult<QString>> fetchDownloadText(qint64 id)
{
    co_return co_await getText(QStringLiteral("/download/text"), EndpointParams().add("id", id),
                               RequestParams::object());
}

QCoro::Task<RequestResult<QString>> submitSongWords(QString loginName, qint64 id, QString words)
{
    RestClient client;
    co_return co_await requestService<QString>(
        client, HttpMethod::post, QStringLiteral("/SongWords"), EndpointParams().add("id", id),
        EndpointParams().add("loginName", loginName).add("version", kSongWordsVersion),
        RequestBody::json(words.toStdString()));
}

QCoro::Task<RequestResult<QString>> checkSongWords(QString loginName, qint64 id)
{
    co_return co_await getText(QStringLiteral("/SongWords/Check"), EndpointParams().add("id", id),
                               EndpointParams().add("loginName", loginName));
}

namespace {
// The shared body of isLrcAuditor and isWordsAuditor, which differ only in the path. A failed
// result is not the same as false, so callers need to check success before they read the answer.
QCoro::Task<RequestResult<bool>> askAuditor(QString path, QString loginName)
{
    RestClient client;
    const auto reply =
        co_await client.restGet(path, RequestParams::object(), EndpointParams().add("loginName", loginName));
    co_return readRecord<bool>(reply,
                               [](const nlohmann::ordered_json& json, QString* error) -> std::optional<bool> {
                                   // Only a JSON true or false is accepted; 1 or "true" gives
                                   // nullopt and the error text.
                                   if (json.is_boolean())
                                       return json.get<bool>();
                                   // The reader may be called without a place for the error, so
                                   // the pointer is tested before it is written.
                                   if (error)
                                       *error = QStringLiteral("the reply holds no truth value");
                                   return std::nullopt;
                               });
}
} // namespace

QCoro::Task<RequestResult<std::optional<LyricInfo>>> fetchLyricInfo(qint64 musicId)
{
    RestClient client;
    const auto reply = co_await client.restGet(QStringLiteral("/lrc"), EndpointParams().add("id", musicId),
                                               RequestParams::object());
    using Result = RequestResult<std::optional<LyricInfo>>;
    // A message in the reply means that the request failed, and the result is then not read at
    // all.
    if (!reply.msg.isEmpty())
        co_return Result::failure(reply.msg);
    // Reading errors are dropped here by passing nullptr. A reply that cannot be read is therefore
    // a success holding nullopt, and callers must check both the result and the optional inside
    // it.
    co_return Result::ok(LyricInfo::fromJson(reply.result, nullptr));
}

QCoro::Task<RequestResult<bool>> isLrcAuditor(QString loginName)
{
    co_return co_await askAuditor(QStringLiteral("/lrc/isAuditor"), std::move(loginName));
}

QCoro::Task<RequestResult<bool>> isWordsAuditor(QString loginName)
{
    co_return co_await askAuditor(QStringLiteral("/SongWords/IsAuditor"), std::move(loginName));
}

// The path selects which of the book's lists is fetched; the records have the same form for each,
// so one reader serves them.
QCoro::Task<RequestResult<QList<LrcTaskItem>>> fetchLrcTaskList(QString path, qint64 bookId)
{
    RestClient client;
    const auto reply =
        co_await client.restGet(path, EndpointParams().add("bookId", bookId), RequestParams::object());
    co_return readRecordList<LrcTaskItem>(reply, LrcTaskItem::fromJson);
}

// Unlike fetchLyricInfo, this hands the reply to readRecord, so the result type has no inner
// optional to check.
QCoro::Task<RequestResult<LyricsTask>> fetchSongWords(qint64 scoreId)
{
    RestClient client;
    const auto reply = co_await client.restGet(QStringLiteral("/SongWords"),
                                               EndpointParams().add("id", scoreId), RequestParams::object());
    co_return readRecord<LyricsTask>(reply, LyricsTask::fromJson);
}

QCoro::Task<RequestResult<QList<qint64>>> fetchWordsTaskIds(QString path, qint64 bookId)
{
    RestClient client;
    const auto reply =
        co_await client.restGet(path, EndpointParams().add("bookId", bookId), RequestParams::object());
    co_return readRecordList<qint64>(
        reply, [](const nlohmann::ordered_json& json, QString* error) -> std::optional<qint64> {
            // The number must be written as an integer: 12 passes, while 12.0 is parsed as
            // floating point and refused, as is "12".
            if (json.is_number_integer())
                return json.get<qint64>();
            if (error)
                *error = QStringLiteral("a score id is not an integer");
            return std::nullopt;
        });
}
