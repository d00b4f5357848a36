/*
 * Lists a folder tree on disk as flat rows and derives from such a flat list what one folder's
 * page shows. listLocalItems walks the disk and yields plain texts, localEntriesOf turns them into
 * entries, and lanFolderView picks members and breadcrumbs by comparing paths, without touching
 * the disk. Paths relative to the root, with a leading "/", are what ties these steps together.
 */
#include "app/transfer/lan_local_listing.h"

#include "app/transfer/lan_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {
void listInto(const QString& root, const QString& folder, bool skipRootFiles, QSet<QString>& visited,
              QList<LocalListingItem>& out)
{
    // Folders are remembered by their real path, so a link to a parent folder cannot make the
    // recursion endless. The path is empty when the folder does not exist.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFolder.isEmpty() || visited.contains(realFolder))
        return;
    visited.insert(realFolder);
    // QDir::System can also bring links whose target is gone; exists() below is false for those,
    // so they drop out.
    const QFileInfoList members =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QFileInfo& member : members) {
        const QString name = member.fileName();
        if (!LanPaths::isAcceptedName(name))
            continue;
        if (member.isSymLink() && !LanPaths::staysUnderRoot(member.absoluteFilePath(), root))
            continue;
        // The root is taken off once, as the prefix it is.
        QString relative = member.absoluteFilePath().mid(root.size());
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!relative.startsWith(QLatin1Char('/')))
            relative.prepend(QLatin1Char('/'));
        if (member.isDir()) {
            // Tested before the row is added, so a folder reached a second time gets no row
            // either. If "b" links to "a", "a" comes first by name and "b" is left out.
            if (visited.contains(member.canonicalFilePath()))
                continue;
            out.append({name, QStringLiteral("dir"), relative});
            listInto(root, member.absoluteFilePath(), skipRootFiles, visited, out);
        } else if (member.exists()) {
            if (skipRootFiles && QDir::cleanPath(member.absolutePath()) == root)
                continue;
            out.append({name, QStringLiteral("file"), relative});
        }
    }
}
} // namespace

QList<LocalListingItem> listLocalItems(const QString& dataRoot, const QString& folder, bool skipRootFiles)
{
    QList<LocalListingItem> out;
    // Cleaning removes a trailing slash, so cutting root.size() characters leaves the leading one:
    // root "/data" turns "/data/songs/x.mp3" into "/songs/x.mp3".
    const QString root = QDir::cleanPath(QFileInfo(dataRoot).absoluteFilePath());
    const QString start = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The slash in the prefix test matters: with root "/data", the folder "/data2" is refused.
    if (!QFileInfo(start).isDir() || (start != root && !start.startsWith(root + QLatin1Char('/'))))
        return out;
    QSet<QString> visited;
    listInto(root, start, skipRootFiles, visited, out);
    return out;
}

RemoteEntryList localEntriesOf(const QList<LocalListingItem>& items)
{
    RemoteEntryList entries;
    entries.reserve(items.size());
    for (const LocalListingItem& item : items)
        entries.append(makeRemoteEntry(item.name, item.type, item.path));
    return entries;
}

RemoteEntryList listLocalEntries(const QString& dataRoot, const QString& folder, bool skipRootFiles)
{
    return localEntriesOf(listLocalItems(dataRoot, folder, skipRootFiles));
}

LanFolderView lanFolderView(const QString& folderPath, const RemoteEntryList& flat,
                            const RemoteEntryPtr& rootEntry)
{
    LanFolderView view;
    // The closing slash keeps "/song" from matching "/songs/x.mp3".
    const QString folder = folderPath.endsWith(QLatin1Char('/')) ? folderPath : folderPath + QLatin1Char('/');
    const bool atRoot = folder == QLatin1String("/");
    for (const RemoteEntryPtr& entry : flat) {
        if (!entry->path.startsWith(folder) || (atRoot && entry->type == QLatin1String("file")))
            continue;
        QString rest = entry->path.mid(folder.size());
        if (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        // Only direct members have no slash left: in "/songs/", "/songs/a" leaves "a", while
        // "/songs/a/x.mp3" leaves "a/x.mp3" and is passed over.
        if (!rest.isEmpty() && !rest.contains(QLatin1Char('/')))
            view.members.append(entry);
    }
    RemoteEntryList trail;
    for (const RemoteEntryPtr& entry : flat) {
        // For "/a/b/" this takes "/a" and "/a/b", so the folder itself is the last breadcrumb. An
        // entry with the path "/" would not match, as "//" is no prefix.
        if (folder.startsWith(entry->path + QLatin1Char('/')))
            trail.append(entry);
    }
    // Each path here is a prefix of the same folder, so a longer one is a deeper one.
    std::stable_sort(trail.begin(), trail.end(), [](const RemoteEntryPtr& a, const RemoteEntryPtr& b) {
        return a->path.size() < b->path.size();
    });
    view.breadcrumbs.append(rootEntry);
    view.breadcrumbs.append(trail);
    // The mark sits on the entries themselves, which outlive this view, so one left by an earlier
    // view is taken off first. rootEntry guarantees that last() has an element.
    for (const RemoteEntryPtr& entry : view.breadcrumbs)
        entry->current = false;
    view.breadcrumbs.last()->current = true;
    return view;
}
