#pragma once

#include "app/transfer/model/remote_entry.h"

#include <QList>
#include <QString>

// One line of the local listing as plain texts, so a worker thread can read it; the entries,
// being QObjects, are made on the UI thread.
struct LocalListingItem
{
    QString name;
    QString type; // "file" or "dir"
    QString path;
};

// The flat, depth-first list of a folder under the data root, every folder followed by its
// contents; paths relative to the root with "/" separators and a leading "/". Hidden names and
// links that leave the root are not listed; a link back into the tree is listed once.
// With skipRootFiles, files lying directly in the root are left out.
QList<LocalListingItem> listLocalItems(const QString& dataRoot, const QString& folder,
                                       bool skipRootFiles = false);
RemoteEntryList localEntriesOf(const QList<LocalListingItem>& items);
// The same list made into entries, for the thread the entries live on.
RemoteEntryList listLocalEntries(const QString& dataRoot, const QString& folder, bool skipRootFiles = false);

struct LanFolderView
{
    RemoteEntryList members;
    RemoteEntryList breadcrumbs;
};

// A folder's direct members in the flat list's order (no files at "/") and the folders leading
// to it, starting with rootEntry; the last breadcrumb is marked current.
LanFolderView lanFolderView(const QString& folderPath, const RemoteEntryList& flat,
                            const RemoteEntryPtr& rootEntry);
