/*
 * Shows the notices that the online config carries at start: a banner, message sheets and an
 * update sheet. runStartNotices tries the banner first, and a due banner ends the round; otherwise
 * the messages, the usage tip and the update check follow in that order. Each notice parses its
 * own JSON text, throws on malformed content and catches that in the same method, so a broken text
 * is logged and the next notice still has its turn. What was shown or ignored is kept in
 * preferences, which later runs consult.
 */
#include "app/shell/server_notices.h"

#include "app/core/app_environment.h"
#include "app/core/json_fields.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/sheet_service.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/url_launcher.h"
#include "app/service/online_config.h"
#include "app/service/online_config_keys.h"
#include "app/shell/home_surface.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// A function-local static handed out by reference, so setRandomOverride can assign through it.
// Assigning an empty function brings the real generator back.
std::function<int()>& randomOverride()
{
    static std::function<int()> draw;
    return draw;
}

int drawPercent()
{
    if (randomOverride())
        return randomOverride()();
    // bounded(100) gives 0 to 99, so a chance of 100 is always met and a chance of 0 never.
    return static_cast<int>(QRandomGenerator::global()->bounded(100));
}

constexpr qint64 kDayMillis = 24LL * 3600 * 1000;

// A broken notice text ends its notice; the error text is what the log line carries.
[[noreturn]] void fail(const QString& error)
{
    throw std::runtime_error(error.toStdString());
}

// Turns an error held by JsonFields into an exception. The notices call it once, after their last
// read and before they use the values.
void check(JsonFields& fields)
{
    if (!fields.ok())
        fail(fields.error());
}

Json parseText(const QString& text)
{
    try {
        return Json::parse(text.toStdString());
    } catch (const Json::exception& error) {
        fail(QString::fromUtf8(error.what()));
    }
}

qint64 dayMillis(const QString& date)
{
    const auto millis = parseDateTimeMillis(date, QStringLiteral("yyyy-MM-dd"));
    if (!millis)
        fail(QStringLiteral("bad date ") + date);
    return *millis;
}

} // namespace

void ServerNotices::setRandomOverride(std::function<int()> draw)
{
    randomOverride() = std::move(draw);
}

// Compares part by part as numbers, so "1.10" is above "1.9". When the shared parts are equal the
// longer version wins: "1.2.0" is above "1.2". A part that is no number counts as 0.
int ServerNotices::compareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (int i = 0; i < left.size(); ++i) {
        if (i >= right.size())
            return 1;
        const qint64 x = left.at(i).toLongLong();
        const qint64 y = right.at(i).toLongLong();
        if (x != y)
            return x > y ? 1 : -1;
    }
    return left.size() == right.size() ? 0 : -1;
}

bool ServerNotices::openWebAddress(const QString& url)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    // A host is demanded as well as the scheme, so "https:" alone or a relative path is refused.
    // False also stands for a missing launcher or a failed launch, and the sheets answer it with a
    // toast.
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        address.host().isEmpty())
        return false;
    auto* launcher = platformService<UrlLauncher>();
    return launcher && launcher->launch(address);
}

void ServerNotices::runStartNotices(HomeSurface& home, const std::function<void()>& usageTip)
{
    if (showButtonInfo(home))
        return;
    showMessage();
    if (usageTip)
        usageTip();
    checkUpdate();
}

