#include "app/service/account_api.h"

#include "app/service/endpoint_params.h"
#include "app/service/request_service.h"

namespace {
QCoro::Task<RequestResult<QString>> getText(QString path, RequestParams query, RequestParams headers)
{
    RestClient client;
    co_return co_await requestService<QString>(client, HttpMethod::get, path, std::move(query),
                                               std::move(headers));
}

QCoro::Task<RequestResult<QString>> postText(QString path, RequestParams headers)
{
    RestClient client;
    co_return co_await requestService<QString>(client, HttpMethod::post, path, RequestParams::object(),
                                               std::move(headers));
}
} // namespace

QCoro::Task<RequestResult<UserAccount>> accountRequest(HttpMethod method, QString path, RequestParams headers,
                                                       std::optional<UserAccount> body)
{
    RestClient client;
    ResponseEnvelope reply;
    if (method == HttpMethod::get) {
        reply = co_await client.restGet(path, RequestParams::object(), std::move(headers));
    } else {
        const RequestBody payload = body ? RequestBody::json(body->toJson()) : RequestBody();
        reply = co_await client.restPost(payload, path, RequestParams::object(), std::move(headers));
    }
    auto result = readRecord<UserAccount>(reply, UserAccount::fromJson);
    // A success whose result is no account says nothing the user could act on.
    if (!result.success() && reply.msg.isEmpty())
        co_return RequestResult<UserAccount>::failure(QStringLiteral("服务器返回的账号数据有误"));
    co_return result;
}

QCoro::Task<RequestResult<UserAccount>> loginAccount(QString loginName, QString password, QString phoneNumber)
{
    co_return co_await accountRequest(HttpMethod::get, QStringLiteral("/account/login"),
                                      EndpointParams()
                                          .add("loginName", loginName)
                                          .add("phoneNumber", phoneNumber)
                                          .add("password", password),
                                      std::nullopt);
}

QCoro::Task<RequestResult<UserAccount>> saveAccount(UserAccount account)
{
    co_return co_await accountRequest(HttpMethod::post, QStringLiteral("/account"), RequestParams::object(),
                                      std::move(account));
}

QCoro::Task<RequestResult<QString>> sendSmsRequest(QString phoneNumber, QString deviceId)
{
    co_return co_await getText(QStringLiteral("/sms/request"), RequestParams::object(),
                               EndpointParams().add("phoneNumber", phoneNumber).add("deviceId", deviceId));
}

QCoro::Task<RequestResult<QString>> sendSmsCommit(QString phoneNumber, QString code)
{
    co_return co_await getText(QStringLiteral("/sms/commit"), RequestParams::object(),
                               EndpointParams().add("phoneNumber", phoneNumber).add("code", code));
}

QCoro::Task<RequestResult<QString>> sendPhoneBinding(QString loginName, QString phoneNumber)
{
    co_return co_await postText(QStringLiteral("/account/phone/binding"),
                                EndpointParams().add("loginName", loginName).add("phoneNumber", phoneNumber));
}

QCoro::Task<RequestResult<QString>> sendPhoneUnbinding(QString loginName, QString phoneNumber)
{
    co_return co_await postText(QStringLiteral("/account/phone/unbinding"),
                                EndpointParams().add("loginName", loginName).add("phoneNumber", phoneNumber));
}

QCoro::Task<RequestResult<QString>> sendPasswordResetByPhone(QString phoneNumber)
{
    co_return co_await postText(QStringLiteral("/account/resetPassword"),
                                EndpointParams().add("phoneNumber", phoneNumber));
}

QCoro::Task<RequestResult<QString>> sendEmailBindingRequest(QString loginName, QString email)
{
    co_return co_await getText(QStringLiteral("/email/requestBinding"), RequestParams::object(),
                               EndpointParams().add("loginName", loginName).add("email", email));
}

QCoro::Task<RequestResult<QString>> sendEmailBinding(QString loginName, QString email, QString code)
{
    co_return co_await getText(
        QStringLiteral("/email/binding"),
        EndpointParams().add("loginName", loginName).add("email", email).add("code", code),
        RequestParams::object());
}

QCoro::Task<RequestResult<QString>> sendEmailResetRequest(QString email)
{
    co_return co_await getText(QStringLiteral("/email/requestReset"), RequestParams::object(),
                               EndpointParams().add("email", email));
}

QCoro::Task<RequestResult<QString>> sendEmailReset(QString email, QString code)
{
    co_return co_await getText(QStringLiteral("/email/reset"),
                               EndpointParams().add("email", email).add("code", code),
                               RequestParams::object());
}

QCoro::Task<RequestResult<QString>> sendPasswordChange(QString loginName, QString password,
                                                       QString newPassword)
{
    co_return co_await postText(QStringLiteral("/account/modifyPassword"),
                                EndpointParams()
                                    .add("loginName", loginName)
                                    .add("password", password)
                                    .add("newPassword", newPassword));
}

QCoro::Task<RequestResult<QString>> sendAccountDeletion(QString loginName, qint64 id)
{
    co_return co_await postText(QStringLiteral("/account/delete"),
                                EndpointParams().add("loginName", loginName).add("id", id));
}
