/*
 * Takes in uploaded score images, songs and song list covers, and lets a control route release or
 * reject them. install registers the handlers; an upload handler checks the request, extracts the
 * multipart part named "file", writes its bytes below the upload directory and only then changes
 * the database, so a failed write leaves no row pointing at it. New files get their number from
 * nextId, while a replaced image keeps its own. The handlers hold the database by reference, so it
 * must outlive the routes.
 */
#include "tools/local-service/upload_routes.h"

#include "app/core/bounded_json.h"
#include "tools/local-service/service_store.h"
#include "tools/local-service/state_database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
using Json = nlohmann::ordered_json;

Json text(const QString& value)
{
    return Json(value.toStdString());
}

qint64 intOf(const Json& value, qint64 fallback = 0)
{
    return value.is_number_integer() ? value.get<qint64>() : fallback;
}

// The boundary parameter of a multipart content type, without quotes.
QByteArray boundaryOf(const QByteArray& contentType)
{
    // The search runs on a lower-case copy, but the value is cut from the original because
    // boundaries are case-sensitive. For example, multipart/form-data; Boundary="aB"; x=1 gives
    // aB.
    const qsizetype at = contentType.toLower().indexOf("boundary=");
    if (at < 0)
        return QByteArray();
    QByteArray boundary = contentType.mid(at + 9);
    const qsizetype end = boundary.indexOf(';');
    if (end >= 0)
        boundary.truncate(end);
    boundary = boundary.trimmed();
    // The size check keeps a lone quote character from being taken for both the opening and the
    // closing one.
    if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    return boundary;
}

// Reads one quoted parameter of a Content-Disposition value, or an empty string when it is absent.
// The key must stand at the start or after a semicolon, so looking for name does not match inside
// filename="a.png". Escaped quotes do not end the value and are unescaped afterwards.
QString dispositionValue(const QByteArray& disposition, const QByteArray& key)
{
    const QRegularExpression pattern(QStringLiteral("(?:^|;)\\s*%1=\"((?:[^\"\\\\]|\\\\.)*)\"")
                                         .arg(QRegularExpression::escape(QString::fromLatin1(key))));
    const auto match = pattern.match(QString::fromUtf8(disposition));
    if (!match.hasMatch())
        return QString();
    QString value = match.captured(1);
    value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return value;
}

// Only letters and digits survive as a stored file's extension.
QString safeExtension(const QString& fileName)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    // A dot in first place does not start an extension: "score.PNG" gives "png", while ".png" and
    // "score" both give "bin".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? fileName.mid(dot + 1) : QString();
    return word.match(extension).hasMatch() ? extension.toLower() : QStringLiteral("bin");
}

// Writes the file as id.extension in the folder, creating the folder when needed. Returns false if
// any step fails.
bool storeFile(const QString& uploadDir, const QString& folder, qint64 id, const QString& extension,
               const QByteArray& bytes)
{
    const QDir dir(QDir(uploadDir).filePath(folder));
    if (!QDir().mkpath(dir.path()))
        return false;
    // A replacement may have another extension, so files of this id are removed whatever their
    // ending. The dot in the pattern keeps id 12 from matching 120.png.
    for (const QString& old : dir.entryList({QString::number(id) + QStringLiteral(".*")}, QDir::Files))
        QFile::remove(dir.filePath(old));
    // QSaveFile writes to a temporary file and puts it in place on commit, so a short write never
    // appears under the final name.
    QSaveFile file(dir.filePath(QString::number(id) + QLatin1Char('.') + extension));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Ids are never given twice, even after a delete.
qint64 nextId(StateDatabase& db, const char* sql, qint64 floor)
{
    // The query text is part of the key, so images, music and covers count separately. They may
    // share a number such as 900000, and their folders keep the files apart.
    const std::string key = std::string("lastId:") + sql;
    const Json last = db.queryOne("select value from meta where key=?", {Json(key)});
    // Takes the largest of the floor, the table's maximum plus one and the last given id plus one.
    // With floor 900000 and an empty table, max() is null, counts as 0, and the result is 900000;
    // the next is 900001. If that row is then deleted, the stored value still leads to 900002. The
    // stored value counts only if it comes back as an integer.
    const qint64 id =
        std::max({floor, intOf(db.queryOne(sql)["n"]) + 1, last.is_null() ? 0 : intOf(last["value"]) + 1});
    // Recorded before the caller stores anything, so an upload that fails later still uses up its
    // id.
    db.exec("replace into meta(key, value) values(?, ?)", {Json(key), id});
    return id;
}
} // namespace

