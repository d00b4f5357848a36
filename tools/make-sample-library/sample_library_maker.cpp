#include "sample_library_maker.h"

#include "score_page_painter.h"
#include "velmora_build_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <zip.h>

namespace {
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString engineError(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, path + QStringLiteral(": ") + file.errorString());
    return true;
}

struct DatabaseHandle
{
    sqlite3* db = nullptr;
    ~DatabaseHandle() { sqlite3_close_v2(db); }
};
} // namespace

SampleLibraryMaker::SampleLibraryMaker(const QString& sqlDir, const QString& assetsDir,
                                       const QString& contentDir)
    : m_sqlDir(sqlDir), m_assetsDir(assetsDir), m_contentDir(contentDir)
{
}

bool SampleLibraryMaker::run(QString* error)
{
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1) ||
        !zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 1))
        return fail(error, QStringLiteral("this libzip cannot write encrypted entries"));
    QTemporaryDir work;
    if (!work.isValid())
        return fail(error, QStringLiteral("no temporary folder"));
    if (!QDir().mkpath(m_assetsDir) || !QDir().mkpath(m_contentDir))
        return fail(error, QStringLiteral("cannot create the output folders"));

    const QString books = work.filePath(QStringLiteral("books.db"));
    const QString offline = work.filePath(QStringLiteral("offline.db"));
    const QString personal = work.filePath(QStringLiteral("personal.db"));
    if (!buildDatabase(books, {QStringLiteral("books_schema.sql"), QStringLiteral("books_data.sql")},
                       error) ||
        !paintScoreImages(books, error) ||
        !buildDatabase(offline, {QStringLiteral("offline_schema.sql"), QStringLiteral("offline_data.sql")},
                       error) ||
        !buildDatabase(personal, {QStringLiteral("personal_schema.sql")}, error))
        return false;

    if (!writeArchive(QDir(m_assetsDir).filePath(QStringLiteral("books.zip")), QStringLiteral("books.db"),
                      books, ZIP_EM_AES_256, error) ||
        !writeArchive(QDir(m_assetsDir).filePath(QStringLiteral("offline.zip")), QStringLiteral("offline.db"),
                      offline, ZIP_EM_TRAD_PKWARE, error))
        return false;

    QFile personalFile(personal);
    if (!personalFile.open(QIODevice::ReadOnly) ||
        !writeFile(QDir(m_assetsDir).filePath(QStringLiteral("personal.db")), personalFile.readAll(), error))
        return fail(error, error && !error->isEmpty() ? *error : QStringLiteral("cannot read personal.db"));

    return writeCustomBookFixture(error) && writeManifest(error);
}

