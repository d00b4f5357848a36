#pragma once

#include "app/service/model/service_enums.h"
#include "app/service/request_result.h"
#include "app/service/rest_client.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// How the payload of a successful envelope becomes the data of a result. A payload of
// another shape than the call expects is a failure: it must never read as success.
namespace EnvelopeData {
using Json = nlohmann::ordered_json;

// Texts come as they are; null gives ""; numbers and other values give their JSON text.
std::optional<QString> toText(const Json& result, QString* error);
// An integer, or 0 for null.
std::optional<qint64> toInteger(const Json& result, QString* error);

template <class T> std::optional<T> convert(const Json& result, QString* error);
template <> inline std::optional<QString> convert<QString>(const Json& result, QString* error)
{
    return toText(result, error);
}
template <> inline std::optional<qint64> convert<qint64>(const Json& result, QString* error)
{
    return toInteger(result, error);
}
template <> inline std::optional<Json> convert<Json>(const Json& result, QString*)
{
    return result;
}
} // namespace EnvelopeData

// The generic call: msg not empty is a failure carrying msg, whatever the code; else the
// payload read as T.
template <class T>
QCoro::Task<RequestResult<T>> requestService(RestClient& client, HttpMethod method, QString path,
                                             RequestParams query = RequestParams::object(),
                                             RequestParams headers = RequestParams::object(),
                                             RequestBody body = RequestBody())
{
    // No co_await inside a conditional expression: GCC 12 destroys its temporaries twice.
    ResponseEnvelope envelope;
    if (method == HttpMethod::get)
        envelope = co_await client.restGet(path, std::move(query), std::move(headers));
    else
        envelope = co_await client.restPost(std::move(body), path, std::move(query), std::move(headers));
    if (!envelope.msg.isEmpty())
        co_return RequestResult<T>::failure(envelope.msg);
    QString error;
    auto data = EnvelopeData::convert<T>(envelope.result, &error);
    if (!data)
        co_return RequestResult<T>::failure(error);
    co_return RequestResult<T>::ok(std::move(*data));
}

// A record reader: the record, or nullopt with the reason in the error text.
template <class T>
using RecordReader = std::function<std::optional<T>(const nlohmann::ordered_json&, QString*)>;

// Reads a successful envelope's payload as one record or as a list of records in order. The
// first element that the reader rejects fails the whole call with the reader's error.
template <class T>
RequestResult<T> readRecord(const ResponseEnvelope& envelope, const RecordReader<T>& reader)
{
    if (!envelope.msg.isEmpty())
        return RequestResult<T>::failure(envelope.msg);
    QString error;
    auto record = reader(envelope.result, &error);
    if (!record)
        return RequestResult<T>::failure(error);
    return RequestResult<T>::ok(std::move(*record));
}

template <class T>
RequestResult<QList<T>> readRecordList(const ResponseEnvelope& envelope, const RecordReader<T>& reader)
{
    using Result = RequestResult<QList<T>>;
    if (!envelope.msg.isEmpty())
        return Result::failure(envelope.msg);
    QList<T> records;
    if (envelope.result.is_null())
        return Result::ok(records);
    if (!envelope.result.is_array())
        return Result::failure(QStringLiteral("the reply holds no list"));
    for (const auto& item : envelope.result) {
        QString error;
        auto record = reader(item, &error);
        if (!record)
            return Result::failure(error);
        records.append(std::move(*record));
    }
    return Result::ok(records);
}