void ServerNotices::checkUpdate()
{
    const QString text = getOnlineConfig(OnlineConfigKeys::UpdateInfo);
    if (text.isEmpty())
        return;
    try {
        const Json object = parseText(text);
        if (!object.is_object())
            fail(QStringLiteral("not an object"));
        JsonFields fields(object);
        const qint64 code = fields.requiredInt("code");
        const QString version = fields.requiredText("version");
        // Read only so that its absence makes the text invalid; the value is not used.
        fields.requiredText("lowestSystemVersion");
        const QString random = fields.requiredText("random");
        const QString url = fields.requiredText("url");
        const QString info = fields.requiredText("info");
        const qint64 delay = fields.optionalInt("delay", 10);
        check(fields);
        if (code <= AppEnvironment::appBuildNumber)
            return;
        // The key carries the build code, so ignoring 120 silences 120 only and 121 asks again.
        const QString ignoreKey = QString::fromLatin1(PrefKeys::UpdateIgnorePrefix) + QString::number(code);
        if (getBoolPref(ignoreKey, false))
            return;
        // Whole days, rounded down: installed 9 days and 23 hours ago gives 9, still below the
        // default delay of 10.
        if ((nowMillis() - installTimeMillis()) / kDayMillis < delay)
            return;
        const int hour = Clock::now().time().hour();
        static const QRegularExpression rule(QStringLiteral("(\\d+)h(\\d+)%"));
        // Rules are taken in text order, and the first whose hour is not yet past decides with a
        // single draw. For "9h20%18h50%" at 12 o'clock, 9 is skipped and 18 applies: a draw of 49
        // goes on to the sheet, 50 ends the check. When no rule applies, the check goes on without
        // a draw.
        for (auto it = rule.globalMatch(random); it.hasNext();) {
            const auto match = it.next();
            const int h = match.captured(1).toInt();
            const int p = match.captured(2).toInt();
            if (h < hour)
                continue;
            const int r = drawPercent();
            logMessage(QStringLiteral("checkUpdate h:%1 c:%2 r:%3 p:%4").arg(h).arg(hour).arg(r).arg(p));
            if (r >= p)
                return;
            break;
        }
        auto* sheets = SheetService::instance();
        if (!sheets)
            return;
        SheetRequest request;
        request.title = QStringLiteral("发现新版本") + version;
        // The installer is never fetched or run from here: the address opens in the browser.
        request.actionLabels = {QStringLiteral("忽略此版本"), QStringLiteral("下载")};
        // Key and address are captured by value, since the action runs after checkUpdate has
        // returned. Action 0 is the first label, the ignoring one.
        request.onActionAsync = [ignoreKey, url](int action) -> QCoro::Task<bool> {
            if (action == 0)
                setPref(ignoreKey, PrefValue(true));
            else if (!openWebAddress(url))
                showToast(QStringLiteral("打开浏览器失败"));
            co_return true;
        };
        sheets->showMessageSheet(info, std::move(request));
    } catch (const std::exception& error) {
        logError(QStringLiteral("check update"), QString::fromUtf8(error.what()));
    }
}

void ServerNotices::showMessage()
{
    const QString text = getOnlineConfig(OnlineConfigKeys::Message);
    if (text.isEmpty())
        return;
    try {
        const Json list = parseText(text);
        if (!list.is_array())
            fail(QStringLiteral("not a list"));
        // A comma-joined list in a local copy that grows with the loop, so an id that occurs twice
        // in the same text shows once.
        QString recorded = PrefKeys::MsgId.get();
        const qint64 installed = installTimeMillis();
        for (const Json& entry : list) {
            if (!entry.is_object())
                fail(QStringLiteral("not an object"));
            JsonFields fields(entry);
            const QString id = fields.requiredText("id");
            const auto package = fields.optionalNullableText("package");
            const QString url = fields.requiredText("url");
            const QString button = fields.requiredText("button");
            const QString title = fields.requiredText("title");
            const QString msg = fields.requiredText("msg");
            fields.optionalText("name");
            const bool enabled = fields.requiredBool("enabled");
            const QString minVer = fields.optionalText("minVer");
            const QString maxVer = fields.optionalText("maxVer");
            const QString begin = fields.optionalText("begin", QStringLiteral("2010-05-05"));
            const QString end = fields.optionalText("end", QStringLiteral("2099-01-01"));
            // Comes before the enabled flag, so a malformed field ends the whole list even in a
            // switched-off entry; sheets requested for earlier entries stay.
            check(fields);
            // The dates are read only for an entry that may show, so a switched-off or shown entry
            // with a bad date leaves the later ones their turn.
            if (!enabled)
                continue;
            // Whole ids only, so a recorded "12" does not stand for "1".
            if (recorded.split(QLatin1Char(',')).contains(id))
                continue;
            const qint64 beginMillis = dayMillis(begin);
            const qint64 endMillis = dayMillis(end);
            const QString version = AppEnvironment::appVersion;
            // Both bounds are inclusive: with maxVer "2.3", version "2.3" passes and "2.3.1" does
            // not. An empty maxVer sets no upper limit.
            if (compareVersions(version, minVer) < 0 ||
                (!maxVer.isEmpty() && compareVersions(version, maxVer) > 0))
                continue;
            // The range is matched against the install time, not today's date, so it picks users
            // by when they installed.
            if (installed < beginMillis || installed > endMillis)
                continue;
            // Whether another app is installed cannot be told on the desktop: it never is.
            Q_UNUSED(package);
            recorded += QLatin1Char(',') + id;
            // Stored before the sheet opens, so the entry counts as shown whatever the user then
            // does with it.
            PrefKeys::MsgId.set(recorded);
            auto* sheets = SheetService::instance();
            if (!sheets)
                continue;
            SheetRequest request;
            request.title = title;
            request.actionLabels = {button};
            request.onActionAsync = [url](int) -> QCoro::Task<bool> {
                if (openWebAddress(url))
                    co_return true;
                showToast(QStringLiteral("打开浏览器失败"));
                co_return false;
            };
            sheets->showMessageSheet(msg, std::move(request));
        }
    } catch (const std::exception& error) {
        logError(QStringLiteral("showMessage"), QString::fromUtf8(error.what()));
    }
}

