/*
 * Asks the local service over HTTP for the codes it holds for a phone number or e-mail address and
 * returns the wanted one as text. latest() posts the question and blocks until the reply is in;
 * the two helpers pick one field of its result through textAt(). An unreachable service, an
 * unreadable body or a missing code ends as a null value or an empty string.
 */
#include "tests/support/account_service_codes.h"

#include "tests/support/local_service_launcher.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

nlohmann::ordered_json AccountServiceCodes::latest(const LocalServiceLauncher& service,
                                                   const QString& phoneNumber, const QString& email,
                                                   const QString& emailPurpose)
{
    nlohmann::ordered_json body;
    body["phoneNumber"] = phoneNumber.toStdString();
    body["email"] = email.toStdString();
    body["purpose"] = emailPurpose.toStdString();
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(service.baseUrl() + QStringLiteral("/control/account-codes")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Without a limit a silent service would hold the loop below for good; after 5 s the reply is
    // aborted, which also emits finished.
    request.setTransferTimeout(5000);
    QNetworkReply* reply = manager.post(request, QByteArray::fromStdString(body.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    try {
        // parse() throws on an empty or broken body and value() throws when the top level is not
        // an object; both land in the catch.
        return nlohmann::ordered_json::parse(bytes.toStdString()).value("result", nlohmann::ordered_json());
    } catch (const std::exception&) {
        return nlohmann::ordered_json();
    }
}

namespace {
QString textAt(const nlohmann::ordered_json& json, const char* key)
{
    // Covers the null that latest() gives on failure.
    if (!json.is_object())
        return QString();
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
} // namespace

QString AccountServiceCodes::latestSmsCode(const LocalServiceLauncher& service, const QString& phoneNumber)
{
    return textAt(latest(service, phoneNumber), "sms");
}

QString AccountServiceCodes::latestEmailCode(const LocalServiceLauncher& service, const QString& email,
                                             const QString& purpose)
{
    return textAt(latest(service, QString(), email, purpose), "email");
}
