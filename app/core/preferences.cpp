/*
 * Keeps the settings in one JSON object in memory and mirrors it to a main file and a backup. The
 * path must be set before the load, which fills the map from whichever file can be read. A change
 * updates the map, marks it dirty, starts a quiet-time timer and then calls the listeners of that
 * key. The timer leads to the file write, and a failed write stays dirty and is tried again by the
 * retry timer. The typed getters at the end read the map and fall back to the caller's default.
 */
#include "app/core/preferences.h"

#include "app/core/bounded_json.h"
#include "app/core/logger.h"
#include "app/core/preferences_text.h"
#include "app/core/sheet_service.h"
#include "app/core/time_utils.h"
#include "app/core/toast_util.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace {
std::string keyOf(const QString& key)
{
    return key.toStdString();
}

void logWrongType(const QString& key, const char* wanted, const PrefValue& value)
{
    logMessage(QStringLiteral("type '%1' is not a subtype of type '%2' (key %3)\n%4")
                   .arg(QString::fromLatin1(value.type_name()), QString::fromLatin1(wanted), key,
                        QStringLiteral("getPref")));
}
} // namespace

Preferences::Preferences(QObject* parent) : QObject(parent)
{
    m_lastChange.start();
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setTimerType(Qt::PreciseTimer);
    // A retry skips the quiet-time check. The dirty test is needed because another save may have
    // succeeded in the meantime.
    connect(&m_retryTimer, &QTimer::timeout, this, [this]() {
        if (m_dirty)
            writeFiles();
    });
    // Timers do not run once the loop has stopped, so the last change is written here.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this]() { flush(); });
}

Preferences& Preferences::instance()
{
    // The first call must come after the application object exists, which becomes the parent;
    // without it the constructor could not connect the save at quit.
    static Preferences* prefs = new Preferences(QCoreApplication::instance());
    return *prefs;
}

void Preferences::setFilePath(const QString& path)
{
    m_filePath = path;
}

namespace {
PreferencesFileBytes readWholeFile(const QString& path)
{
    PreferencesFileBytes read;
    QFile file(path);
    // The file exists from the first start on, even before its first content.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    // Taken before the open, so that a file with content that cannot be opened still reports a
    // size above 0 and counts as damaged.
    read.size = file.size();
    if (file.open(QIODevice::ReadOnly)) {
        read.bytes = file.readAll();
        // readAll can return part of a file when a read fails, so the error state decides, not the
        // bytes.
        read.readable = file.error() == QFileDevice::NoError;
    } else {
        read.readable = false;
    }
    if (!read.readable)
        read.readError = file.errorString();
    return read;
}
} // namespace

void Preferences::load()
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    const PreferencesFileBytes main = readWholeFile(m_filePath);
    const QString backup = backupPath();
    const PreferencesRead read = readPreferencesFiles(main, [&backup]() { return readWholeFile(backup); });
    // Merges into the map rather than replacing it: a key set before the load survives unless the
    // file holds it too. Listeners are not called.
    for (auto it = read.map.begin(); it != read.map.end(); ++it)
        m_map[it.key()] = it.value();
    if (read.fromMain)
        return;

    logError(QStringLiteral("loadPrefs"), read.mainError);
    if (!read.backupError.isEmpty())
        logError(QStringLiteral("loadPrefs backup"), read.backupError);
    // Nothing could be read: the defaults about to be written would replace the files for good.
    if (read.keepMainAside || read.keepBackupAside)
        keepDamagedFiles(read.keepMainAside, read.keepBackupAside);
    // Reached whenever the main file gave nothing, also on a first start with two empty files. The
    // save rebuilds the main file from the backup's values or writes an empty object.
    scheduleSave();
}

void Preferences::keepDamagedFiles(bool main, bool backup)
{
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(nowMillis()).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QStringList sources;
    if (main)
        sources << m_filePath;
    if (backup)
        sources << backupPath();
    // Set even if no copy succeeds, so the user still learns of the reset; the notice then names
    // no files.
    m_damagedNoticeDue = true;
    for (const QString& source : std::as_const(sources)) {
        const QString aside = source + QStringLiteral(".bad.") + stamp;
        // QFile::copy refuses to overwrite, so a copy already made under the same second's stamp
        // is kept and this one fails.
        if (QFile::copy(source, aside)) {
            m_keptDamagedCopies << aside;
            logError(QStringLiteral("loadPrefs"), QStringLiteral("kept the damaged file as ") + aside);
        } else
            logError(QStringLiteral("loadPrefs"),
                     QStringLiteral("could not keep the damaged file ") + source);
    }
}

// A missing key and a stored null both give null; contains() tells them apart.
PrefValue Preferences::value(const QString& key) const
{
    const auto it = m_map.find(keyOf(key));
    return it == m_map.end() ? PrefValue() : *it;
}

bool Preferences::contains(const QString& key) const
{
    return m_map.contains(keyOf(key));
}

void Preferences::remove(const QString& key)
{
    if (m_map.erase(keyOf(key)) > 0)
        scheduleSave();
}