// True tells runStartNotices to leave out the other notices; an empty, malformed or not yet due
// text answers false and lets them run.
bool ServerNotices::showButtonInfo(HomeSurface& home)
{
    const QString text = getOnlineConfig(OnlineConfigKeys::ButtonInfo);
    if (text.isEmpty())
        return false;
    try {
        const Json object = parseText(text);
        if (!object.is_object())
            fail(QStringLiteral("not an object"));
        JsonFields fields(object);
        const qint64 count = fields.optionalInt("count", 99);
        const qint64 totalCount = fields.optionalInt("totalCount", 99);
        const qint64 day = fields.optionalInt("day", 0);
        const QString begin = fields.requiredText("begin");
        const QString end = fields.requiredText("end");
        const QString deadline = fields.requiredText("deadline");
        const QString id = fields.requiredText("id");
        const qint64 showtime = fields.requiredInt("showtime");
        const QString title = fields.requiredText("title");
        const QString url = fields.requiredText("url");
        check(fields);
        const qint64 now = nowMillis();
        const qint64 installed = installTimeMillis();
        // With day 3 the banner waits until 72 hours after the install; 0 turns the wait off.
        if (day > 0 && installed + day * kDayMillis > now)
            return false;
        // begin and end bound the current time, while deadline bounds the install time, so later
        // installs do not get this banner.
        if (now < dayMillis(begin) || now > dayMillis(end) || installed > dayMillis(deadline))
            return false;
        // The daily key changes with the date, so its count starts over each day; the total key
        // carries the id and counts across days.
        const QString dailyKey = QString::fromLatin1(PrefKeys::ShowButtonPrefix) +
                                 Clock::now().toString(QStringLiteral("yyyyMMdd"));
        const QString totalKey = QString::fromLatin1(PrefKeys::ShowButtonTotalPrefix) + id;
        const qint64 daily = getIntPref(dailyKey, 0);
        const qint64 total = getIntPref(totalKey, 0);
        if (daily >= count || total >= totalCount)
            return false;
        // A due entry without a title or url shows nothing and leaves the counts alone, but it
        // still holds the other notices back.
        if (!url.isEmpty() && !title.isEmpty()) {
            setPref(dailyKey, PrefValue(daily + 1));
            setPref(totalKey, PrefValue(total + 1));
            home.showBanner(title, url);
            // The timer belongs to the home controller, so it never fires into a closed one.
            QTimer::singleShot(std::chrono::seconds(qMax<qint64>(0, showtime)), home.surfaceContext(),
                               [&home]() { home.hideBanner(); });
        }
        return true;
    } catch (const std::exception& error) {
        logError(QStringLiteral("showButtonInfo"), QString::fromUtf8(error.what()));
        return false;
    }
}
