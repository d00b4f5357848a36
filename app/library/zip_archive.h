#pragma once

#include <QString>

struct zip;

// A read-only zip archive whose entries may be encrypted (traditional zip encryption or AES)
// with one password. libzip checks an entry's CRC and AES authentication only once it has been
// read to its end, so an entry counts as good only after a complete read and a clean close.
class ZipArchive
{
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool open(const QString& path, const QByteArray& password, QString* error);
    bool hasEntry(const QString& name) const;
    // Writes the entry's bytes to target (created or truncated). On failure the partial file
    // is removed and error says why.
    bool extractTo(const QString& name, const QString& target, QString* error);

private:
    zip* m_archive = nullptr;
};
