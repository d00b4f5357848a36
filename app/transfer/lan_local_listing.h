#pragma once

#include "app/transfer/model/remote_entry.h"

#include <QString>

// The flat, depth-first list of a folder under the data root, every folder followed by its
// contents; paths relative to the root with "/" separators and a leading "/". Hidden names and
// links that leave the root are not listed; a link back into the tree is listed once.
// With skipRootFiles, files lying directly in the root are left out.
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