void Preferences::set(const QString& key, const PrefValue& newValue)
{
    // The file is one object around the values; a deeper value would make it unreadable next time.
    if (jsonDepth(newValue) >= kJsonDepthLimit) {
        logError(QStringLiteral("setPref"),
                 QStringLiteral("the value of %1 nests too deep to be stored").arg(key));
        return;
    }
    // A missing key reads as null here, so storing false under it counts as a change, while
    // storing null under it does nothing.
    const PrefValue current = value(key);
    // Lists and maps count as changed: they have no value equality of their own.
    const bool structured = newValue.is_structured() || current.is_structured();
    // Numbers compare by value, so 800 and 800.0 are the same.
    if (!structured && current == newValue)
        return;
    m_map[keyOf(key)] = newValue;
    scheduleSave();

    // The map is already updated, so a callback that reads the key sees the new value. Callbacks
    // may add listeners or destroy contexts, which changes m_listeners; looping over a copy keeps
    // the iteration valid, and the null test skips a context that an earlier callback destroyed.
    std::vector<Listener> snapshot = m_listeners;
    for (const auto& listener : snapshot) {
        if (listener.key != key || listener.context.isNull())
            continue;
        listener.callback(newValue);
    }
}

// A context is required in practice: a listener registered with null is stored but never called.
void Preferences::addListener(const QString& key, QObject* context,
                              std::function<void(const PrefValue&)> callback)
{
    const quint64 id = m_nextListenerId++;
    m_listeners.push_back(Listener{id, key, context, std::move(callback)});
    if (context) {
        // The entry is found by id because the QPointer is already null when destroyed is emitted,
        // and one context may own several listeners.
        connect(context, &QObject::destroyed, this,
                [this, id]() { std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; }); });
    }
}

void Preferences::scheduleSave()
{
    m_dirty = true;
    m_lastChange.restart();
    const auto generation = m_generation;
    // Each change starts its own timer and none is cancelled. With changes at 0 and 400 ms, the
    // timer at 1000 finds 600 ms of quiet and leaves, and the one at 1400 finds 1000 and writes. A
    // coarse timer may fire up to 5% early, find too little quiet and leave the change with no
    // timer behind it. The generation voids timers started before a reset().
    QTimer::singleShot(kQuietMillis, Qt::PreciseTimer, this, [this, generation]() {
        if (generation == m_generation)
            saveIfQuiet();
    });
}

void Preferences::saveIfQuiet()
{
    if (!m_dirty)
        return;
    if (m_lastChange.elapsed() < kQuietMillis)
        return; // a later change has its own timer
    auto guard = m_writeLock.tryLock();
    if (!guard.ownsLock()) {
        m_retryTimer.start(kRetryMillis);
        return;
    }
    writeFiles();
}

QByteArray Preferences::encode() const
{
    return encodePreferencesText(m_map);
}

// Writes the main file, checks it, then writes the backup, so at each moment one of the two should
// be whole. Every failure after the path check leaves m_dirty set and starts the retry timer.
bool Preferences::writeFiles()
{
    if (m_filePath.isEmpty())
        return false;
    const QByteArray bytes = encode();
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        logError(QStringLiteral("savePrefs"), QStringLiteral("cannot create ") + info.absolutePath());
        tellUnwritableOnce();
        m_retryTimer.start(kRetryMillis);
        return false;
    }

    // A second running instance holds this lock while it writes; this one then skips the save
    // and tries again later rather than interleaving with it.
    QLockFile lock(m_filePath + QStringLiteral(".lock"));
    // A lock left behind by a crashed instance may be taken over after ten seconds, so it cannot
    // block saving for good.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(0)) {
        logError(QStringLiteral("savePrefs"),
                 QStringLiteral("the preference file is locked by another instance"));
        m_retryTimer.start(kRetryMillis);
        return false;
    }

    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the old settings in place.
    QSaveFile main(m_filePath);
    if (!main.open(QIODevice::WriteOnly) || main.write(bytes) != bytes.size() || !main.commit()) {
        logError(QStringLiteral("savePrefs"), main.errorString());
        tellUnwritableOnce();
        m_retryTimer.start(kRetryMillis);
        return false;
    }
    // The backup is only replaced by a main file that is on disk and reads back whole.
    QFile check(m_filePath);
    if (!check.open(QIODevice::ReadOnly) || check.readAll() != bytes) {
        logError(QStringLiteral("savePrefs"), QStringLiteral("the preference file does not read back"));
        m_retryTimer.start(kRetryMillis);
        return false;
    }
    check.close();

    // If this fails the main file is already new, but the change stays pending and the retry
    // writes both files again.
    QSaveFile backup(backupPath());
    if (!backup.open(QIODevice::WriteOnly) || backup.write(bytes) != bytes.size() || !backup.commit()) {
        logError(QStringLiteral("savePrefsBackup"), backup.errorString());
        m_retryTimer.start(kRetryMillis);
        return false;
    }
    m_dirty = false;
    ++m_writeCount;
    return true;
}

