#pragma once

#include "app/service/model/service_enums.h"
#include "app/service/model/user_account.h"
#include "app/service/request_result.h"
#include "app/service/rest_client.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The account endpoints. Identities, codes and passwords travel as request headers; only the
// two e-mail code checks carry theirs as query parameters. Nothing here logs a value it sends.

// GET sends the map as extra headers; POST sends the account as the body. The reply's result
// must be an account.
QCoro::Task<RequestResult<UserAccount>> accountRequest(HttpMethod method, QString path, RequestParams headers,
                                                       std::optional<UserAccount> body);
// GET "/account/login" with the headers loginName, phoneNumber and password.
QCoro::Task<RequestResult<UserAccount>> loginAccount(QString loginName, QString password,
                                                     QString phoneNumber);
// POST "/account": id 0 registers, the account's own id changes its profile.
QCoro::Task<RequestResult<UserAccount>> saveAccount(UserAccount account);

// GET "/sms/request" with the headers phoneNumber and deviceId (the date digits and the id).
QCoro::Task<RequestResult<QString>> sendSmsRequest(QString phoneNumber, QString deviceId);
// GET "/sms/commit" with the headers phoneNumber and code.
QCoro::Task<RequestResult<QString>> sendSmsCommit(QString phoneNumber, QString code);
// POST "/account/phone/binding" with the headers loginName and phoneNumber.
QCoro::Task<RequestResult<QString>> sendPhoneBinding(QString loginName, QString phoneNumber);
// POST "/account/phone/unbinding" with the headers loginName and phoneNumber.
QCoro::Task<RequestResult<QString>> sendPhoneUnbinding(QString loginName, QString phoneNumber);
// POST "/account/resetPassword" with the header phoneNumber; the service's text for the user.
QCoro::Task<RequestResult<QString>> sendPasswordResetByPhone(QString phoneNumber);
// GET "/email/requestBinding" with the headers loginName and email.
QCoro::Task<RequestResult<QString>> sendEmailBindingRequest(QString loginName, QString email);
// GET "/email/binding" with the query parameters loginName, email and code.
QCoro::Task<RequestResult<QString>> sendEmailBinding(QString loginName, QString email, QString code);
// GET "/email/requestReset" with the header email.
QCoro::Task<RequestResult<QString>> sendEmailResetRequest(QString email);
// GET "/email/reset" with the query parameters email and code; the service's text for the user.
QCoro::Task<RequestResult<QString>> sendEmailReset(QString email, QString code);
// POST "/account/modifyPassword" with the headers loginName, password and newPassword.
QCoro::Task<RequestResult<QString>> sendPasswordChange(QString loginName, QString password,
                                                       QString newPassword);
// POST "/account/delete" with the headers loginName and id.
QCoro::Task<RequestResult<QString>> sendAccountDeletion(QString loginName, qint64 id);
