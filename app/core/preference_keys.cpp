/*
 * Turns the typed key constants into one uniform list of name, kind and default, and fixes the
 * install time. An overload of info for each key type picks the kind, so most rows need only the
 * constant. The list is kept by hand: a key declared in the header shows up in it only once it is
 * added here too.
 */
#include "app/core/preference_keys.h"

#include "app/core/time_utils.h"

namespace PrefKeys {
namespace {
PrefKeyInfo info(const TextKey& k)
{
    return {k.key, PrefKind::text, PrefValue(std::string(k.defaultValue))};
}
PrefKeyInfo info(const IntKey& k)
{
    return {k.key, PrefKind::integer, PrefValue(k.defaultValue)};
}
PrefKeyInfo info(const BoolKey& k)
{
    return {k.key, PrefKind::truth, PrefValue(k.defaultValue)};
}
PrefKeyInfo info(const RealKey& k)
{
    return {k.key, PrefKind::real, PrefValue(k.defaultValue)};
}
PrefKeyInfo info(const ColourKey& k)
{
    // Only the kind marks this as a colour, since its default is a plain integer like that of an
    // IntKey.
    return {k.key, PrefKind::colour, PrefValue(k.defaultValue)};
}
} // namespace

QList<PrefKeyInfo> allPreferenceKeys()
{
    // InstallTime and ShareText are bare names without a fixed default, so their rows are written
    // out with a null value.
    return {
        info(BookName),
        info(BookTimestamp),
        info(ClearCache),
        info(ColorPrimary),
        info(ColorPrimaryDark),
        info(ErrorCount),
        info(ErrorImagePath),
        info(FavoriteOrder),
        info(FavoritePlayGroup),
        info(FavoritePlayImageId),
        info(ImageTimestamp),
        {InstallTime, PrefKind::integer, PrefValue()},
        info(InvertImage),
        info(IsWakeLock),
        info(MsgId),
        info(ProjectionDisabledScreen),
        info(QRCodeUrl),
        info(Root),
        info(SearchHistory),
        {ShareText, PrefKind::text, PrefValue()},
        info(ShowPlay),
        info(SongAddendum),
        info(SongMultiTag),
        info(SongNo),
        info(ThemeType),
        info(UseScale),
        info(UsedNotes),
        info(WindowHeight),
        info(WindowWidth),
        info(AuthorizedId),
        info(AuthorizedType),
        info(ConfigTimestamp),
        info(DeviceId),
        info(DisabledApiHost),
        info(DisabledSecondaryApiHost),
        info(HostGroup),
        info(Hosts),
        info(LanAcceptPublicPeers),
        info(LoginName),
        info(Password),
        info(PlayType),
        info(PlayViewShowSeekButton),
        info(SongCategories),
        info(SongRemarks),
        info(SongWordsFontSize),
        info(TestApiHost),
        info(WebdavDownloadOverwrite),
        info(WebdavPassword),
        info(WebdavUploadOverwrite),
        info(WebdavUrl),
        info(WebdavUserName),
        info(WifiDownloadOnly),
        info(WordsAlign),
        info(WordsFontSize),
    };
}
} // namespace PrefKeys

qint64 installTimeMillis()
{
    const qint64 now = nowMillis();
    const qint64 stored = getIntPref(QString::fromLatin1(PrefKeys::InstallTime), now);
    // With nothing stored the getter hands back now, and that equality triggers the write. A first
    // call at 1000 stores and returns 1000; a call at 5000 reads 1000 and writes nothing.
    if (stored == now)
        setPref(QString::fromLatin1(PrefKeys::InstallTime), PrefValue(now));
    return stored;
}