namespace UploadRoutes {

// Returns the first part named "file", with its client file name and raw bytes. Another content
// type, a malformed body or the lack of such a part gives nullopt.
std::optional<FilePart> filePart(const QByteArray& contentType, const QByteArray& body)
{
    const QByteArray boundary = boundaryOf(contentType);
    if (boundary.isEmpty() || !contentType.toLower().startsWith("multipart/form-data"))
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        qsizetype start = at + delimiter.size();
        // Two dashes after the delimiter mark the end of the body; a part has a line break there
        // instead.
        if (body.mid(start, 2) == "--")
            break;
        if (body.mid(start, 2) != "\r\n")
            return std::nullopt;
        start += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", start);
        if (headersEnd < 0)
            return std::nullopt;
        // The line break before the next delimiter belongs to the delimiter, so it is searched for
        // together with it and left out of the content. For an empty file, next equals headersEnd
        // + 4 and the size is 0.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        if (next < 0)
            return std::nullopt;
        // Declared inside the loop so that a part without this header does not inherit the
        // previous part's name.
        QByteArray disposition;
        for (const QByteArray& line : body.mid(start, headersEnd - start).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-disposition:"))
                disposition = trimmed.mid(20).trimmed();
        }
        if (dispositionValue(disposition, "name") == QLatin1String("file"))
            return FilePart{dispositionValue(disposition, "filename"),
                            body.mid(headersEnd + 4, next - headersEnd - 4)};
        // Skips the line break so that at points to the dashes of the delimiter, as it did for the
        // first part.
        at = next + 2;
    }
    return std::nullopt;
}

