#pragma once

#include <QString>

// The path rules that need no data folder: joining names below a base without leaving it.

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
