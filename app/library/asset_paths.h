#pragma once

#include <QString>

// The shipped files sit in "assets" beside the module (libapp.so in the "data" folder beside
// the program). assetPath("books.zip") is that folder joined with the name.
QString assetDirectory();
QString assetPath(const QString& name);
// Points the look-up at another folder (tests); an empty text restores the module's folder.
void setAssetDirectoryOverride(const QString& directory);
