#pragma once

#include "app/core/path_names.h"

#include <QString>

// The data-folder root: "Root" when it names an existing folder, else "Velmora" in the documents folder.
QString dataRootPath();
// True when "Root" is set but its folder is missing right now (an unplugged drive).
bool configuredRootIsMissing();
QString cacheDirPath();

bool isDirectoryPath(const QString& path);
bool isFilePath(const QString& path);
