#pragma once

#include "app/core/async_mutex.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

using PrefValue = nlohmann::ordered_json;

// The app's one store of settings and small state: an insertion-ordered map held in memory,
// loaded once at start and written back whole, with a ".backup" copy, one second after the
// last change. Reads never touch the disk.
class Preferences : public QObject
{
    Q_OBJECT
public:
    static Preferences& instance();

    void setFilePath(const QString& path);
    QString filePath() const { return m_filePath; }
    QString backupPath() const { return m_filePath + QStringLiteral(".backup"); }
    void load();

    // Stores a value; an equal value changes nothing and calls nobody.
    void set(const QString& key, const PrefValue& value);
    PrefValue value(const QString& key) const;
    bool contains(const QString& key) const;
    void remove(const QString& key);

    // The listener ends with its context object.
    void addListener(const QString& key, QObject* context, std::function<void(const PrefValue&)> callback);

    // Writes a pending change now (the app is quitting). Answers whether the files are current.
    bool flush();
    bool hasPendingSave() const { return m_dirty; }
    QByteArray encode() const;
    int writeCount() const { return m_writeCount; }

    // When the load found the files damaged and fell back to the defaults: the copies kept aside.
    QStringList keptDamagedCopies() const { return m_keptDamagedCopies; }
    // Tells the user once a run, in a sheet, that the settings were damaged and where the copies
    // are; nothing while no sheet can show (the main page calls it once it is there).
    void tellDamagedFilesOnce();

    // Forgets everything (tests only).
    void reset();

    static constexpr int kQuietMillis = 1000;
    static constexpr int kRetryMillis = 2000;

private:
    explicit Preferences(QObject* parent = nullptr);
    struct Listener
    {
        quint64 id;
        QString key;
        QPointer<QObject> context;
        std::function<void(const PrefValue&)> callback;
    };

    void scheduleSave();
    void saveIfQuiet();
    bool writeFiles();
    // Copies the damaged files aside ("<name>.bad.<time>") before the defaults replace them.
    void keepDamagedFiles(bool main, bool backup);
    void tellUnwritableOnce();

    PrefValue m_map = PrefValue::object();
    std::vector<Listener> m_listeners;
    quint64 m_nextListenerId = 1;
    QString m_filePath;
    QElapsedTimer m_lastChange;
    QTimer m_retryTimer;
    AsyncMutex m_writeLock;
    bool m_dirty = false;
    int m_writeCount = 0;
    bool m_toldUnwritable = false;
    bool m_damagedNoticeDue = false;
    QStringList m_keptDamagedCopies;
    quint64 m_generation = 0;
};

void setPrefsFileAndLoad(const QString& path);
void setPref(const QString& key, const PrefValue& value);
void addPrefListener(const QString& key, QObject* context, std::function<void(const PrefValue&)> callback);

QString getStringPref(const QString& key, const QString& defaultValue = QString());
qint64 getIntPref(const QString& key, qint64 defaultValue = 0);
bool getBoolPref(const QString& key, bool defaultValue = true);
double getDoublePref(const QString& key, double defaultValue);
QColor getColorPref(const QString& key, qint64 defaultValue);

// QString does not convert to the JSON value by itself.
inline PrefValue prefText(const QString& text)
{
    return PrefValue(text.toStdString());
}
