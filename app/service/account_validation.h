#pragma once

#include <QString>

// The checks of the account forms. Each answers the message shown under its field, or ""
// when the text passes. Texts are checked as typed; patterns hold for the whole text.
namespace AccountValidation {
bool isBlank(const QString& text);

QString loginIdentity(const QString& text);
QString password(const QString& text);
QString accountName(const QString& text);
QString passwordAgain(const QString& text, const QString& password);
QString personName(const QString& text);
QString qqNumber(const QString& text);
QString emailAddress(const QString& text);
QString phoneNumber(const QString& text);
QString smsCode(const QString& text);
// storedPassword "" means none is known here; the service then checks the old password.
QString oldPassword(const QString& text, const QString& storedPassword);
QString newPassword(const QString& text);
QString confirmNewPassword(const QString& text, const QString& newPassword);
// The looser check of the e-mail reset sheet.
bool isResetAddress(const QString& text);

inline constexpr int kMaxNameLength = 50;
} // namespace AccountValidation
