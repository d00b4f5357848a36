#include "app/service/lyric_api.h"

#include "app/service/endpoint_params.h"
#include "app/service/request_service.h"

namespace {
constexpr qint64 kSongWordsVersion = 42;

QCoro::Task<RequestResult<QString>> getText(QString path, RequestParams query, RequestParams headers)
{
    RestClient client;
    co_return co_await requestService<QString>(client, HttpMethod::get, path, std::move(query),
                                               std::move(headers));
}
} // namespace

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
