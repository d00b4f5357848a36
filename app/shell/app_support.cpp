/*
 * Opens the help and donation pages and offers the contact sheet, all with addresses from the
 * online configuration and built-in defaults behind them. A page or mail program that does not
 * open ends in a toast.
 */
#include "app/shell/app_support.h"

#include "app/core/app_environment.h"
#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/url_launcher.h"
#include "app/service/online_config.h"
#include "app/service/online_config_keys.h"
#include "app/service/service_host_state.h"
#include "app/shell/server_notices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrlQuery>

namespace {
// Both page entries pass through here; the key selects the configured address as well as its
// built-in default.
void openConfiguredPage(const QString& key)
{
    if (!ServerNotices::openWebAddress(getOnlineConfig(key, OnlineConfigKeys::builtInDefault(key))))
        showToast(QStringLiteral("出现问题"));
}
} // namespace

void AppSupport::openHelp()
{
    openConfiguredPage(OnlineConfigKeys::HelpUrl);
}

void AppSupport::openDonation()
{
    openConfiguredPage(OnlineConfigKeys::PayUrl);
}

QUrl AppSupport::feedbackMailUrl(const QString& email)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(email);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Velmora反馈"));
    // Version 1.2 with build 34 would give the body "Velmora 1.2(34) linux".
    query.addQueryItem(QStringLiteral("body"),
                       QStringLiteral("Velmora ") + AppEnvironment::appVersion + QLatin1Char('(') +
                           QString::number(AppEnvironment::appBuildNumber) + QStringLiteral(") linux"));
    url.setQuery(query);
    return url;
}

void AppSupport::showContactOptions()
{
    using namespace OnlineConfigKeys;
    const QString qq = getOnlineConfig(Qq, builtInDefault(Qq));
    // The configuration can withdraw the QQ number with an empty value or the word "none"; the
    // install condition must hold as well.
    const bool offerQq =
        ServiceHostState::current().installedBeforeDeadline() && !qq.isEmpty() && qq != QLatin1String("none");
    const QString email = getOnlineConfig(Email, builtInDefault(Email));
    auto* sheets = SheetService::instance();
    if (!sheets)
        return;
    QString message = QStringLiteral("邮箱地址：") + email;
    SheetRequest request;
    request.title = QStringLiteral("联系方式");
    request.actionLabels = {QStringLiteral("打开邮箱")};
    // Appended second, so copying is action 1 and the mail stays action 0. The handler below
    // relies on this order, and without the offer action 1 does not exist.
    if (offerQq) {
        message += QStringLiteral("\nQQ:") + qq;
        request.actionLabels.append(QStringLiteral("复制QQ"));
    }
    // Keeps its own copies of both texts, because the action runs after this function has
    // returned.
    request.onActionAsync = [email, qq](int action) -> QCoro::Task<bool> {
        if (action == 1) {
            if (auto* clipboard = QGuiApplication::clipboard())
                clipboard->setText(qq);
            co_return true;
        }
        // The address comes from the configuration: it only ever becomes a mailto address.
        auto* launcher = platformService<UrlLauncher>();
        // An empty text, or one with a question mark or a slash, is not launched. The toast below
        // covers this case, a missing launcher and a failed launch alike.
        const bool valid =
            !email.isEmpty() && !email.contains(QLatin1Char('?')) && !email.contains(QLatin1Char('/'));
        if (!valid || !launcher || !launcher->launch(feedbackMailUrl(email)))
            showToast(QStringLiteral("打开邮箱失败，请自行登录邮箱反馈。"));
        co_return true;
    };
    sheets->showConfirmSheet(message, std::move(request));
}
