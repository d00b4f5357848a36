#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// Builds the sample library: the catalogue, offline and personal databases from SQL, a score
// image per catalogue entry (whose byte size goes into Image.fs), the two encrypted archives and
// a custom-book folder.
class SampleLibraryMaker
{
public:
    SampleLibraryMaker(const QString& sqlDir, const QString& assetsDir, const QString& contentDir);

    // Answers whether everything was written; error says what failed.
    bool run(QString* error);

private:
    bool buildDatabase(const QString& path, const QStringList& sqlFiles, QString* error);
    bool paintScoreImages(const QString& booksPath, QString* error);
    bool writeCustomBookFixture(QString* error);
    bool writeArchive(const QString& archivePath, const QString& entryName, const QString& sourcePath,
                      int encryptionMethod, QString* error);
    bool writeManifest(QString* error);

    QString m_sqlDir;
    QString m_assetsDir;
    QString m_contentDir;
    QStringList m_manifest;
};