void Preferences::tellUnwritableOnce()
{
    // Said once a run: the retries go on quietly, and every change of the run waits on them. A
    // toast dropped before the root view exists does not count.
    if (m_toldUnwritable || !ToastUtil::presenter())
        return;
    m_toldUnwritable = true;
    showToast(QStringLiteral("设置无法保存：设置文件无法写入，本次的更改将在关闭后丢失"));
}

void Preferences::tellDamagedFilesOnce()
{
    auto* sheets = SheetService::instance();
    // Without a sheet service the flag stays set, so a later call can still show the notice.
    if (!m_damagedNoticeDue || !sheets)
        return;
    m_damagedNoticeDue = false;
    QString text = QStringLiteral("设置文件已损坏，无法读取，本次已换用默认设置。");
    if (!m_keptDamagedCopies.isEmpty()) {
        QStringList names;
        for (const QString& path : std::as_const(m_keptDamagedCopies))
            names << QFileInfo(path).fileName();
        // The backup's path is the main path plus a suffix, so all copies share one folder and the
        // first one's stands for them.
        text += QStringLiteral("损坏的文件已保留为 %1（位于 %2）。")
                    .arg(names.join(QStringLiteral("、")),
                         QDir::toNativeSeparators(QFileInfo(m_keptDamagedCopies.first()).absolutePath()));
    }
    SheetRequest request;
    request.title = QStringLiteral("设置已恢复默认");
    // Escaped because a file or folder name may contain characters such as "&" that mean something
    // in HTML.
    sheets->showMessageSheet(text.toHtmlEscaped(), request);
}

// True when nothing was pending. At quit a false answer means the change is lost, since no retry
// timer will run any more.
bool Preferences::flush()
{
    if (!m_dirty)
        return true;
    return writeFiles();
}

void Preferences::reset()
{
    // Cancels the quiet-time timers still under way. This counter and m_nextListenerId are not set
    // back: destroyed connections of old contexts stay alive, and a reused id would let one remove
    // a new listener.
    ++m_generation;
    m_retryTimer.stop();
    m_map = PrefValue::object();
    m_listeners.clear();
    m_filePath.clear();
    m_dirty = false;
    m_writeCount = 0;
    m_toldUnwritable = false;
    m_damagedNoticeDue = false;
    m_keptDamagedCopies.clear();
}

void setPrefsFileAndLoad(const QString& path)
{
    Preferences::instance().setFilePath(path);
    Preferences::instance().load();
}

void setPref(const QString& key, const PrefValue& value)
{
    Preferences::instance().set(key, value);
}

void addPrefListener(const QString& key, QObject* context, std::function<void(const PrefValue&)> callback)
{
    Preferences::instance().addListener(key, context, std::move(callback));
}

// Like the other getters, gives the default for a missing key or a wrong type, and logs only the
// latter. The stored value is left untouched.
QString getStringPref(const QString& key, const QString& defaultValue)
{
    const PrefValue v = Preferences::instance().value(key);
    if (v.is_null())
        return defaultValue;
    if (!v.is_string()) {
        logWrongType(key, "String", v);
        return defaultValue;
    }
    return QString::fromStdString(v.get<std::string>());
}

qint64 getIntPref(const QString& key, qint64 defaultValue)
{
    const PrefValue v = Preferences::instance().value(key);
    if (v.is_null())
        return defaultValue;
    // A number with a fraction part in its text, such as 800.0, is a float and is refused rather
    // than rounded.
    if (!v.is_number_integer()) {
        logWrongType(key, "int", v);
        return defaultValue;
    }
    return v.get<qint64>();
}

bool getBoolPref(const QString& key, bool defaultValue)
{
    const PrefValue v = Preferences::instance().value(key);
    if (v.is_null())
        return defaultValue;
    if (!v.is_boolean()) {
        logWrongType(key, "bool", v);
        return defaultValue;
    }
    return v.get<bool>();
}

double getDoublePref(const QString& key, double defaultValue)
{
    const PrefValue v = Preferences::instance().value(key);
    if (v.is_null())
        return defaultValue;
    // An integer under a real key is a wrong type, as it always was.
    if (!v.is_number_float()) {
        logWrongType(key, "double", v);
        return defaultValue;
    }
    return v.get<double>();
}

QColor getColorPref(const QString& key, qint64 defaultValue)
{
    const PrefValue v = Preferences::instance().value(key);
    qint64 raw = defaultValue;
    if (!v.is_null()) {
        if (v.is_number_integer())
            raw = v.get<qint64>();
        else
            logWrongType(key, "int", v);
    }
    // Keeps the low 32 bits as alpha, red, green and blue. The default 0x3498DB has no alpha byte
    // and would come out fully transparent, so alpha is forced to 255, giving red 52, green 152,
    // blue 219.
    const quint32 argb = static_cast<quint32>(raw & 0xFFFFFFFFu);
    QColor color = QColor::fromRgba(argb);
    color.setAlpha(255);
    return color;
}
