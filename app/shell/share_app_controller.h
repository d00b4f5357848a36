#pragma once

#include "app/core/base_controller.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The "推荐安装" page's texts, read once when the page is made.
class ShareAppController : public BaseController
{
    Q_OBJECT
public:
    static constexpr int kQrSide = 200;

    explicit ShareAppController(QObject* parent = nullptr);

    QString shareText() const { return m_shareText; }
    QString qrCodeUrl() const { return m_qrCodeUrl; }
    // The PNG of the QR code of "QRCodeUrl"; nothing when it is empty or cannot be encoded.
    std::optional<QByteArray> qrCodePng() const;
    // The shipped picture shown without an address.
    static QString shippedImagePath();

private:
    QString m_shareText;
    QString m_qrCodeUrl;
};
