#pragma once

#include "app/core/preferences.h"

#include <QList>
#include <QString>

// Every key of "Velmora.config" with its kind and the default its readers give, in one place.
enum class PrefKind
{
    text,
    integer,
    truth,
    real,
    colour
};

struct PrefKeyInfo
{
    const char* key;
    PrefKind kind;
    PrefValue defaultValue; // null for keys that are only written
};

struct TextKey
{
    const char* key;
    const char* defaultValue;
    QString name() const { return QString::fromLatin1(key); }
    QString get() const { return getStringPref(name(), QString::fromUtf8(defaultValue)); }
    void set(const QString& value) const { setPref(name(), prefText(value)); }
};
struct IntKey
{
    const char* key;
    qint64 defaultValue;
    QString name() const { return QString::fromLatin1(key); }
    qint64 get() const { return getIntPref(name(), defaultValue); }
    void set(qint64 value) const { setPref(name(), PrefValue(value)); }
};
struct BoolKey
{
    const char* key;
    bool defaultValue;
    QString name() const { return QString::fromLatin1(key); }
    bool get() const { return getBoolPref(name(), defaultValue); }
    void set(bool value) const { setPref(name(), PrefValue(value)); }
};
struct RealKey
{
    const char* key;
    double defaultValue;
    QString name() const { return QString::fromLatin1(key); }
    double get() const { return getDoublePref(name(), defaultValue); }
    void set(double value) const { setPref(name(), PrefValue(value)); }
};
struct ColourKey
{
    const char* key;
    qint64 defaultValue;
    QString name() const { return QString::fromLatin1(key); }
    QColor get() const { return getColorPref(name(), defaultValue); }
    void set(qint64 rgb) const { setPref(name(), PrefValue(rgb)); }
};

namespace PrefKeys {
// Subsystems 1 to 3
inline constexpr TextKey BookName{"BookName", ""};
inline constexpr IntKey BookTimestamp{"BookTimestamp", 0};
inline constexpr BoolKey ClearCache{"ClearCache", false};
inline constexpr ColourKey ColorPrimary{"ColorPrimary", 0x3498DB};
inline constexpr ColourKey ColorPrimaryDark{"ColorPrimaryDark", 0x656D78};
inline constexpr IntKey ErrorCount{"ErrorCount", 0};
inline constexpr TextKey ErrorImagePath{"ErrorImagePath", ""};
inline constexpr IntKey FavoriteOrder{"FavoriteOrder", 2};
inline constexpr TextKey FavoritePlayGroup{"FavoritePlayGroup", ""};
inline constexpr IntKey FavoritePlayImageId{"FavoritePlayImageId", 0};
inline constexpr IntKey ImageTimestamp{"ImageTimestamp", 0};
inline constexpr const char* InstallTime = "InstallTime"; // default: now, see installTimeMillis
inline constexpr BoolKey InvertImage{"InvertImage", true};
inline constexpr BoolKey IsWakeLock{"IsWakeLock", true};
inline constexpr TextKey MsgId{"MsgId", ""};
inline constexpr TextKey ProjectionDisabledScreen{"ProjectionDisabledScreen", ""};
inline constexpr TextKey QRCodeUrl{"QRCodeUrl", ""};
inline constexpr TextKey Root{"Root", ""};
inline constexpr TextKey SearchHistory{"SearchHistory", ""};
inline constexpr const char* ShareText = "ShareText"; // default: the built-in recommendation sentence
inline constexpr BoolKey ShowPlay{"ShowPlay", false};
inline constexpr BoolKey SongAddendum{"SongAddendum", true};
inline constexpr TextKey SongMultiTag{"SongMultiTag", ""};
inline constexpr IntKey SongNo{"SongNo", 0};
inline constexpr IntKey ThemeType{"ThemeType", 0};
inline constexpr BoolKey UseScale{"UseScale", false};
inline constexpr TextKey UsedNotes{"UsedNotes", ""};
inline constexpr RealKey WindowHeight{"WindowHeight", 600.0};
inline constexpr RealKey WindowWidth{"WindowWidth", 800.0};

// Subsystems 4 to 6
inline constexpr TextKey AuthorizedId{"AuthorizedId", ""};
inline constexpr TextKey AuthorizedType{"AuthorizedType", ""};
inline constexpr IntKey ConfigTimestamp{"ConfigTimestamp", 0};
inline constexpr TextKey DeviceId{"DeviceId", ""};
inline constexpr TextKey DisabledApiHost{"DisabledApiHost", ""};
inline constexpr TextKey DisabledSecondaryApiHost{"DisabledSecondaryApiHost", ""};
inline constexpr IntKey HostGroup{"HostGroup", 0};
inline constexpr TextKey Hosts{"Hosts", ""};
// No control sets it: a user who maps the port on a router writes it into "Velmora.config".
inline constexpr BoolKey LanAcceptPublicPeers{"LanAcceptPublicPeers", false};
inline constexpr TextKey LoginName{"LoginName", ""};
inline constexpr TextKey Password{"Password", ""}; // never written here: the credential store keeps it
inline constexpr IntKey PlayType{"PlayType", 0};
inline constexpr BoolKey PlayViewShowSeekButton{"PlayViewShowSeekButton", false};
inline constexpr TextKey SongCategories{"SongCategories", "儿童诗歌;新年;圣诞;祷告;婚礼;离歌;经文诗歌;短歌"};
inline constexpr TextKey SongRemarks{"SongRemarks", "五线谱;四声部;二声部;鼓谱;C调;D调;G调"};
inline constexpr RealKey SongWordsFontSize{"SongWordsFontSize", 18.0};
inline constexpr TextKey TestApiHost{"TestApiHost", ""};
inline constexpr BoolKey WebdavDownloadOverwrite{"WebdavDownloadOverwrite", false};
inline constexpr TextKey WebdavPassword{"WebdavPassword",
                                        ""}; // never written here: the credential store keeps it
inline constexpr BoolKey WebdavUploadOverwrite{"WebdavUploadOverwrite", false};
inline constexpr TextKey WebdavUrl{"WebdavUrl", ""};
inline constexpr TextKey WebdavUserName{"WebdavUserName", ""};
inline constexpr BoolKey WifiDownloadOnly{"WifiDownloadOnly", true};
inline constexpr IntKey WordsAlign{"WordsAlign", 0};
inline constexpr RealKey WordsFontSize{"WordsFontSize", 16.0};

// Keys built at run time
inline constexpr const char* ShortcutPrefix = "Shortcut";               // + hot-key label: text
inline constexpr const char* UpdateIgnorePrefix = "updateIgnore";       // + version code: truth value, false
inline constexpr const char* ShowButtonPrefix = "ShowButton";           // + yyyyMMdd: integer
inline constexpr const char* ShowButtonTotalPrefix = "ShowButtonTotal"; // + banner id: integer
inline constexpr const char* OnlineConfigPrefix = "OnlineConfig_"; // + configuration key: enciphered text

// Every fixed key, for the settings pages and the tests.
QList<PrefKeyInfo> allPreferenceKeys();
} // namespace PrefKeys

// "InstallTime", fixed at its first read.
qint64 installTimeMillis();
