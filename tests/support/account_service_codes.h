#pragma once

#include <QString>
#include <nlohmann/json.hpp>

class LocalServiceLauncher;

// Reads what the local service would have sent by SMS or e-mail, as a test's stand-in for the
// user's phone and mailbox.
namespace AccountServiceCodes {
// {"sms": code or null, "deviceId": the deviceId of that request, "email": code or null}
nlohmann::ordered_json latest(const LocalServiceLauncher& service, const QString& phoneNumber,
                              const QString& email = QString(),
                              const QString& emailPurpose = QStringLiteral("binding"));
QString latestSmsCode(const LocalServiceLauncher& service, const QString& phoneNumber);
QString latestEmailCode(const LocalServiceLauncher& service, const QString& email, const QString& purpose);
} // namespace AccountServiceCodes
