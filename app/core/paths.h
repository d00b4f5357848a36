#pragma once

#include <QString>

// The data-folder root: "Root" when it names an existing folder, else "Velmora" in the documents folder.
QString dataRootPath();
// True when "Root" is set but its folder is missing right now (an unplugged drive).
bool configuredRootIsMissing();
QString cacheDirPath();

// Joins parts below a base. Each part may hold several segments split at "/" or "\"; empty
// pieces add nothing. A "." or ".." piece or a NUL refuses the whole join and gives "", so no
// caller can leave its base.
QString joinPath(const QString& base, const QString& part1 = QString(), const QString& part2 = QString(),
                 const QString& part3 = QString());

// Reduces one name from outside (a book name, a title, a peer's file name) to one safe path
// component: no "/", "\", NUL, "." or "..". Clean names come back byte-identical.
QString safeNameComponent(const QString& name);

// True when path lies strictly inside root (after resolving "." and "..").
bool isPathUnder(const QString& path, const QString& root);

bool isDirectoryPath(const QString& path);
bool isFilePath(const QString& path);