// The handlers keep their own copies of uploadDir and nextStamp, but only a reference to db.
void install(StateDatabase& db, const QString& uploadDir, const std::function<qint64()>& nextStamp,
             const AddRoute& route, const AddRoute& prefixRoute)
{
    auto part = [](const ServiceRequest& r) { return filePart(r.headers.value("content-type"), r.body); };
    const auto missingPart = []() { return ServiceReply::failure(QStringLiteral("缺少上传的文件")); };

    route("POST", "/image/add", [&db, uploadDir, nextStamp, part, missingPart](const ServiceRequest& r) {
        // The image's details come as Base64 of a JSON object in the ext header. The option makes
        // a bad character fail the decoding instead of being skipped.
        const auto decoded =
            QByteArray::fromBase64Encoding(r.headers.value("ext"), QByteArray::AbortOnBase64DecodingErrors);
        const auto ext = decoded ? parseBoundedJson(*decoded) : std::nullopt;
        // is_object() has to come first, because value() throws on other JSON types. A missing key
        // yields null and so fails its type test, which lets the insert below read ln, bookId and
        // name directly.
        if (!ext || !ext->is_object() || !ext->value("ln", Json()).is_string() ||
            !ext->value("bookId", Json()).is_number_integer() || !ext->value("name", Json()).is_string())
            return ServiceReply::failure(QStringLiteral("ext参数错误"));
        const auto file = part(r);
        if (!file)
            return missingPart();
        // The id is taken only after the part was found, so a request without a file does not use
        // one up.
        const qint64 id = nextId(db, "select max(id) as n from images", 900000);
        if (!storeFile(uploadDir, QStringLiteral("images"), id, safeExtension(file->fileName), file->bytes))
            return ServiceReply::failure(QStringLiteral("保存文件失败"), 500);
        const Json& e = *ext;
        // Optional details get defaults: a missing or non-integer no becomes -1, the others an
        // empty text or false.
        db.exec("insert into images(id, bookId, name, no, multiTag, isAddendum, remark, category, fileSize, "
                "timestamp, isDeleted, uploader) values(?,?,?,?,?,?,?,?,?,?,0,?)",
                {id, e["bookId"], e["name"], intOf(e.value("no", Json()), -1), e.value("mt", Json("")),
                 e.value("ia", Json(false)), e.value("r", Json("")), e.value("c", Json("")),
                 static_cast<qint64>(file->bytes.size()), nextStamp(), e["ln"]});
        // Holds only after the control route has stored 1 for autoRelease; otherwise the image
        // waits for a review.
        if (!db.queryOne("select value from meta where key='autoReleaseImages' and value=1").is_null())
            db.exec("insert or ignore into released_images(id) values(?)", {id});
        // The id is sent as text, "900000", whereas the song and cover routes send a number.
        return ServiceReply::envelope(Json(std::to_string(id)));
    });
    route("POST", "/image/upload", [&db, uploadDir, nextStamp, part, missingPart](const ServiceRequest& r) {
        const qint64 id = r.headerInt("imageId");
        // The id and the uploader must both match, so an unknown image and someone else's image
        // get the same answer.
        if (db.queryOne("select id from images where id=? and uploader=?", {id, text(r.header("loginName"))})
                .is_null())
            return ServiceReply::failure(QStringLiteral("只能修改自己上传的歌谱"));
        const auto file = part(r);
        if (!file)
            return missingPart();
        if (!storeFile(uploadDir, QStringLiteral("images"), id, safeExtension(file->fileName), file->bytes))
            return ServiceReply::failure(QStringLiteral("保存文件失败"), 500);
        // Clearing isDeleted brings back an image that a review rejected with state 0. The new
        // stamp marks the change; released_images is not touched here.
        db.exec("update images set fileSize=?, timestamp=?, isDeleted=0 where id=?",
                {static_cast<qint64>(file->bytes.size()), nextStamp(), id});
        return ServiceReply::envelope(Json("ok"));
    });
    route("POST", "/music/upload", [&db, uploadDir, part, missingPart](const ServiceRequest& r) {
        const QString loginName = r.header("loginName");
        const qint64 imageId = r.headerInt("imageId");
        // The fallback -1 makes a missing type fail the check below rather than pass as 0.
        const qint64 type = r.headerInt("type", -1);
        const Json image = db.queryOne("select * from images where id=?", {imageId});
        if (loginName.isEmpty() || image.is_null() || (type != 0 && type != 1))
            return ServiceReply::failure(QStringLiteral("参数错误"));
        const auto file = part(r);
        if (!file)
            return missingPart();
        const qint64 musicId = nextId(db, "select max(musicId) as n from music", 900000);
        if (!storeFile(uploadDir, QStringLiteral("music"), musicId, safeExtension(file->fileName),
                       file->bytes))
            return ServiceReply::failure(QStringLiteral("保存文件失败"), 500);
        // The song takes its book and name from the image and starts in state 2, waiting for
        // review.
        db.exec("insert into music(musicId, imageId, bookId, name, type, state, size, uploader, uploadTime) "
                "values(?,?,?,?,?,2,?,?,?)",
                {musicId, imageId, image["bookId"], image["name"], type,
                 static_cast<qint64>(file->bytes.size()), text(loginName),
                 QDateTime::currentMSecsSinceEpoch()});
        // The user's own score shows its new song at once.
        db.exec(type == 0 ? "update images set gId=? where id=? and uploader=?"
                          : "update images set bId=? where id=? and uploader=?",
                {musicId, imageId, text(loginName)});
        return ServiceReply::envelope(Json(musicId));
    });
    prefixRoute("POST", "/music/FrontCover/", [&db, uploadDir, part, missingPart](const ServiceRequest& r) {
        bool ok = false;
        // The list id is the last path segment: /music/FrontCover/12 gives 12. Text that is not a
        // number leaves ok false and is refused before the query.
        const qint64 listId = r.path.section(QLatin1Char('/'), -1).toLongLong(&ok);
        if (!ok || db.queryOne("select id from song_lists where id=? and loginName=?",
                               {listId, text(r.header("loginName"))})
                       .is_null())
            return ServiceReply::failure(QStringLiteral("歌单不存在"));
        const auto file = part(r);
        if (!file)
            return missingPart();
        // Each cover upload takes a new id rather than writing over the list's current one.
        const qint64 imageId = nextId(db, "select max(imageId) as n from song_lists", 900000);
        if (!storeFile(uploadDir, QStringLiteral("covers"), imageId, safeExtension(file->fileName),
                       file->bytes))
            return ServiceReply::failure(QStringLiteral("保存文件失败"), 500);
        db.exec("update song_lists set imageId=? where id=?", {imageId, listId});
        return ServiceReply::envelope(Json(imageId));
    });
    // {"kind": "image" or "music", "id": N, "state": S}: music states as the service keeps them
    // (0 rejected, 1 released, 2 to 4 waiting); an image is rejected by 0 and released into the
    // catalogue by 1. {"autoRelease": true} releases every later image upload at once.
    route("POST", "/control/review", [&db](const ServiceRequest& r) {
        const auto body = parseBoundedJson(r.body);
        // autoRelease is looked at first; when it is present, kind, id and state are ignored.
        if (body && body->is_object() && body->contains("autoRelease")) {
            // Only the JSON value true switches it on; 1 or "true" stores 0.
            db.exec("replace into meta(key, value) values('autoReleaseImages', ?)",
                    {Json((*body)["autoRelease"] == true ? 1 : 0)});
            return ServiceReply::envelope(Json("ok"));
        }
        if (!body || !body->is_object() || !body->value("id", Json()).is_number_integer() ||
            !body->value("state", Json()).is_number_integer())
            return ServiceReply::failure(QStringLiteral("参数错误"));
        const Json& b = *body;
        // Any other kind, or none, is handled as music.
        if (b.value("kind", Json("")) == "image") {
            db.exec("update images set isDeleted=? where id=?", {intOf(b["state"]) == 0, b["id"]});
            // changes() tells whether the update found the image, so an unknown id never reaches
            // released_images. The insert runs only in the first branch, so the second test still
            // sees the update's count. State 1 releases, while 0 and other values such as 2
            // withdraw the release; only 0 also marks the image deleted.
            if (db.changes() > 0 && intOf(b["state"]) == 1)
                db.exec("insert or ignore into released_images(id) values(?)", {b["id"]});
            else if (db.changes() > 0)
                db.exec("delete from released_images where id=?", {b["id"]});
            return ServiceReply::envelope(Json("ok"));
        } else
            db.exec("update music set state=? where musicId=?", {b["state"], b["id"]});
        // No changed row means that no song has this id.
        return db.changes() > 0 ? ServiceReply::envelope(Json("ok"))
                                : ServiceReply::failure(QStringLiteral("不存在"));
    });
}

} // namespace UploadRoutes