bool SampleLibraryMaker::buildDatabase(const QString& path, const QStringList& sqlFiles, QString* error)
{
    QFile::remove(path);
    DatabaseHandle handle;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        return fail(error, path + QStringLiteral(": ") + engineError(handle.db));
    for (const QString& name : sqlFiles) {
        QFile file(QDir(m_sqlDir).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return fail(error, file.fileName() + QStringLiteral(": ") + file.errorString());
        const QByteArray sql = file.readAll();
        char* message = nullptr;
        if (sqlite3_exec(handle.db, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : "unknown error");
            sqlite3_free(message);
            return fail(error, name + QStringLiteral(": ") + text);
        }
    }
    return true;
}

bool SampleLibraryMaker::paintScoreImages(const QString& booksPath, QString* error)
{
    DatabaseHandle handle;
    if (sqlite3_open_v2(booksPath.toUtf8().constData(), &handle.db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return fail(error, engineError(handle.db));
    // Images of an earlier run may belong to ids that no longer exist.
    const QString imageDir = QDir(m_contentDir).filePath(QStringLiteral("images"));
    QDir(imageDir).removeRecursively();
    QDir().mkpath(imageDir);

    sqlite3_stmt* select = nullptr;
    const char* sql = "select i.id, i.no, i.mt, i.a, i.n, b.name from Image i join Book b on b.id = i.bookid "
                      "where i.id > 0 order by i.id";
    if (sqlite3_prepare_v2(handle.db, sql, -1, &select, nullptr) != SQLITE_OK)
        return fail(error, engineError(handle.db));
    struct Written
    {
        qint64 id;
        qint64 size;
    };
    QList<Written> written;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(select, 0);
        const qint64 no = sqlite3_column_int64(select, 1);
        const QString mt = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)));
        const bool appendix = sqlite3_column_int64(select, 3) == 1;
        ScorePagePainter::Page page;
        page.seed = static_cast<quint32>(id);
        page.numberText = (appendix ? QStringLiteral("附") : QString()) + QString::number(no) + mt;
        page.title = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 4)));
        page.bookName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 5)));
        const QByteArray jpeg = ScorePagePainter::paintJpeg(page);
        if (jpeg.isEmpty()) {
            sqlite3_finalize(select);
            return fail(error, QStringLiteral("cannot encode JPEG (no image plugin?)"));
        }
        const QString name = QStringLiteral("images/%1.jpg").arg(id);
        if (!writeFile(QDir(m_contentDir).filePath(name), jpeg, error)) {
            sqlite3_finalize(select);
            return false;
        }
        written.append({id, jpeg.size()});
        m_manifest << QStringLiteral("%1\t%2").arg(name).arg(jpeg.size());
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE)
        return fail(error, engineError(handle.db));

    // The image view fetches a score again when the local size differs from fs.
    sqlite3_exec(handle.db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    if (sqlite3_prepare_v2(handle.db, "update Image set fs=? where id=?", -1, &update, nullptr) != SQLITE_OK)
        return fail(error, engineError(handle.db));
    for (const Written& entry : written) {
        sqlite3_bind_int64(update, 1, entry.size);
        sqlite3_bind_int64(update, 2, entry.id);
        if (sqlite3_step(update) != SQLITE_DONE) {
            sqlite3_finalize(update);
            return fail(error, engineError(handle.db));
        }
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    if (sqlite3_exec(handle.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(handle.db, "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(error, engineError(handle.db));
    return true;
}

bool SampleLibraryMaker::writeCustomBookFixture(QString* error)
{
    // A book the user made from a folder: numbered images in several name styles, one file
    // without a number, and a category file with a heading, ranges and a comment.
    const QString book = QDir(m_contentDir).filePath(QStringLiteral("custom-books/自编诗歌"));
    QDir(book).removeRecursively();
    struct Score
    {
        const char* file;
        const char* number;
        const char* title;
    };
    const Score scores[] = {
        {"1 晨光小唱.jpg", "1", "晨光小唱"},
        {"2、溪边祷告.jpg", "2", "溪边祷告"},
        {"3_平安夜曲.jpg", "3", "平安夜曲"},
        {"0004.jpg", "4", "jpg"},
        {"12b 远方来信.jpg", "12b", "远方来信"},
        {"f1 结束祝福.jpg", "附1", "结束祝福"},
        {"封面.jpg", "", "封面"},
    };
    quint32 seed = 900000;
    for (const Score& score : scores) {
        ScorePagePainter::Page page;
        page.seed = ++seed;
        page.bookName = QStringLiteral("自编诗歌");
        page.numberText = QString::fromUtf8(score.number);
        page.title = QString::fromUtf8(score.title);
        const QString name = QStringLiteral("歌谱/") + QString::fromUtf8(score.file);
        if (!writeFile(QDir(book).filePath(name), ScorePagePainter::paintJpeg(page), error))
            return false;
        m_manifest << QStringLiteral("custom-books/自编诗歌/") + name;
    }
    const QByteArray category = QStringLiteral("// 自编诗歌的目录\n"
                                               "赞美\n"
                                               "晨光|1-2\n"
                                               "祷告|3,f1\n"
                                               "远方|12\n")
                                    .toUtf8();
    if (!writeFile(QDir(book).filePath(QStringLiteral("category.txt")), category, error))
        return false;
    m_manifest << QStringLiteral("custom-books/自编诗歌/category.txt");
    return true;
}

bool SampleLibraryMaker::writeArchive(const QString& archivePath, const QString& entryName,
                                      const QString& sourcePath, int encryptionMethod, QString* error)
{
    QFile::remove(archivePath);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return fail(error, archivePath + QStringLiteral(": cannot create (libzip error %1)").arg(code));
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(sourcePath).constData(), 0, -1);
    if (!source) {
        const QString text = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return fail(error, text);
    }
    const zip_int64_t index = zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        const QString text = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return fail(error, text);
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_encryption(archive, entry, static_cast<zip_uint16_t>(encryptionMethod),
                                BuildSettings::kArchivePassword) != 0) {
        const QString text = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return fail(error, text);
    }
    // libzip writes to a temporary file and renames it on close.
    if (zip_close(archive) != 0) {
        const QString text = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return fail(error, text);
    }
    return true;
}

bool SampleLibraryMaker::writeManifest(QString* error)
{
    return writeFile(QDir(m_contentDir).filePath(QStringLiteral("manifest.txt")),
                     (m_manifest.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), error);
}
