#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The at-rest form of online configuration values: UTF-8, AES-256-ECB with PKCS#7 padding,
// standard Base64. ECB is what stored values of earlier runs use, so it stays.
namespace ConfigCipher {
QString encrypt(const QString& plain, const QByteArray& key);
// nullopt when the text is not Base64, not a whole number of blocks, or its padding is bad.
std::optional<QString> decrypt(const QString& stored, const QByteArray& key);
// The key of this build (32 bytes).
QByteArray buildKey();
} // namespace ConfigCipher

QString encryptConfigValue(const QString& plain);
// "" gives ""; a value that cannot be read gives nullopt.
std::optional<QString> decryptConfigValue(const QString& stored);
