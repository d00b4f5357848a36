#include "app/service/config_cipher.h"

#include <openssl/evp.h>

#include <memory>

#include "velmora_build_settings.h"

namespace {
static_assert(sizeof(BuildSettings::kConfigAesKey) == 33, "the configuration key must be 32 characters");

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<QByteArray> runCipher(const QByteArray& input, const QByteArray& key, bool encrypt)
{
    if (key.size() != 32)
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    QByteArray output(input.size() + 32, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1)
        return std::nullopt;
    output.truncate(written + finalWritten);
    return output;
}
} // namespace

QString ConfigCipher::encrypt(const QString& plain, const QByteArray& key)
{
    const auto cipher = runCipher(plain.toUtf8(), key, true);
    return cipher ? QString::fromLatin1(cipher->toBase64()) : QString();
}

std::optional<QString> ConfigCipher::decrypt(const QString& stored, const QByteArray& key)
{
    if (stored.isEmpty())
        return QString();
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % 16 != 0)
        return std::nullopt;
    const auto plain = runCipher(decoded.decoded, key, false);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

QByteArray ConfigCipher::buildKey()
{
    return QByteArray(BuildSettings::kConfigAesKey, 32);
}

QString encryptConfigValue(const QString& plain)
{
    return ConfigCipher::encrypt(plain, ConfigCipher::buildKey());
}

std::optional<QString> decryptConfigValue(const QString& stored)
{
    return ConfigCipher::decrypt(stored, ConfigCipher::buildKey());
}
