/*
 * Supplies the share page with its text and its QR code, both taken from preferences at
 * construction, so a later change of either shows only in a new controller.
 */
#include "app/shell/share_app_controller.h"

#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/library/asset_paths.h"
#include "app/viewer/score_share.h"

ShareAppController::ShareAppController(QObject* parent)
    : BaseController(parent),
      m_shareText(getStringPref(
          QString::fromLatin1(PrefKeys::ShareText),
          QStringLiteral("这里有来自全国各地的上百本赞美Velmora，使用简单方便，是敬拜赞美的绝佳工具。"))),
      m_qrCodeUrl(PrefKeys::QRCodeUrl.get())
{
}

std::optional<QByteArray> ShareAppController::qrCodePng() const
{
    // An empty address is answered before the renderer is called.
    if (m_qrCodeUrl.isEmpty())
        return std::nullopt;
    return ScoreShare::renderQrImage(m_qrCodeUrl, kQrSide);
}

QString ShareAppController::shippedImagePath()
{
    return assetPath(QStringLiteral("images/share_app.png"));
}
