/*
 * Lets the user enter a test API host and keeps it only if refreshHostList succeeds with it.
 */
#include "app/service/line_test.h"

#include "app/core/preference_keys.h"
#include "app/core/sheet_service.h"
#include "app/core/toast_util.h"
#include "app/service/host_list.h"

void LineTest::editTestApiHost(std::function<void(const QString&)> onApplied)
{
    auto* sheets = SheetService::instance();
    if (!sheets)
        return;
    sheets->showTextInputSheet(PrefKeys::TestApiHost.get(), QStringLiteral("测试线路"), QString(),
                               [onApplied](QString text) { return applyTestApiHost(text, onApplied); });
}

QCoro::Task<bool> LineTest::applyTestApiHost(QString host, std::function<void(const QString&)> onApplied)
{
    // Must be set before the refresh, which reads this preference to work out the line number.
    PrefKeys::TestApiHost.set(host);
    const bool fetched = co_await HostList::refreshHostList();
    if (fetched) {
        if (onApplied)
            onApplied(host);
        showToast(QStringLiteral("数据获取成功"));
        co_return true;
    }
    // Failure clears the test host; the earlier value does not come back.
    PrefKeys::TestApiHost.set(QString());
    showToast(QStringLiteral("数据获取失败"));
    co_return false;
}
