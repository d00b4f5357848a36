/*
 * Wraps a libzip handle: open() must succeed before entries can be found or extracted, and the
 * destructor releases the handle. extractTo() streams one entry to a file and reports success only
 * after the read, the entry's close, the size check and the writing to disk have all succeeded.
 */
#include "app/library/zip_archive.h"

#include <QByteArray>
#include <QFile>
#include <zip.h>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
QString zipError(zip_error_t* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}
} // namespace

ZipArchive::~ZipArchive()
{
    // Discarding frees the handle without writing anything back to the archive.
    if (m_archive)
        zip_discard(m_archive);
}

bool ZipArchive::open(const QString& path, const QByteArray& password, QString* error)
{
    int code = 0;
    const QByteArray file = QFile::encodeName(path);
    m_archive = zip_open(file.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!m_archive) {
        // With no handle to ask, the message has to be built from the returned code.
        zip_error_t failure;
        zip_error_init_with_code(&failure, code);
        if (error)
            *error = path + QStringLiteral(": ") + zipError(&failure);
        zip_error_fini(&failure);
        return false;
    }
    // An empty password is passed as null, which sets no default password. If this fails the
    // handle stays in m_archive, and the destructor frees it.
    if (zip_set_default_password(m_archive, password.isEmpty() ? nullptr : password.constData()) != 0) {
        if (error)
            *error = zipError(zip_get_error(m_archive));
        return false;
    }
    return true;
}

bool ZipArchive::hasEntry(const QString& name) const
{
    return m_archive && zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

bool ZipArchive::extractTo(const QString& name, const QString& target, QString* error)
{
    // Shared exit for failures: it sets the message if wanted, removes the target and returns
    // false for the caller to pass on.
    auto failWith = [&](const QString& text) {
        if (error)
            *error = name + QStringLiteral(": ") + text;
        QFile::remove(target);
        return false;
    };
    if (!m_archive)
        return failWith(QStringLiteral("no archive open"));
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), 0);
    if (index < 0)
        return failWith(QStringLiteral("no such entry"));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        return failWith(zipError(zip_get_error(m_archive)));

    zip_file_t* entry = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
    if (!entry)
        return failWith(zipError(zip_get_error(m_archive)));

    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        zip_fclose(entry);
        return failWith(out.errorString());
    }
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(entry, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (read < 0) {
            // The error belongs to the open entry, so its text is copied before zip_fclose() frees
            // it.
            const QString text = zipError(zip_file_get_error(entry));
            zip_fclose(entry);
            out.close();
            return failWith(text);
        }
        if (read == 0)
            break;
        if (out.write(buffer.constData(), read) != read) {
            const QString text = out.errorString();
            zip_fclose(entry);
            out.close();
            return failWith(text);
        }
        total += static_cast<zip_uint64_t>(read);
    }
    // Closing can report a failure of its own, returned as a code because the entry is gone by
    // then.
    const int closed = zip_fclose(entry);
    if (closed != 0) {
        zip_error_t failure;
        zip_error_init_with_code(&failure, closed);
        const QString text = zipError(&failure);
        zip_error_fini(&failure);
        out.close();
        return failWith(text);
    }
    // The size is compared only if the archive states one; 900 bytes read of a stated 1000 is a
    // failure.
    if ((stat.valid & ZIP_STAT_SIZE) && total != stat.size) {
        out.close();
        return failWith(QStringLiteral("entry ended after %1 of %2 bytes").arg(total).arg(stat.size));
    }
    // QFile buffers writes, so they must reach the system before fsync() can put them on disk.
    if (!out.flush()) {
        const QString text = out.errorString();
        out.close();
        return failWith(text);
    }
#ifdef Q_OS_UNIX
    // The file replaces a good one by a rename, so its bytes must be on disk first.
    if (::fsync(out.handle()) != 0) {
        out.close();
        return failWith(QStringLiteral("cannot sync the file to disk"));
    }
#endif
    out.close();
    // close() returns nothing, so a failure in it shows only in error().
    if (out.error() != QFileDevice::NoError)
        return failWith(out.errorString());
    return true;
}
