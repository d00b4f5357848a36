/*
 * Finds the first tip in the table whose marker is not yet in the stored preference, shows it in
 * the snack bar and adds its marker. Once all tips are marked, nothing is shown.
 */
#include "app/shell/usage_tips.h"

#include "app/core/preferences.h"
#include "app/shell/home_surface.h"

// The ids are what the preference stores: a new tip needs an id not used before, or it counts as
// already shown.
const QList<UsageTips::Tip>& UsageTips::tips()
{
    static const QList<Tip> table{
        {100, 5, QStringLiteral("长按 收藏按钮 可 收藏或取消收藏 当前歌谱。")},
        {101, 5, QStringLiteral("长按 歌曲按钮 可进入 歌单 页面。")},
        {102, 15,
         QStringLiteral(
             "对于自己的多个设备，有一个数据下载完成，其他的可以通过 数据传输 功能完成，不需要再从服务器"
             "下载。点主界面左上角三，可以看到该按钮。")},
        {103, 15,
         QStringLiteral(
             "点主界面左上角三，有个 存储管理 按钮，可以将数据保存到支持Webdav的网盘，或者自行搭建的Webdav"
             "存储。")},
        {104, 15,
         QStringLiteral(
             "开始播放后，可以点播放栏进入播放界面，控制播放进度。默认是主界面开始播放就弹出，可以在设置"
             "里更改。")},
        {105, 15,
         QStringLiteral(
             "若是存储空间不够，可在设置里勾选 退出时清除缓存。该选项只针对本次打开及以后下载的数据，在下载"
             "界面批量下载的也不包含在内。")},
        {106, 10, QStringLiteral("在首页歌谱上 双击 可以 全屏/恢复 。")},
        {108, 10, QStringLiteral("按~键可打开编号选择窗。")},
    };
    return table;
}

void UsageTips::showUsageTip(HomeSurface& home)
{
    const QString key = QStringLiteral("UsedNotes");
    const QString used = getStringPref(key);
    for (const Tip& tip : tips()) {
        // The brackets keep ids apart: 10 would be found inside "100", but "<10>" is not in
        // "<100>". With "<100><101>" stored, tip 102 is next, for 15 * 1000 = 15000 ms.
        const QString marker = QLatin1Char('<') + QString::number(tip.id) + QLatin1Char('>');
        if (used.contains(marker))
            continue;
        home.showSnackBar(QStringLiteral("使用说明"), tip.text, tip.seconds * 1000);
        setPref(key, prefText(used + marker));
        return;
    }
}
