/*
 * Carries out the settings page's choices. The theme setter and the switches write their
 * preference, read it back into the field and emit fieldsChanged, so the page shows the value the
 * store returns and not the one asked for. Theme and image inversion then post an app event for
 * the rest of the app, and the wake lock is switched on the spot. The data folder and the test
 * host arrive later, from a dialog or a callback, so both paths watch the controller through a
 * QPointer.
 */
#include "app/shell/settings_controller.h"

#include "app/core/enums.h"
#include "app/core/event_bus.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/platform/file_dialogs.h"
#include "app/platform/plugin_registrar.h"
#include "app/platform/wake_lock.h"
#include "app/service/host_list.h"
#include "app/service/line_test.h"
#include "app/shell/data_move.h"

#include <QPointer>

#include <algorithm>

SettingsController::SettingsController(QObject* parent)
    : BaseController(parent), m_themeType(static_cast<int>(PrefKeys::ThemeType.get())),
      m_dataRootText(dataRootPath()), m_hostGroupText(QStringLiteral("自动选择")),
      m_invertImage(PrefKeys::InvertImage.get()), m_autoOpenPlayer(PrefKeys::ShowPlay.get()),
      m_screenAlwaysOn(PrefKeys::IsWakeLock.get()), m_clearCacheOnExit(PrefKeys::ClearCache.get()),
      m_testApiHostText(PrefKeys::TestApiHost.get())
{
}

// The constructor's "自动选择" is only a placeholder for the host group; the name really in force
// comes from HostList and replaces it here.
void SettingsController::onStart()
{
    m_hostGroupText = HostList::shownHostGroupChoice();
    Q_EMIT fieldsChanged();
}

void SettingsController::setThemeType(int type)
{
    // The root view follows "ThemeType" as soon as it is written.
    PrefKeys::ThemeType.set(type);
    m_themeType = static_cast<int>(PrefKeys::ThemeType.get());
    Q_EMIT fieldsChanged();
    postAppEvent(AppNoticeEvent{AppNotice::themeChanged});
}

QCoro::Task<> SettingsController::chooseDataFolder()
{
    auto* dialogs = platformService<FileDialogs>();
    if (!dialogs)
        co_return;
    // The controller can be destroyed while the dialog is open, so after the co_await no member
    // may be touched before this pointer has been checked.
    QPointer<SettingsController> self(this);
    const QString chosen = co_await dialogs->pickFolder(QStringLiteral("选择存储位置"), dataRootPath());
    if (!self || chosen.isEmpty() || isCurrentDataRoot(chosen))
        co_return;
    m_dataRootText = chosen;
    Q_EMIT fieldsChanged();
    confirmDataMove(chosen);
}

QList<SettingsController::HostGroupEntry> SettingsController::hostGroupMenu()
{
    const QStringList choices = HostList::hostGroupChoices();
    QList<HostGroupEntry> entries;
    // i counts the unfiltered list and is what gets stored. From {"X", "", "A", "B", "A"} the menu
    // gets X with 0, A with 2 and B with 3; the second A is dropped.
    for (int i = 0; i < choices.size(); ++i) {
        const QString& name = choices.at(i);
        if (name.isEmpty())
            continue;
        // A name listed twice stores the place of its first listing.
        const bool seen = std::any_of(entries.cbegin(), entries.cend(),
                                      [&name](const HostGroupEntry& entry) { return entry.name == name; });
        if (!seen)
            entries.append({name, i});
    }
    return entries;
}

void SettingsController::chooseHostGroup(const HostGroupEntry& entry)
{
    // The index means a position in HostList's choices, so the entry has to come from
    // hostGroupMenu(). The label is taken from the entry, without reading the preference back.
    PrefKeys::HostGroup.set(entry.storedIndex);
    m_hostGroupText = entry.name;
    Q_EMIT fieldsChanged();
}

void SettingsController::setInvertImage(bool on)
{
    PrefKeys::InvertImage.set(on);
    m_invertImage = PrefKeys::InvertImage.get();
    Q_EMIT fieldsChanged();
    // Posted after the write, so a listener that reads "InvertImage" finds the new value.
    postAppEvent(AppNoticeEvent{AppNotice::refreshImage});
}

void SettingsController::setAutoOpenPlayer(bool on)
{
    PrefKeys::ShowPlay.set(on);
    m_autoOpenPlayer = PrefKeys::ShowPlay.get();
    Q_EMIT fieldsChanged();
}

void SettingsController::setScreenAlwaysOn(bool on)
{
    PrefKeys::IsWakeLock.set(on);
    m_screenAlwaysOn = PrefKeys::IsWakeLock.get();
    Q_EMIT fieldsChanged();
    // Without a wake lock service the choice is still stored and shown; only the lock stays as it
    // was.
    if (auto* wake = platformService<WakeLock>()) {
        if (m_screenAlwaysOn)
            wake->enable();
        else
            wake->disable();
    }
}

void SettingsController::setClearCacheOnExit(bool on)
{
    PrefKeys::ClearCache.set(on);
    m_clearCacheOnExit = PrefKeys::ClearCache.get();
    Q_EMIT fieldsChanged();
}

void SettingsController::editTestApiHost()
{
    QPointer<SettingsController> self(this);
    // The callback may run after the page is gone, hence the guard. It only updates the shown
    // text; the preference is not written here.
    LineTest::editTestApiHost([self](const QString& host) {
        if (!self)
            return;
        self->m_testApiHostText = host;
        Q_EMIT self->fieldsChanged();
    });
}
