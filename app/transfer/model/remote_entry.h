#pragma once

#include "app/core/selectable_item.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// One line of the backup and LAN transfer file lists. Runs hold the very entries of their list,
// so a transfer can mark the line it moved.
class RemoteEntry : public SelectableItem
{
    Q_OBJECT
public:
    RemoteEntry(QString name, QString type, QString path, QObject* parent = nullptr);

    QString name;
    QString type; // "file" or "dir"
    // path: in the backup lists the local path (a remote item carries the local path where it
    // lives or would live), in the remote breadcrumbs the remote path; on the LAN the path
    // under the data root with "/" separators and a leading "/".
    QString path;
    bool current = false; // the last breadcrumb: the folder on show
    bool present = false; // already on the server, or already transferred

    bool isDir() const { return type == QLatin1String("dir"); }
    void setSelected(bool selected) { setItemSelected(*this, selected); }
};

using RemoteEntryPtr = QSharedPointer<RemoteEntry>;
using RemoteEntryList = QList<RemoteEntryPtr>;

RemoteEntryPtr makeRemoteEntry(const QString& name, const QString& type, const QString& path);

// The wire form of the LAN listing: "name", "type", "path" in that order; the view state
// (selected, current, present) is not sent.
nlohmann::ordered_json remoteEntryToJson(const RemoteEntry& entry);
// Needs the three texts, and a type of "file" or "dir".
std::optional<RemoteEntryPtr> remoteEntryFromJson(const nlohmann::ordered_json& json,
                                                  QString* error = nullptr);
