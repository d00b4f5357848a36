#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

// The text of "Velmora.config" and its backup: one JSON object of the preferences, UTF-8, without
// indentation. Reading never throws and never recurses with the nesting of the text.

// The object the bytes hold, or nullopt with the reason: bad UTF-8, not JSON, nested past the
// reader's limit, or not an object. With nullIsEmpty a bare "null" reads as an empty object.
std::optional<nlohmann::ordered_json> decodePreferencesText(const QByteArray& bytes, bool nullIsEmpty,
                                                            QString* error);
QByteArray encodePreferencesText(const nlohmann::ordered_json& map);

// One of the two files as the start found it.
struct PreferencesFileBytes
{
    bool readable = true; // false: it is there but could not be read
    QByteArray bytes;
    qint64 size = 0; // on disk, also when it could not be read
    QString readError;
};

// What the start takes from the two files: the main file's object, else the backup's, else
// nothing (the defaults). A file that held bytes nobody could read is kept aside when nothing
// read replaces it, so that the defaults written a second later do not destroy it.
struct PreferencesRead
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    bool fromMain = false;
    bool keepMainAside = false;
    bool keepBackupAside = false;
    QString mainError;
    QString backupError;
};

// The backup is read only when the main file cannot be.
PreferencesRead readPreferencesFiles(const PreferencesFileBytes& main,
                                     const std::function<PreferencesFileBytes()>& readBackup);
