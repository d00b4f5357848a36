/*
 * Answers the online service's requests from one SQLite database and two file folders. open()
 * makes the schema, seeds a new state from the sample SQL and fills two route tables; handle()
 * then finds a handler by method and path and turns an exception into a 500. A typical handler
 * reads headers, query or JSON body, runs SQL through m_db, shapes the rows with a Json helper and
 * wraps them in an envelope. Synced tables carry stamps from nextStamp(), which clients send back
 * to fetch what is newer.
 */
#include "tools/local-service/service_store.h"

#include "app/core/bounded_json.h"

#include "tools/local-service/account_routes.h"
#include "tools/local-service/lyric_routes.h"
#include "tools/local-service/upload_routes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>

#include "velmora_build_settings.h"

namespace {
using Json = nlohmann::ordered_json;

// Page length of "/music/SongList". The pos parameter there is a row offset, so the second page
// starts at pos 20, not at pos 1.
constexpr int kPageSize = 20;
// Upper bound of the hottest, recommended, recent and search replies.
constexpr int kFeedSize = 50;

Json text(const QString& value)
{
    return Json(value.toStdString());
}

// Accepts a value of another type: null becomes an empty string and the rest its JSON text, so a
// loginName sent as the number 42 is read as "42".
QString textOf(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return QString();
    return QString::fromStdString(value.dump());
}

// Reads a number leniently. True is 1, while a string, a fraction or null gives the fallback, so
// an id sent as "7" in quotes counts as missing. Callers rely on this for SQL sums over no rows,
// which come back as null.
qint64 intOf(const Json& value, qint64 fallback = 0)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    return fallback;
}

// SQLite has no boolean type, so a stored flag comes back as 0 or 1, while a request body may
// carry true or false. Both forms are taken here.
bool boolOf(const Json& value)
{
    return value.is_boolean() ? value.get<bool>() : intOf(value) != 0;
}

// The body of a POST: a JSON value, or null when it is empty or broken.
Json bodyJson(const ServiceRequest& request)
{
    if (request.body.isEmpty())
        return Json();
    // The null that stands for a broken body is neither an object nor a string, so a handler's
    // type test refuses it along with a body of the wrong shape.
    return parseBoundedJson(request.body).value_or(Json());
}

// A file that cannot be opened and an empty one both give an empty string, which seedFromSql()
// reports as not there.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Makes the short size texts of the download list: 1572864 bytes give "1.5M". Below 1 MiB the size
// is rounded up to whole KiB, so a single byte shows as "1K" and not as "0K". Zero or less gives
// an empty text.
QString formatSize(qint64 bytes)
{
    if (bytes <= 0)
        return QString();
    if (bytes >= 1024 * 1024)
        return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral("M");
    return QString::number((bytes + 1023) / 1024) + QStringLiteral("K");
}

// Formats in the local time zone of the machine that runs the service, so the text for one stored
// value depends on where it runs.
QString formatStamp(qint64 millis)
{
    return QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// SHA-256 over the salt followed by the password, in hex. Registration, the control account and
// the login share this function; a change to the formula would lock out the accounts in existing
// state files.
QString passwordHash(const QString& salt, const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Runs on every start and leaves existing tables alone, so a column added here does not reach a
// state file that already has the table. images.id has an index but no unique key, which is why
// code that rewrites an image deletes the old row first. An image with an empty uploader belongs
// to the catalogue; any other is a user's upload.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value);
CREATE TABLE IF NOT EXISTS books(id INTEGER PRIMARY KEY, name TEXT NOT NULL, bookType INTEGER NOT NULL DEFAULT 0,
  remark TEXT NOT NULL DEFAULT '', timestamp INTEGER NOT NULL DEFAULT 0, orderIndex INTEGER NOT NULL DEFAULT 99,
  categorys TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS images(id INTEGER NOT NULL, bookId INTEGER NOT NULL, name TEXT NOT NULL, no INTEGER NOT NULL,
  multiTag TEXT NOT NULL DEFAULT '', isAddendum INTEGER NOT NULL DEFAULT 0, gId INTEGER NOT NULL DEFAULT 0,
  bId INTEGER NOT NULL DEFAULT 0, category TEXT NOT NULL DEFAULT '', remark TEXT NOT NULL DEFAULT '',
  numberOfStrokes INTEGER NOT NULL DEFAULT 0, firstLetter TEXT NOT NULL DEFAULT '*', fileSize INTEGER NOT NULL DEFAULT 0,
  timestamp INTEGER NOT NULL DEFAULT 0, isDeleted INTEGER NOT NULL DEFAULT 0, uploader TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS imagesById ON images(id);
CREATE TABLE IF NOT EXISTS accounts(id INTEGER PRIMARY KEY AUTOINCREMENT, loginName TEXT NOT NULL UNIQUE,
  salt TEXT NOT NULL, passwordHash TEXT NOT NULL, name TEXT NOT NULL DEFAULT '', qq TEXT NOT NULL DEFAULT '',
  qqId TEXT NOT NULL DEFAULT '', phoneNumber TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '',
  emailVerified INTEGER NOT NULL DEFAULT 0, money REAL NOT NULL DEFAULT 0, createTime TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS followed_books(loginName TEXT NOT NULL, bookId INTEGER NOT NULL, isMarked INTEGER NOT NULL,
  customOrder INTEGER NOT NULL, timestamp INTEGER NOT NULL, PRIMARY KEY(loginName, bookId));
CREATE TABLE IF NOT EXISTS favorite_images(id INTEGER PRIMARY KEY AUTOINCREMENT, loginName TEXT NOT NULL,
  imageId INTEGER NOT NULL, imageCode TEXT, collectionId INTEGER NOT NULL, isDeleted INTEGER NOT NULL,
  localTimestamp INTEGER NOT NULL, uploadTimestamp INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS favorite_collections(id INTEGER PRIMARY KEY AUTOINCREMENT, loginName TEXT NOT NULL,
  name TEXT NOT NULL, remark TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS music(musicId INTEGER PRIMARY KEY, imageId INTEGER NOT NULL, bookId INTEGER NOT NULL,
  name TEXT NOT NULL, type INTEGER NOT NULL DEFAULT 0, singer TEXT NOT NULL DEFAULT '', state INTEGER NOT NULL DEFAULT 1,
  size INTEGER NOT NULL DEFAULT 0, uploader TEXT NOT NULL DEFAULT '', uploadTime INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS music_likes(musicId INTEGER NOT NULL, loginName TEXT NOT NULL, PRIMARY KEY(musicId, loginName));
CREATE TABLE IF NOT EXISTS song_lists(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, singer TEXT NOT NULL DEFAULT '',
  imageId INTEGER NOT NULL DEFAULT 0, tag TEXT NOT NULL DEFAULT '', description TEXT NOT NULL DEFAULT '',
  hitCount INTEGER NOT NULL DEFAULT 0, isPrivate INTEGER NOT NULL DEFAULT 0, loginName TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS song_list_music(listId INTEGER NOT NULL, musicId INTEGER NOT NULL, loginName TEXT NOT NULL,
  addedAt INTEGER NOT NULL, PRIMARY KEY(listId, musicId));
CREATE TABLE IF NOT EXISTS song_list_followers(listId INTEGER NOT NULL, loginName TEXT NOT NULL, PRIMARY KEY(listId, loginName));
CREATE TABLE IF NOT EXISTS config(id INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT NOT NULL UNIQUE, value TEXT NOT NULL,
  timestamp INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS lrc(id INTEGER PRIMARY KEY, content TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS lrc_submissions(id INTEGER NOT NULL, loginName TEXT NOT NULL, content TEXT NOT NULL,
  submittedAt INTEGER NOT NULL, PRIMARY KEY(id, loginName));
CREATE TABLE IF NOT EXISTS words(id INTEGER PRIMARY KEY, content TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS words_submissions(id INTEGER NOT NULL, loginName TEXT NOT NULL, content TEXT NOT NULL,
  version INTEGER NOT NULL, submittedAt INTEGER NOT NULL, PRIMARY KEY(id, loginName));
CREATE TABLE IF NOT EXISTS image_categories(bookId INTEGER PRIMARY KEY, content TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS short_links(code TEXT PRIMARY KEY, musicId INTEGER NOT NULL, imageId INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS released_images(id INTEGER PRIMARY KEY);
CREATE TABLE IF NOT EXISTS statistics(id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL, at INTEGER NOT NULL);
)SQL";
} // namespace

// Looks the name up in lower case, so whoever fills headers has to store the keys in lower case. A
// missing header and an empty one both read as an empty string.
QString ServiceRequest::header(const char* name) const
{
    return QString::fromUtf8(headers.value(QByteArray(name).toLower()));
}

// The whole text must be a number: "12abc" gives the fallback and not 12, and so does a missing
// header or a value that does not fit 64 bits.
qint64 ServiceRequest::headerInt(const char* name, qint64 fallback) const
{
    bool ok = false;
    const qint64 value = header(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// Percent escapes are decoded, so "%26" arrives as "&" inside the value instead of splitting the
// query. A plus sign stays a plus sign, since QUrlQuery does not read it as a blank.
QString ServiceRequest::param(const char* name) const
{
    return query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

qint64 ServiceRequest::paramInt(const char* name, qint64 fallback) const
{
    bool ok = false;
    const qint64 value = param(name).toLongLong(&ok);
    return ok ? value : fallback;
}

// Success and failure share this shape. The code is part of the JSON body and the HTTP status
// keeps its default, so a client has to read the body to notice a failure. The ordered JSON type
// keeps code, msg and result in this order.
ServiceReply ServiceReply::envelope(const Json& result, const QString& msg, int code)
{
    Json json;
    json["code"] = code;
    json["msg"] = msg.toStdString();
    json["result"] = result;
    ServiceReply reply;
    reply.body = QByteArray::fromStdString(json.dump());
    return reply;
}

// The result key is still present, with null as its value.
ServiceReply ServiceReply::failure(const QString& msg, int code)
{
    return envelope(Json(), msg, code);
}

// Sends the bytes bare, without the JSON envelope, under the given content type.
ServiceReply ServiceReply::file(const QByteArray& bytes, const QByteArray& mimeType)
{
    ServiceReply reply;
    reply.contentType = mimeType;
    reply.body = bytes;
    return reply;
}

// For failures that have to show in the HTTP status itself: an unknown route, a refused download,
// a missing file or an exception. The body is the status as text, such as "404".
ServiceReply ServiceReply::httpError(int status)
{
    ServiceReply reply;
    reply.status = status;
    reply.contentType = QByteArrayLiteral("text/plain; charset=utf-8");
    reply.body = QByteArray::number(status);
    return reply;
}

// Lower-case hex MD5 of the UTF-8 text, always 32 characters long; downloadCode() cuts its four
// characters out of it.
QString ServiceStore::requestToken(const QString& value)
{
    return QString::fromLatin1(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Hashes the two numbers written one after the other, so timestamp 1700 and id 25 hash the text
// "170025". Four characters are then taken at a position fixed in the build settings. A client has
// to use the same order and position, or serveDownload() answers 403.
QString ServiceStore::downloadCode(qint64 timestamp, qint64 id)
{
    return requestToken(QString::number(timestamp) + QString::number(id))
        .mid(BuildSettings::kDownloadCodePosition, 4);
}

// Brings the store up in a fixed order: folders, database, schema, seed, routes. Call it once,
// because a second call would append the prefix routes again. Trouble with a sample file does not
// fail the open; it is printed and the catalogue holds less.
bool ServiceStore::open(const QString& statePath, const QString& contentDir, const QString& catalogueSqlDir,
                        QString* error)
{
    m_contentDir = contentDir;
    // With a state file, uploads go to a folder beside it: "/data/s.db" gets "/data/s.db.uploads",
    // so both are found again after a restart. A state in memory uses a temporary folder named
    // after the process id, which keeps two running services apart.
    if (!statePath.isEmpty() && statePath != QLatin1String(":memory:")) {
        // SQLite creates the file but not the folders above it.
        QDir().mkpath(QFileInfo(statePath).absolutePath());
        m_uploadDir = QFileInfo(statePath).absoluteFilePath() + QStringLiteral(".uploads");
    } else {
        m_uploadDir = QDir::temp().filePath(
            QStringLiteral("local-service-uploads-%1").arg(QCoreApplication::applicationPid()));
    }
    if (!m_db.open(statePath.isEmpty() ? QStringLiteral(":memory:") : statePath, error))
        return false;
    if (!createSchema(error))
        return false;
    // seedFromSql() writes this mark, so a state file takes in the sample library once. Later
    // starts leave books and images as the requests have changed them.
    if (m_db.queryOne("select value from meta where key='seeded'").is_null())
        seedFromSql(catalogueSqlDir);
    addRoutes();
    return true;
}

bool ServiceStore::createSchema(QString* error)
{
    return m_db.script(QString::fromUtf8(kSchema), error);
}

// Called once the port is known. A later call changes m_selfUrl but not the host record, which is
// filled in just while m_hosts is null.
void ServiceStore::setSelfUrl(const QString& url)
{
    m_selfUrl = url;
    if (m_hosts.is_null()) {
        // The service names itself as upload host and as the one download host, so a client that
        // follows the list comes back here for its files.
        Json host;
        host["url"] = url.toStdString();
        host["group"] = 1;
        host["type"] = 3;
        m_hosts["uploadHost"] = url.toStdString();
        m_hosts["groupNames"] = "本地线路";
        m_hosts["downloadHosts"] = Json::array({host});
    }
}

// Returns a time in milliseconds that is greater than any it gave before, also across restarts, as
// the last one is kept in meta. If the last stamp is 1005 and the clock says 1000, the result is
// 1006. Clients ask for rows with a timestamp above their own, so two changes within one
// millisecond must not share a stamp, and a clock set back must not hide a change.
qint64 ServiceStore::nextStamp()
{
    const Json row = m_db.queryOne("select value from meta where key='stamp'");
    const qint64 last = row.is_object() ? intOf(row["value"]) : 0;
    const qint64 stamp = std::max(last + 1, QDateTime::currentMSecsSinceEpoch());
    m_db.exec("replace into meta(key, value) values('stamp', ?)", {stamp});
    return stamp;
}

// Finds a file by id whatever its extension: id 7 matches "7.jpg" and "7.png" but not "70.jpg",
// because the dot is part of the pattern. The upload folder is searched first, so an upload takes
// the place of a content file with the same id. Among several matches the first by name is used,
// and no match gives an empty path.
QString ServiceStore::contentFile(const QString& folder, qint64 id) const
{
    // Stops the 0 of an image without audio and the -1 that trailingId() gives for a path without
    // a number.
    if (id < 1)
        return QString();
    const QDir uploads(QDir(m_uploadDir).filePath(folder));
    const QStringList uploaded =
        uploads.entryList({QString::number(id) + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    if (!uploaded.isEmpty())
        return uploads.filePath(uploaded.constFirst());
    // Without a content folder the path below would be relative to the current directory and could
    // pick up unrelated files.
    if (m_contentDir.isEmpty())
        return QString();
    const QDir dir(QDir(m_contentDir).filePath(folder));
    const QStringList matches =
        dir.entryList({QString::number(id) + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    return matches.isEmpty() ? QString() : dir.filePath(matches.constFirst());
}

// Loads the sample SQL into a scratch database in memory and copies it row by row into the state
// tables. The samples have their own table and column names, such as Book with ts and oid, and the
// copy maps them to timestamp and orderIndex.
void ServiceStore::seedFromSql(const QString& sqlDir)
{
    StateDatabase source;
    QString error;
    if (!source.open(QStringLiteral(":memory:"), &error))
        return;
    const QDir dir(sqlDir);
    bool haveCatalogue = false;
    // The list order is the order of execution, each schema ahead of its data.
    for (const char* name :
         {"books_schema.sql", "books_data.sql", "offline_schema.sql", "offline_data.sql"}) {
        const QString sql = readText(dir.filePath(QString::fromLatin1(name)));
        if (sql.isEmpty()) {
            std::fprintf(stderr, "local-service: no %s in %s\n", name, sqlDir.toUtf8().constData());
            continue;
        }
        // A script that fails is reported and the loop goes on. Book and Image are read below only
        // if books_data.sql ran through; lrc and words are tried in either case.
        if (!source.script(sql, &error))
            std::fprintf(stderr, "local-service: %s: %s\n", name, error.toUtf8().constData());
        else if (QLatin1String(name) == QLatin1String("books_data.sql"))
            haveCatalogue = true;
    }
    // One transaction holds the whole copy. SQLite would otherwise commit each insert by itself,
    // which is slow on a file, and a start broken off half-way would leave rows behind without the
    // seeded mark.
    m_db.script(QStringLiteral("BEGIN"));
    if (haveCatalogue) {
        for (const auto& row : source.query("select * from Book")) {
            // The text columns of books are NOT NULL, so a null from the sample becomes an empty
            // string here. The image insert below does the same with its own defaults.
            m_db.exec("insert or replace into books(id,name,bookType,remark,timestamp,orderIndex,categorys) "
                      "values(?,?,?,?,?,?,?)",
                      {row["id"], row["name"], row["booktype"],
                       row["remark"].is_null() ? Json("") : row["remark"], row["ts"], row["oid"],
                       row["categorys"].is_null() ? Json("") : row["categorys"]});
        }
        for (const auto& row : source.query("select * from Image where id > 0")) {
            const qint64 id = intOf(row["id"]);
            const QString image = contentFile(QStringLiteral("images"), id);
            // The size of a file that is present wins over the number in the sample, so the
            // catalogue reports what a download will really send.
            const qint64 size = image.isEmpty() ? intOf(row["fs"]) : QFileInfo(image).size();
            m_db.exec("insert into images(id,bookId,name,no,multiTag,isAddendum,gId,bId,category,remark,"
                      "numberOfStrokes,firstLetter,fileSize,timestamp) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                      {row["id"], row["bookid"], row["n"], row["no"], row["mt"], row["a"], row["gid"],
                       row["bid"], row["category"].is_null() ? Json("") : row["category"],
                       row["remark"].is_null() ? Json("") : row["remark"],
                       row["numberofstrokes"].is_null() ? Json(0) : row["numberofstrokes"],
                       row["firstletter"].is_null() ? Json("*") : row["firstletter"], size, row["ts"]});
            // Every online song and accompaniment id of the catalogue is an audio item.
            for (const auto& [column, type] : {std::pair{"gid", 0}, std::pair{"bid", 1}}) {
                // An image with gid 501 and bid 502 gives two music rows, 501 with type 0 and 502
                // with type 1. A 0 or a null in either column adds nothing.
                const qint64 musicId = intOf(row[column]);
                if (musicId < 1)
                    continue;
                const QString audio = contentFile(QStringLiteral("music"), musicId);
                // Several images can name the same audio id. As musicId is the primary key, the
                // first image keeps the row and later ones are ignored.
                m_db.exec(
                    "insert or ignore into music(musicId,imageId,bookId,name,type,singer,state,size,uploader,"
                    "uploadTime) values(?,?,?,?,?,?,1,?,'',?)",
                    {musicId, id, row["bookid"], row["n"], type, type == 0 ? "示例合唱团" : "示例伴奏",
                     audio.isEmpty() ? 0 : QFileInfo(audio).size(), row["ts"]});
            }
        }
    }
    // The table names come from this fixed pair and can therefore be joined into the statement
    // text.
    for (const char* table : {"lrc", "words"}) {
        const std::string select = std::string("select id, content from ") + table;
        const std::string insert =
            std::string("insert or replace into ") + table + "(id, content) values(?, ?)";
        for (const auto& row : source.query(select.c_str()))
            m_db.exec(insert.c_str(), {row["id"], row["content"]});
    }
    // Written inside the transaction, so the mark and the rows appear together. It is set even if
    // sample files were missing, and a later start of the same state file does not read them
    // again.
    m_db.exec("replace into meta(key, value) values('seeded', 1)");
    m_db.script(QStringLiteral("COMMIT"));
}

// Adds a record or changes it in place. The upsert keeps the row's id, where "replace into" would
// delete the row and give it a new one. The fresh stamp makes the record show up for clients that
// poll "/config", even when the value is the same as before.
ServiceStore::Json ServiceStore::putConfig(const QString& key, const QString& value)
{
    const qint64 stamp = nextStamp();
    m_db.exec("insert into config(key, value, timestamp) values(?, ?, ?) "
              "on conflict(key) do update set value=excluded.value, timestamp=excluded.timestamp",
              {text(key), text(value), stamp});
    return m_db.queryOne("select id, key, value, timestamp from config where key=?", {text(key)});
}

// Applies one catalogue change named by op and returns the changed row, or null with the error
// text set. Fields that the body leaves out keep their stored values, so a renameBook with just id
// and name changes the name and the timestamp.
ServiceStore::Json ServiceStore::changeCatalogue(const Json& body, QString* error)
{
    const QString op = body.is_object() ? textOf(body.value("op", Json())) : QString();
    const Json id = body.is_object() ? body.value("id", Json()) : Json();
    // Without an object the id is null and the call ends here, so field() below can rely on body
    // being an object.
    if (!id.is_number_integer()) {
        *error = QStringLiteral("id missing");
        return Json();
    }
    // A null in the body counts as left out, which keeps nulls away from the NOT NULL columns.
    auto field = [&body](const char* key, Json fallback) {
        const auto it = body.find(key);
        return it == body.end() || it->is_null() ? fallback : *it;
    };
    const qint64 stamp = nextStamp();
    // Both names run the same statement. Without an old row the defaults fill the gaps, so
    // renameBook with an unknown id adds a book.
    if (op == QLatin1String("addBook") || op == QLatin1String("renameBook")) {
        const Json old = m_db.queryOne("select * from books where id=?", {id});
        // Tries the body first, then the stored row, then the default. With an order index of 5
        // stored and none in the body, 5 is written; for a new book it is 99.
        auto keep = [&](const char* key, Json fallback) {
            return field(key, old.is_object() && old.contains(key) ? old[key] : fallback);
        };
        m_db.exec("replace into books(id,name,bookType,remark,timestamp,orderIndex,categorys) "
                  "values(?,?,?,?,?,?,?)",
                  {id, keep("name", Json("")), keep("bookType", Json(0)), keep("remark", Json("")), stamp,
                   keep("orderIndex", Json(99)), keep("categorys", Json(""))});
        return m_db.queryOne("select id, name, bookType, remark, timestamp, orderIndex, categorys from books "
                             "where id=?",
                             {id});
    }
    if (op == QLatin1String("deleteBook")) {
        // books has no isDeleted column, so the row itself goes away. The images of the book are
        // left in place.
        m_db.exec("delete from books where id=?", {id});
        return Json("ok");
    }
    if (op == QLatin1String("putImage")) {
        const Json old = m_db.queryOne("select * from images where id=?", {id});
        auto keep = [&](const char* key, Json fallback) {
            return field(key, old.is_object() && old.contains(key) ? old[key] : fallback);
        };
        // Nothing in the table stops a second row with this id, so the old one has to go first;
        // its values are already held in old. The insert sets isDeleted to 0, which brings a
        // deleted image back, and leaves the uploader at its empty default, which makes the image
        // part of the catalogue.
        m_db.exec("delete from images where id=?", {id});
        m_db.exec(
            "insert into images(id,bookId,name,no,multiTag,isAddendum,gId,bId,category,remark,"
            "numberOfStrokes,firstLetter,fileSize,timestamp,isDeleted) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,0)",
            {id, keep("bookId", Json(0)), keep("name", Json("")), keep("no", Json(0)),
             keep("multiTag", Json("")), Json(boolOf(keep("isAddendum", Json(false))) ? 1 : 0),
             keep("gId", Json(0)), keep("bId", Json(0)), keep("category", Json("")), keep("remark", Json("")),
             keep("numberOfStrokes", Json(0)), keep("firstLetter", Json("*")), keep("fileSize", Json(0)),
             stamp});
        return imageJson(m_db.queryOne("select * from images where id=?", {id}));
    }
    if (op == QLatin1String("deleteImage")) {
        // The row stays, marked and with a new stamp, so a client that syncs by timestamp hears of
        // the deletion.
        m_db.exec("update images set isDeleted=1, timestamp=? where id=?", {stamp, id});
        return imageJson(m_db.queryOne("select * from images where id=?", {id}));
    }
    *error = QStringLiteral("unknown op");
    return Json();
}

// Gives the bodies as the strings that were posted, oldest first, without parsing them.
ServiceStore::Json ServiceStore::statisticsBodies()
{
    Json bodies = Json::array();
    for (const auto& row : m_db.query("select body from statistics order by id"))
        bodies.push_back(row["body"]);
    return bodies;
}

// Expects a full images row. The flags turn from 0 and 1 into JSON booleans; the uploader is not
// sent.
ServiceStore::Json ServiceStore::imageJson(const Json& row) const
{
    Json json;
    json["id"] = row["id"];
    json["bookId"] = row["bookId"];
    json["name"] = row["name"];
    json["no"] = row["no"];
    json["multiTag"] = row["multiTag"];
    json["isAddendum"] = boolOf(row["isAddendum"]);
    json["remark"] = row["remark"];
    json["gId"] = row["gId"];
    json["bId"] = row["bId"];
    json["category"] = row["category"];
    json["numberOfStrokes"] = row["numberOfStrokes"];
    json["firstLetter"] = row["firstLetter"];
    json["fileSize"] = row["fileSize"];
    json["timestamp"] = row["timestamp"];
    json["isDeleted"] = boolOf(row["isDeleted"]);
    return json;
}

// Adds to a music row what lies in other tables or depends on the asking user: likes, list
// membership, the image's number. This costs up to five more queries per row, so long lists get
// slow. A songListId of 0 or less means no list, and referredBy and referredTime are then null.
ServiceStore::Json ServiceStore::musicJson(const Json& row, const QString& loginName, qint64 songListId)
{
    const qint64 musicId = intOf(row["musicId"]);
    // The image row can be gone while the song remains; number and addendum flag then fall back to
    // 0 and false.
    const Json image = m_db.queryOne("select no, isAddendum from images where id=?", {row["imageId"]});
    const qint64 likes =
        intOf(m_db.queryOne("select count(*) as n from music_likes where musicId=?", {musicId})["n"]);
    // An empty login name is a request without a user. It gives false here and below without
    // asking the database.
    const bool liked = !loginName.isEmpty() &&
                       !m_db.queryOne("select 1 as x from music_likes where musicId=? and loginName=?",
                                      {musicId, text(loginName)})
                            .is_null();
    // True when the song is in any list the user owns, not just in the list being shown.
    const bool inFavorites =
        !loginName.isEmpty() &&
        !m_db.queryOne("select 1 as x from song_list_music m join song_lists l on l.id=m.listId "
                       "where m.musicId=? and l.loginName=?",
                       {musicId, text(loginName)})
             .is_null();
    const Json added = songListId > 0 ? m_db.queryOne("select loginName, addedAt from song_list_music where "
                                                      "listId=? and musicId=?",
                                                      {songListId, musicId})
                                      : Json();
    Json json;
    json["musicId"] = musicId;
    json["imageId"] = row["imageId"];
    json["bookId"] = row["bookId"];
    json["name"] = row["name"];
    json["musicName"] = row["name"];
    json["type"] = row["type"];
    json["singer"] = row["singer"];
    // The count of likes is sent as a string, the same way "/music/zan" answers.
    json["zan"] = std::to_string(likes);
    json["referredBy"] = added.is_null() ? Json() : added["loginName"];
    json["referredTime"] = added.is_null() ? Json() : text(formatStamp(intOf(added["addedAt"])));
    json["songListId"] = songListId;
    json["no"] = image.is_null() ? Json(0) : image["no"];
    json["isAddendum"] = image.is_null() ? false : boolOf(image["isAddendum"]);
    json["state"] = row["state"];
    json["size"] = row["size"];
    json["isFavorite"] = inFavorites;
    json["isZan"] = liked;
    return json;
}

// The statement must select all columns of music, as "m.*" does, because musicJson() reads them by
// name.
ServiceStore::Json ServiceStore::musicRows(const char* sql, const std::vector<Json>& params,
                                           const QString& loginName, qint64 songListId)
{
    Json list = Json::array();
    for (const auto& row : m_db.query(sql, params))
        list.push_back(musicJson(row, loginName, songListId));
    return list;
}

// loveCount is counted from the followers on each read and not stored, so it cannot drift from
// them. isFavorite means here that the user follows the list; for a song it means that the song is
// in one of the user's own lists.
ServiceStore::Json ServiceStore::songListJson(const Json& row, const QString& loginName)
{
    const qint64 id = intOf(row["id"]);
    const qint64 followers =
        intOf(m_db.queryOne("select count(*) as n from song_list_followers where listId=?", {id})["n"]);
    const bool followed =
        !loginName.isEmpty() && !m_db.queryOne("select 1 as x from song_list_followers where "
                                               "listId=? and loginName=?",
                                               {id, text(loginName)})
                                     .is_null();
    Json json;
    json["id"] = id;
    json["name"] = row["name"];
    json["singer"] = row["singer"];
    json["imageId"] = row["imageId"];
    json["tag"] = row["tag"];
    json["description"] = row["description"];
    json["hitCount"] = row["hitCount"];
    json["loveCount"] = followers;
    json["isPrivate"] = boolOf(row["isPrivate"]);
    json["isFavorite"] = followed;
    json["uploader"] = row["loginName"];
    json["loginName"] = row["loginName"];
    return json;
}

ServiceStore::Json ServiceStore::songListRows(const char* sql, const std::vector<Json>& params,
                                              const QString& loginName)
{
    Json list = Json::array();
    for (const auto& row : m_db.query(sql, params))
        list.push_back(songListJson(row, loginName));
    return list;
}

// Copies named columns instead of the whole row, which keeps salt and hash out of the reply; the
// password key is sent as null. A new account column has to be added here before clients see it.
ServiceStore::Json ServiceStore::accountJson(const Json& row) const
{
    Json json;
    json["id"] = row["id"];
    json["loginName"] = row["loginName"];
    json["password"] = nullptr;
    json["name"] = row["name"];
    json["qq"] = row["qq"];
    json["qqId"] = row["qqId"];
    json["phoneNumber"] = row["phoneNumber"];
    json["email"] = row["email"];
    json["emailVerified"] = boolOf(row["emailVerified"]);
    json["money"] = row["money"].is_number() ? row["money"].get<double>() : 0.0;
    json["createTime"] = row["createTime"];
    return json;
}

// Lists songs in the order they were added. The inner join skips entries whose song no longer
// exists, which happens because "/music/delete" does not touch song_list_music.
ServiceReply ServiceStore::listSongs(qint64 listId, const QString& loginName)
{
    return ServiceReply::envelope(
        musicRows("select m.* from music m join song_list_music s on s.musicId=m.musicId "
                  "where s.listId=? order by s.addedAt",
                  {listId}, loginName, listId));
}

// Sends one file to a client that can compute the code for its id and timestamp. A missing or
// malformed number becomes -1 and is refused with 403, as a wrong code is. A right code for an id
// without a file gives 404.
ServiceReply ServiceStore::serveDownload(const ServiceRequest& request, const QString& folder,
                                         const QByteArray& mime)
{
    const qint64 id = request.paramInt("id", -1);
    const qint64 timestamp = request.paramInt("timestamp", -1);
    if (id < 1 || timestamp < 0 || request.param("code") != downloadCode(timestamp, id))
        return ServiceReply::httpError(403);
    const QString path = contentFile(folder, id);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return ServiceReply::httpError(404);
    return ServiceReply::file(file.readAll(), mime);
}

ServiceReply ServiceStore::handle(const ServiceRequest& request)
{
    // A request the routes did not foresee answers 500 instead of ending the service.
    try {
        // nlohmann throws on a type mismatch, for example when value() is called on an array.
        // Statements that a handler ran before the throw stay in effect, since no transaction is
        // opened around the call.
        return route(request);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "local-service: %s %s: %s\n", request.method.constData(),
                     request.path.toUtf8().constData(), e.what());
        return ServiceReply::httpError(500);
    }
}

// Keys are method, blank and path, such as "GET /lrc", so one path can have separate GET and POST
// handlers. The exact table is asked first, so a fixed path wins over a prefix that would also fit
// it.
ServiceReply ServiceStore::route(const ServiceRequest& request)
{
    const auto exact =
        m_routes.constFind(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    if (exact != m_routes.constEnd())
        return (*exact)(request);
    // Prefixes are tried in the order they were added and the first match wins. A prefix that
    // continues another one has to be registered before it.
    for (const auto& [prefix, handler] : m_prefixRoutes) {
        if ((QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path).startsWith(prefix))
            return handler(request);
    }
    return ServiceReply::httpError(404);
}

// Fills both route tables. Handlers capture this, so the store must stay at its address while they
// exist, and they hold the helper lambdas below by copy because those end with this function.
void ServiceStore::addRoutes()
{
    // A later handler for the same method and path replaces the earlier one without notice.
    auto route = [this](const char* method, const char* path, Handler handler) {
        m_routes.insert(QLatin1String(method) + QLatin1Char(' ') + QLatin1String(path), std::move(handler));
    };
    auto prefixRoute = [this](const char* method, const char* path, Handler handler) {
        m_prefixRoutes.append(
            {QLatin1String(method) + QLatin1Char(' ') + QLatin1String(path), std::move(handler)});
    };
    // "/music/list/detail/42" gives 42. A last segment that is empty or not a number gives -1,
    // which no autoincrement id has.
    auto trailingId = [](const ServiceRequest& request) {
        bool ok = false;
        const qint64 id = request.path.section(QLatin1Char('/'), -1).toLongLong(&ok);
        return ok ? id : -1;
    };
    auto ok = [](const char* message = "ok") { return ServiceReply::envelope(Json(message)); };

    // The service itself.
    route("GET", "/ping", [](const ServiceRequest&) { return ServiceReply::envelope(Json(1)); });
    route("GET", "/config", [this](const ServiceRequest& r) {
        Json list = Json::array();
        // Strictly newer, so a client sends the highest timestamp it holds and gets back just what
        // changed since.
        for (const auto& row :
             m_db.query("select id, key, value, timestamp from config where timestamp > ? order by id",
                        {r.paramInt("timestamp")})) {
            Json entry;
            entry["id"] = row["id"];
            // Echoed from the query and not stored with the record; 19 stands in when the client
            // sends none.
            entry["appId"] = r.paramInt("appId", 19);
            entry["key"] = row["key"];
            entry["value"] = row["value"];
            entry["timestamp"] = row["timestamp"];
            list.push_back(entry);
        }
        return ServiceReply::envelope(list);
    });
    // Reads m_hosts at request time, because setSelfUrl() fills it after the routes are in place.
    route("GET", "/hosts", [this](const ServiceRequest&) { return ServiceReply::envelope(m_hosts); });
    route("POST", "/statistics", [this, ok](const ServiceRequest& r) {
        // The body is kept as it came, even if it is not JSON, so statisticsBodies() can show just
        // what a client sent.
        m_db.exec("insert into statistics(body, at) values(?, ?)",
                  {r.body.toStdString(), QDateTime::currentMSecsSinceEpoch()});
        return ok();
    });

    // Files.
    route("GET", "/download/image", [this](const ServiceRequest& r) {
        // The content type follows from the route. contentFile() accepts any extension, so a PNG
        // stored under the id is announced as JPEG too.
        return serveDownload(r, QStringLiteral("images"), "image/jpeg");
    });
    route("GET", "/download/music", [this](const ServiceRequest& r) {
        return serveDownload(r, QStringLiteral("music"), "audio/mpeg");
    });
    prefixRoute("GET", "/Music/FrontCover/", [this, trailingId](const ServiceRequest& r) {
        // Without a cover the path is empty and the open below fails, which gives the 404.
        QFile file(contentFile(QStringLiteral("covers"), trailingId(r)));
        if (!file.open(QIODevice::ReadOnly))
            return ServiceReply::httpError(404);
        return ServiceReply::file(file.readAll(), "image/png");
    });

    // Catalogue and books.
    route("GET", "/catalogue/book", [this](const ServiceRequest& r) {
        Json list = Json::array();
        for (auto row :
             m_db.query("select id, name, bookType, remark, timestamp, orderIndex, categorys from books "
                        "where timestamp > ? order by orderIndex, id",
                        {r.paramInt("ts")}))
            list.push_back(row);
        return ServiceReply::envelope(list);
    });
    route("GET", "/catalogue/image", [this](const ServiceRequest& r) {
        Json list = Json::array();
        // A user's upload is held back until its id is in released_images, while catalogue images
        // pass through their empty uploader. Deleted images are sent as well, with isDeleted true,
        // so that clients can drop them.
        for (const auto& row : m_db.query("select * from images where timestamp > ? and (uploader='' or id "
                                          "in (select id from released_images)) "
                                          "order by id",
                                          {r.paramInt("ts")}))
            list.push_back(imageJson(row));
        return ServiceReply::envelope(list);
    });
    route("GET", "/image/uploadBooks", [this](const ServiceRequest&) {
        Json list = Json::array();
        for (auto row :
             m_db.query("select id, name, bookType, remark, timestamp, orderIndex, categorys from books "
                        "where bookType <> 2 order by orderIndex, id"))
            list.push_back(row);
        return ServiceReply::envelope(list);
    });
    route("GET", "/download/list", [this](const ServiceRequest&) {
        Json list = Json::array();
        // Builds three size texts per book: type 1 audio goes to bSize, type 0 audio to gSize and
        // the images to pSize.
        for (const auto& book : m_db.query("select id, name from books order by orderIndex, id")) {
            // A catalogue without sizes counts the image files the service holds.
            qint64 images = 0;
            for (const auto& image :
                 m_db.query("select id, fileSize from images where bookId=?", {book["id"]})) {
                // A stored size above 0 is used as it is. Otherwise the file is measured, and an
                // absent file counts as 0.
                const qint64 size = intOf(image["fileSize"]);
                images += size > 0
                              ? size
                              : QFileInfo(contentFile(QStringLiteral("images"), intOf(image["id"]))).size();
            }
            // sum() over no rows is null. intOf() reads that as 0 and formatSize() turns it into
            // an empty text.
            const qint64 songs = intOf(m_db.queryOne(
                "select sum(size) as n from music where bookId=? and type=0", {book["id"]})["n"]);
            const qint64 accompaniments = intOf(m_db.queryOne(
                "select sum(size) as n from music where bookId=? and type=1", {book["id"]})["n"]);
            Json entry;
            entry["bookName"] = book["name"];
            entry["bSize"] = formatSize(accompaniments).toStdString();
            entry["gSize"] = formatSize(songs).toStdString();
            entry["pSize"] = formatSize(images).toStdString();
            list.push_back(entry);
        }
        return ServiceReply::envelope(list);
    });
    route("GET", "/favorite/books", [this](const ServiceRequest& r) {
        Json list = Json::array();
        // Books the user has unmarked are sent too, with isMarked false, so the change reaches the
        // user's other clients. The stamp comes from the ts header here, while the catalogue
        // routes read ts from the query.
        for (const auto& row :
             m_db.query("select bookId, isMarked, customOrder, timestamp, loginName from "
                        "followed_books where loginName=? and timestamp > ? order by bookId",
                        {text(r.header("loginName")), r.headerInt("ts")})) {
            Json entry = row;
            entry["isMarked"] = boolOf(row["isMarked"]);
            list.push_back(entry);
        }
        return ServiceReply::envelope(list);
    });
    route("POST", "/favorite/books", [this](const ServiceRequest& r) {
        const Json book = bodyJson(r);
        const QString loginName = textOf(book.value("loginName", Json()));
        if (!book.is_object() || loginName.isEmpty() || !book.value("bookId", Json()).is_number_integer())
            return ServiceReply::failure(QStringLiteral("参数错误"));
        const qint64 stamp = nextStamp();
        // One row per user and book: following again overwrites it. Unfollowing is the same call
        // with isMarked false, and the row stays to carry the change to other clients.
        m_db.exec("replace into followed_books(loginName, bookId, isMarked, customOrder, timestamp) "
                  "values(?,?,?,?,?)",
                  {text(loginName), book["bookId"], boolOf(book.value("isMarked", Json(false))),
                   intOf(book.value("customOrder", Json(99)), 99), stamp});
        // Echoes what the client sent together with the new stamp, so the client can store the
        // value the server compares with.
        Json stored = book;
        stored["timestamp"] = stamp;
        return ServiceReply::envelope(stored);
    });

    // Favourites.
    route("GET", "/favorite/images", [this](const ServiceRequest& r) {
        Json list = Json::array();
        // Deleted favourites are included, and the rows come in the order they were uploaded.
        for (const auto& row :
             m_db.query("select * from favorite_images where loginName=? and uploadTimestamp > ? "
                        "order by uploadTimestamp",
                        {text(r.header("loginName")), r.paramInt("ts")})) {
            Json entry;
            entry["id"] = row["id"];
            entry["imageId"] = row["imageId"];
            entry["imageCode"] = row["imageCode"];
            entry["collectionId"] = row["collectionId"];
            entry["isDeleted"] = boolOf(row["isDeleted"]);
            entry["localTimestamp"] = row["localTimestamp"];
            entry["uploadTimestamp"] = row["uploadTimestamp"];
            entry["loginName"] = row["loginName"];
            list.push_back(entry);
        }
        return ServiceReply::envelope(list);
    });
    // Adds or deletes a favourite. The item is found by imageId or, when that is 0, by imageCode,
    // so something known just by its code can be kept as well.
    auto storeFavorite = [this, ok](const ServiceRequest& r, bool deleted) {
        const Json favorite = bodyJson(r);
        const QString loginName =
            favorite.is_object() ? textOf(favorite.value("loginName", Json())) : QString();
        // The name is empty for a body that is not an object too, so the value() calls below work
        // on an object.
        if (loginName.isEmpty())
            return ServiceReply::failure(QStringLiteral("参数错误"));
        const qint64 imageId = intOf(favorite.value("imageId", Json()));
        const QString imageCode = textOf(favorite.value("imageCode", Json()));
        const Json existing =
            imageId != 0
                ? m_db.queryOne("select id from favorite_images where loginName=? and imageId=?",
                                {text(loginName), imageId})
                : m_db.queryOne(
                      "select id from favorite_images where loginName=? and imageId=0 and imageCode=?",
                      {text(loginName), text(imageCode)});
        const qint64 stamp = nextStamp();
        const qint64 local = intOf(favorite.value("localTimestamp", Json()));
        if (existing.is_null()) {
            // Deleting an unknown favourite stores a row that is already marked deleted, so the
            // user's other clients still hear of it.
            m_db.exec("insert into favorite_images(loginName, imageId, imageCode, collectionId, isDeleted, "
                      "localTimestamp, uploadTimestamp) values(?,?,?,?,?,?,?)",
                      {text(loginName), imageId, imageCode.isEmpty() ? Json() : text(imageCode),
                       intOf(favorite.value("collectionId", Json())), deleted, local, stamp});
        } else if (deleted) {
            // The collection is left as it was; adding the item again sets it anew and clears the
            // mark.
            m_db.exec(
                "update favorite_images set isDeleted=1, localTimestamp=?, uploadTimestamp=? where id=?",
                {local, stamp, existing["id"]});
        } else {
            m_db.exec(
                "update favorite_images set collectionId=?, isDeleted=0, localTimestamp=?, uploadTimestamp=? "
                "where id=?",
                {intOf(favorite.value("collectionId", Json())), local, stamp, existing["id"]});
        }
        return ok();
    };
    // Tests make the account that several clients then share.
    route("POST", "/control/account", [this](const ServiceRequest& r) {
        const Json body = bodyJson(r);
        const QString loginName =
            body.is_object() ? textOf(body.value("loginName", Json())).trimmed() : QString();
        const QString password =
            body.is_object() ? textOf(body.value("password", Json())).trimmed() : QString();
        if (loginName.isEmpty() || password.isEmpty())
            return ServiceReply::failure(QStringLiteral("账号和密码不能为空"));
        // Asking first gives the client a readable message; the UNIQUE column alone would just
        // make the insert fail.
        if (!m_db.queryOne("select id from accounts where loginName=?", {text(loginName)}).is_null())
            return ServiceReply::failure(QStringLiteral("账号已存在"));
        // Each account gets its own random 64-bit salt, so equal passwords do not give equal
        // hashes.
        const QString salt = QString::number(QRandomGenerator::global()->generate64(), 16);
        m_db.exec("insert into accounts(loginName, salt, passwordHash, name, qq, qqId, phoneNumber, email, "
                  "createTime) values(?,?,?,'','','','','',?)",
                  {text(loginName), text(salt), text(passwordHash(salt, password)),
                   text(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))});
        // lastInsertId() speaks of the latest insert on this connection, so no other insert may
        // come between the two statements.
        return ServiceReply::envelope(
            accountJson(m_db.queryOne("select * from accounts where id=?", {m_db.lastInsertId()})));
    });
    route("POST", "/favorite/image",
          [storeFavorite](const ServiceRequest& r) { return storeFavorite(r, false); });
    route("POST", "/favorite/image/delete",
          [storeFavorite](const ServiceRequest& r) { return storeFavorite(r, true); });
    route("GET", "/favorite/collections", [this](const ServiceRequest& r) {
        Json list = Json::array();
        for (auto row :
             m_db.query("select id, name, remark, loginName from favorite_collections where loginName=? "
                        "order by id",
                        {text(r.header("loginName"))}))
            list.push_back(row);
        return ServiceReply::envelope(list);
    });
    route("POST", "/favorite/collection", [this](const ServiceRequest& r) {
        const Json collection = bodyJson(r);
        const QString loginName =
            collection.is_object() ? textOf(collection.value("loginName", Json())) : QString();
        const QString name = collection.is_object() ? textOf(collection.value("name", Json())) : QString();
        if (loginName.isEmpty() || name.isEmpty())
            return ServiceReply::failure(QStringLiteral("参数错误"));
        qint64 id = intOf(collection.value("id", Json()));
        // A positive id edits that collection; a missing id, or one of 0 or less, adds a new one.
        if (id > 0) {
            m_db.exec("update favorite_collections set name=?, remark=? where id=? and loginName=?",
                      {text(name), collection.value("remark", Json("")), id, text(loginName)});
            // No changed row means either an unknown id or a collection of another user, and both
            // get the same answer.
            if (m_db.changes() == 0)
                return ServiceReply::failure(QStringLiteral("类别不存在"));
        } else {
            m_db.exec("insert into favorite_collections(loginName, name, remark) values(?,?,?)",
                      {text(loginName), text(name), collection.value("remark", Json(""))});
            id = m_db.lastInsertId();
        }
        return ServiceReply::envelope(
            m_db.queryOne("select id, name, remark, loginName from favorite_collections where id=?", {id}));
    });
    route("POST", "/favorite/collection/delete", [this, ok](const ServiceRequest& r) {
        // Answers ok whether or not a row was there, so a repeated request does no harm.
        // Favourites that were in the collection keep its id.
        m_db.exec("delete from favorite_collections where id=? and loginName=?",
                  {r.headerInt("id"), text(r.header("loginName"))});
        return ok();
    });
    route("GET", "/favorite/recommended", [this](const ServiceRequest&) {
        Json list = Json::array();
        // The joins leave out favourites whose image or book no longer exists. An image that three
        // users marked appears three times, once with each name.
        for (const auto& row :
             m_db.query("select f.imageId, f.loginName, f.uploadTimestamp, i.name, i.no, i.multiTag, "
                        "i.isAddendum, i.gId, i.bId, b.name as bookName from favorite_images f "
                        "join images i on i.id=f.imageId join books b on b.id=i.bookId "
                        "where f.isDeleted=0 and f.imageId>0 order by f.uploadTimestamp desc limit ?",
                        {kFeedSize})) {
            Json entry;
            entry["imageId"] = row["imageId"];
            entry["name"] = row["name"];
            entry["no"] = row["no"];
            entry["multiTag"] = row["multiTag"];
            entry["isAddendum"] = boolOf(row["isAddendum"]);
            entry["gId"] = row["gId"];
            entry["bId"] = row["bId"];
            entry["loginName"] = row["loginName"];
            entry["bookName"] = row["bookName"];
            entry["referredBy"] = row["loginName"];
            entry["referredTime"] = formatStamp(intOf(row["uploadTimestamp"])).toStdString();
            list.push_back(entry);
        }
        return ServiceReply::envelope(list);
    });
    route("GET", "/favorite/hottest", [this](const ServiceRequest&) {
        Json list = Json::array();
        // Groups the favourites by image, so each image appears once with its count. Equal counts
        // are ordered by id, which keeps the reply stable between calls.
        for (const auto& row :
             m_db.query("select i.id, i.name, i.no, i.multiTag, i.isAddendum, i.gId, i.bId, "
                        "b.name as bookName, count(*) as markCount from favorite_images f "
                        "join images i on i.id=f.imageId join books b on b.id=i.bookId "
                        "where f.isDeleted=0 group by i.id order by markCount desc, i.id limit ?",
                        {kFeedSize})) {
            Json entry = row;
            entry["isAddendum"] = boolOf(row["isAddendum"]);
            list.push_back(entry);
        }
        return ServiceReply::envelope(list);
    });

    // Songs and accompaniments.
    route("GET", "/music", [this](const ServiceRequest& r) {
        // Type 0 sorts before type 1, so songs come ahead of accompaniments. The image id is read
        // from a header, not from the query.
        return ServiceReply::envelope(
            musicRows("select * from music where imageId=? and state=1 order by type, musicId",
                      {r.headerInt("imageId")}, r.header("loginName")));
    });
    route("GET", "/music/info", [this](const ServiceRequest& r) {
        // Has no filter on state, so a song that the public lists leave out can still be looked up
        // by its id.
        const Json row = m_db.queryOne("select * from music where musicId=?", {r.headerInt("musicId")});
        if (row.is_null())
            return ServiceReply::failure(QStringLiteral("歌曲不存在"));
        return ServiceReply::envelope(musicJson(row, r.header("loginName")));
    });
    route("GET", "/music/Personal", [this](const ServiceRequest& r) {
        const QString loginName = r.header("loginName");
        // Every song of every own list, once per list, so the app can sort them into their lists.
        Json list = Json::array();
        // The list id travels as an extra column beside "m.*", because one song can be in several
        // lists and musicJson() has to be told which one the row is for.
        for (const auto& row :
             m_db.query("select m.*, s.listId as personalListId from music m join song_list_music s on "
                        "s.musicId=m.musicId join song_lists l on l.id=s.listId where l.loginName=? "
                        "order by s.listId, s.addedAt",
                        {text(loginName)}))
            list.push_back(musicJson(row, loginName, intOf(row["personalListId"])));
        return ServiceReply::envelope(list);
    });
    route("GET", "/music/my", [this](const ServiceRequest& r) {
        const QString loginName = r.header("loginName");
        // There is no filter on state here, so users see their own uploads in every state.
        return ServiceReply::envelope(musicRows(
            "select * from music where uploader=? order by uploadTime desc", {text(loginName)}, loginName));
    });
    route("GET", "/music/hottest", [this](const ServiceRequest& r) {
        // Counts l.loginName and not the rows: the left join gives a song without likes one row
        // with nulls, which count(*) would take for one like.
        return ServiceReply::envelope(
            musicRows("select m.* from music m left join music_likes l on l.musicId=m.musicId "
                      "where m.state=1 group by m.musicId order by count(l.loginName) desc, "
                      "m.musicId limit ?",
                      {kFeedSize}, r.header("loginName")));
    });
    route("GET", "/music/recommended", [this](const ServiceRequest& r) {
        return ServiceReply::envelope(
            musicRows("select * from music where state=1 and type=0 order by musicId limit ?", {kFeedSize},
                      r.header("loginName")));
    });
    route("GET", "/music/recent", [this](const ServiceRequest& r) {
        return ServiceReply::envelope(
            musicRows("select * from music where state=1 order by uploadTime desc, musicId desc limit ?",
                      {kFeedSize}, r.header("loginName")));
    });
    route("GET", "/music/list",
          [this](const ServiceRequest& r) { return listSongs(r.paramInt("id"), r.header("loginName")); });
    route("GET", "/music/zan", [this](const ServiceRequest& r) {
        const QString loginName = r.header("loginName");
        const qint64 musicId = r.paramInt("id");
        if (loginName.isEmpty() ||
            m_db.queryOne("select musicId from music where musicId=?", {musicId}).is_null())
            return ServiceReply::failure(QStringLiteral("参数错误"));
        // The primary key over song and user makes a second like a no-op, so the total returned
        // below does not grow with repeated taps.
        m_db.exec("insert or ignore into music_likes(musicId, loginName) values(?, ?)",
                  {musicId, text(loginName)});
        const qint64 likes =
            intOf(m_db.queryOne("select count(*) as n from music_likes where musicId=?", {musicId})["n"]);
        return ServiceReply::envelope(Json(std::to_string(likes)));
    });
    route("POST", "/music/singer", [this, ok](const ServiceRequest& r) {
        const Json body = bodyJson(r);
        if (!body.is_object())
            return ServiceReply::failure(QStringLiteral("参数错误"));
        // The uploader is part of the condition, so no changed row means an unknown song or one
        // that belongs to someone else.
        m_db.exec("update music set singer=? where musicId=? and uploader=?",
                  {body.value("singer", Json("")), intOf(body.value("musicId", Json())),
                   text(r.header("loginName"))});
        return m_db.changes() > 0 ? ok() : ServiceReply::failure(QStringLiteral("只能修改自己上传的歌曲"));
    });
    route("POST", "/music/delete", [this, ok](const ServiceRequest& r) {
        // Just the music row is removed. Entries in song lists remain and are skipped by the join
        // in listSongs().
        m_db.exec("delete from music where musicId=? and uploader=?",
                  {r.headerInt("id"), text(r.header("loginName"))});
        return m_db.changes() > 0 ? ok() : ServiceReply::failure(QStringLiteral("只能删除自己上传的歌曲"));
    });
    prefixRoute("POST", "/music/FrontCover/delete/", [this, trailingId, ok](const ServiceRequest& r) {
        // 0 is also the column's default, so the list is back to the state of one that was made
        // without an image.
        m_db.exec("update song_lists set imageId=0 where id=? and loginName=?",
                  {trailingId(r), text(r.header("loginName"))});
        return m_db.changes() > 0 ? ok() : ServiceReply::failure(QStringLiteral("歌单不存在"));
    });
    route("POST", "/shorten/music", [this](const ServiceRequest& r) {
        const qint64 musicId = r.headerInt("musicId");
        const qint64 imageId = r.headerInt("imageId");
        // A song and image pair that was shortened before gets its old code again, so repeated
        // sharing does not fill the table.
        const Json existing =
            m_db.queryOne("select code from short_links where musicId=? and imageId=?", {musicId, imageId});
        if (!existing.is_null())
            return ServiceReply::envelope(existing["code"]);
        QString code;
        // Draws below 36^5 = 60466176, so a code has at most five characters; small numbers give
        // shorter ones, such as "z" for 35. A code that is already taken is drawn again, which
        // keeps the primary key free of clashes.
        do {
            code = QString::number(QRandomGenerator::global()->bounded(36 * 36 * 36 * 36 * 36), 36);
        } while (!m_db.queryOne("select code from short_links where code=?", {text(code)}).is_null());
        m_db.exec("insert into short_links(code, musicId, imageId) values(?,?,?)",
                  {text(code), musicId, imageId});
        return ServiceReply::envelope(text(code));
    });

    // Song lists.
    route("GET", "/music/PersonalSongList", [this](const ServiceRequest& r) {
        const QString loginName = r.header("loginName");
        return ServiceReply::envelope(songListRows("select * from song_lists where loginName=? order by id",
                                                   {text(loginName)}, loginName));
    });
    route("GET", "/music/FavoriteSongList", [this](const ServiceRequest& r) {
        const QString loginName = r.header("loginName");
        return ServiceReply::envelope(
            songListRows("select l.* from song_lists l join song_list_followers f on "
                         "f.listId=l.id where f.loginName=? order by l.id",
                         {text(loginName)}, loginName));
    });
    route("GET", "/music/SongList", [this](const ServiceRequest& r) {
        const QString loginName = r.header("loginName");
        // Anything but the exact text "true", a missing parameter included, selects the first tab.
        const bool shared = r.param("shared") == QLatin1String("true");
        // The shared tab lists what others made public; the first tab every public list.
        const char* sql =
            shared ? "select * from song_lists where isPrivate=0 and loginName<>? order by id desc "
                     "limit ? offset ?"
                   : "select * from song_lists where isPrivate=0 and ?=? order by hitCount desc, id "
                     "limit ? offset ?";
        // The values have to match the question marks in order: three for the shared tab and four
        // for the other. There "?=?" is bound to 1 and 1 and is always true.
        std::vector<Json> params = shared ? std::vector<Json>{text(loginName), kPageSize, r.paramInt("pos")}
                                          : std::vector<Json>{1, 1, kPageSize, r.paramInt("pos")};
        return ServiceReply::envelope(songListRows(sql, params, loginName));
    });
    route("POST", "/music/List/Search", [this](const ServiceRequest& r) {
        const QString loginName = r.header("loginName");
        const QString key = r.param("key").trimmed();
        // An empty key would turn into the pattern "%%" and match every public list.
        if (key.isEmpty())
            return ServiceReply::envelope(Json::array());
        return ServiceReply::envelope(
            songListRows("select * from song_lists where isPrivate=0 and (name like ? or "
                         "description like ?) order by id limit ?",
                         {text(QLatin1Char('%') + key + QLatin1Char('%')),
                          text(QLatin1Char('%') + key + QLatin1Char('%')), kFeedSize},
                         loginName));
    });
    prefixRoute("GET", "/music/list/detail/", [this, trailingId](const ServiceRequest& r) {
        const qint64 id = trailingId(r);
        const QString loginName = r.header("loginName");
        const Json row = m_db.queryOne("select * from song_lists where id=?", {id});
        // Someone else's private list gets the same message as a missing one, so the reply does
        // not tell that it exists.
        if (row.is_null() || (boolOf(row["isPrivate"]) && textOf(row["loginName"]) != loginName))
            return ServiceReply::failure(QStringLiteral("歌单不存在"));
        // Counted after the access test, so refused requests do not raise the number. The row is
        // read again below so that the reply includes this visit.
        m_db.exec("update song_lists set hitCount=hitCount+1 where id=?", {id});
        return ServiceReply::envelope(
            songListJson(m_db.queryOne("select * from song_lists where id=?", {id}), loginName));
    });
    // Shared by add and update. Adding ignores an id in the body; updating needs one that belongs
    // to the given loginName.
    auto saveList = [this](const ServiceRequest& r, bool create) {
        const Json list = bodyJson(r);
        const QString loginName = list.is_object() ? textOf(list.value("loginName", Json())) : QString();
        const QString name = list.is_object() ? textOf(list.value("name", Json())).trimmed() : QString();
        if (loginName.isEmpty() || name.isEmpty())
            return ServiceReply::failure(QStringLiteral("歌单名称不能为空"));
        qint64 id = intOf(list.value("id", Json()));
        // These six values follow the column order of both statements. The insert appends the
        // owner, the update the id and then the owner, so a new column has to be placed alike in
        // all three spots.
        const std::vector<Json> values{text(name),
                                       list.value("singer", Json("")),
                                       intOf(list.value("imageId", Json())),
                                       list.value("tag", Json("")),
                                       list.value("description", Json("")),
                                       boolOf(list.value("isPrivate", Json(false)))};
        if (create) {
            auto params = values;
            params.push_back(text(loginName));
            m_db.exec("insert into song_lists(name, singer, imageId, tag, description, isPrivate, loginName) "
                      "values(?,?,?,?,?,?,?)",
                      params);
            id = m_db.lastInsertId();
        } else {
            auto params = values;
            params.push_back(id);
            params.push_back(text(loginName));
            m_db.exec("update song_lists set name=?, singer=?, imageId=?, tag=?, description=?, isPrivate=? "
                      "where id=? and loginName=?",
                      params);
            if (m_db.changes() == 0)
                return ServiceReply::failure(QStringLiteral("歌单不存在"));
        }
        return ServiceReply::envelope(
            songListJson(m_db.queryOne("select * from song_lists where id=?", {id}), loginName));
    };
    route("POST", "/music/list/add", [saveList](const ServiceRequest& r) { return saveList(r, true); });
    route("POST", "/music/list/update", [saveList](const ServiceRequest& r) { return saveList(r, false); });
    prefixRoute("POST", "/music/list/delete/", [this, trailingId, ok](const ServiceRequest& r) {
        const qint64 id = trailingId(r);
        m_db.exec("delete from song_lists where id=? and loginName=?", {id, text(r.header("loginName"))});
        if (m_db.changes() == 0)
            return ServiceReply::failure(QStringLiteral("歌单不存在"));
        // Songs and followers are removed only after the delete above has matched id and owner.
        // The other way round, a request from another user would empty the list before being
        // refused.
        m_db.exec("delete from song_list_music where listId=?", {id});
        m_db.exec("delete from song_list_followers where listId=?", {id});
        return ok();
    });
    auto changeListSongs = [this](const ServiceRequest& r, bool add) {
        const QString loginName = r.header("loginName");
        const qint64 listId = r.headerInt("listId");
        // Ownership is tested once before the loop, so the statements inside it can go by the list
        // id alone.
        if (m_db.queryOne("select id from song_lists where id=? and loginName=?", {listId, text(loginName)})
                .is_null())
            return ServiceReply::failure(QStringLiteral("歌单不存在"));
        // The ids come as one header: "5, 7,,9" gives 5, 7 and 9. A part that is not a number
        // becomes 0.
        for (const QString& item : r.header("musicIds").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const qint64 musicId = item.trimmed().toLongLong();
            if (add)
                m_db.exec("insert or ignore into song_list_music(listId, musicId, loginName, addedAt) "
                          "select ?, musicId, ?, ? from music where musicId=?",
                          {listId, text(loginName), QDateTime::currentMSecsSinceEpoch(), musicId});
            else
                m_db.exec("delete from song_list_music where listId=? and musicId=?", {listId, musicId});
        }
        // Returns the whole list after the change, so the client needs no second request.
        return listSongs(listId, loginName);
    };
    route("POST", "/music/list/addMusic",
          [changeListSongs](const ServiceRequest& r) { return changeListSongs(r, true); });
    route("POST", "/music/list/deleteMusic",
          [changeListSongs](const ServiceRequest& r) { return changeListSongs(r, false); });
    prefixRoute("POST", "/music/list/favorite/add/", [this, trailingId, ok](const ServiceRequest& r) {
        const qint64 id = trailingId(r);
        if (m_db.queryOne("select id from song_lists where id=?", {id}).is_null() ||
            r.header("loginName").isEmpty())
            return ServiceReply::failure(QStringLiteral("歌单不存在"));
        // Following twice leaves one row, so a user counts once in loveCount.
        m_db.exec("insert or ignore into song_list_followers(listId, loginName) values(?, ?)",
                  {id, text(r.header("loginName"))});
        return ok();
    });
    prefixRoute("POST", "/music/list/favorite/delete/", [this, trailingId, ok](const ServiceRequest& r) {
        // Answers ok even if the user did not follow the list.
        m_db.exec("delete from song_list_followers where listId=? and loginName=?",
                  {trailingId(r), text(r.header("loginName"))});
        return ok();
    });

    // Lyrics and song words: the checked texts; uploads, checks and task lists are in LyricRoutes.
    route("GET", "/download/lrc", [this](const ServiceRequest& r) {
        // Reads the checked text alone; an upload still waiting for its auditor is not visible
        // here. A song without a text gives an empty string with a success code, not a failure.
        const Json row = m_db.queryOne("select content from lrc where id=?", {r.paramInt("id")});
        return ServiceReply::envelope(row.is_null() ? Json("") : row["content"]);
    });
    route("GET", "/download/text", [this](const ServiceRequest& r) {
        const Json row = m_db.queryOne("select content from words where id=?", {r.paramInt("id")});
        return ServiceReply::envelope(row.is_null() ? Json("") : row["content"]);
    });

    // Score uploads and the search in song words.
    route("GET", "/image/categories", [this](const ServiceRequest& r) {
        const Json row =
            m_db.queryOne("select content from image_categories where bookId=?", {r.paramInt("bookId")});
        // Categories saved through the POST route win over the text that came with the book.
        // Without either, the answer is an empty string.
        if (!row.is_null())
            return ServiceReply::envelope(row["content"]);
        const Json book = m_db.queryOne("select categorys from books where id=?", {r.paramInt("bookId")});
        return ServiceReply::envelope(book.is_null() ? Json("") : book["categorys"]);
    });
    route("POST", "/image/categories", [this, ok](const ServiceRequest& r) {
        const Json body = bodyJson(r);
        if (!body.is_object() || !body.value("id", Json()).is_number_integer())
            return ServiceReply::failure(QStringLiteral("参数错误"));
        // Stores an override beside the book, one row per book id. The categorys column in books
        // stays as it was.
        m_db.exec("replace into image_categories(bookId, content) values(?, ?)",
                  {body["id"], body.value("content", Json(""))});
        return ok();
    });
    route("GET", "/image/my", [this](const ServiceRequest& r) {
        Json list = Json::array();
        // bookId is bound twice: a 0 makes the first half true and lists the uploads of every
        // book, while 3 limits the rows to book 3.
        for (const auto& row :
             m_db.query("select * from images where uploader=? and (?=0 or bookId=?) order by id",
                        {text(r.header("loginName")), r.headerInt("bookId"), r.headerInt("bookId")}))
            list.push_back(imageJson(row));
        return ServiceReply::envelope(list);
    });
    route("POST", "/image/delete", [this, ok](const ServiceRequest& r) {
        m_db.exec("delete from images where id=? and uploader=?",
                  {r.headerInt("id"), text(r.header("loginName"))});
        return m_db.changes() > 0 ? ok() : ServiceReply::failure(QStringLiteral("只能删除自己上传的歌谱"));
    });
    route("POST", "/image/modify", [this, ok](const ServiceRequest& r) {
        const Json song = bodyJson(r);
        if (!song.is_object())
            return ServiceReply::failure(QStringLiteral("参数错误"));
        // The client sends 0 for bookId, gId and bId: the stored ones stay.
        m_db.exec("update images set name=?, no=?, multiTag=?, isAddendum=?, remark=?, category=?, "
                  "isDeleted=0, timestamp=? where id=? and uploader=?",
                  {song.value("name", Json("")), intOf(song.value("no", Json())),
                   song.value("multiTag", Json("")), boolOf(song.value("isAddendum", Json(false))),
                   song.value("remark", Json("")), song.value("category", Json("")), nextStamp(),
                   intOf(song.value("id", Json())), text(r.header("loginName"))});
        // nextStamp() writes to meta as well, but it runs while the parameters are built, before
        // the update is executed. changes() therefore speaks of the update.
        return m_db.changes() > 0 ? ok() : ServiceReply::failure(QStringLiteral("只能修改自己上传的歌谱"));
    });
    route("POST", "/image/search", [this](const ServiceRequest& r) {
        const Json body = bodyJson(r);
        if (!body.is_string())
            return ServiceReply::failure(QStringLiteral("参数错误"));
        QString words = QString::fromStdString(body.get<std::string>());
        // U+3000 is the wide blank that Chinese input methods type. Turned into a plain one, it
        // separates terms just the same.
        words.replace(QChar(0x3000), QLatin1Char(' '));
        const QStringList terms = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (terms.isEmpty())
            return ServiceReply::envelope(Json::array());
        const qint64 bookId = r.headerInt("bookId");
        const qint64 musicType = r.headerInt("musicType");
        Json list = Json::array();
        // A bookId of 0 searches all books. musicType 1 keeps images with a gId, 2 those with a
        // bId, and other values do not filter. The left join keeps scores that have no words.
        for (const auto& row :
             m_db.query("select i.*, b.name as bookName, w.content as words from images i "
                        "join books b on b.id=i.bookId left join words w on w.id=i.id "
                        "where (?=0 or i.bookId=?) and (?<>1 or i.gId>0) and (?<>2 or i.bId>0) "
                        "order by i.bookId, i.no",
                        {bookId, bookId, musicType, musicType})) {
            // Missing words read as empty text, so such a score is still found by its name. The
            // line break stops a term from matching across the border: name "ab" with words "cd"
            // does not contain "bc".
            const QString haystack = textOf(row["name"]) + QLatin1Char('\n') + textOf(row["words"]);
            bool all = true;
            // Every term has to occur somewhere in name or words, in any order and with the same
            // letter case.
            for (const QString& term : terms)
                all = all && haystack.contains(term);
            if (!all)
                continue;
            Json hit;
            hit["id"] = row["id"];
            hit["name"] = row["name"];
            hit["bookName"] = row["bookName"];
            hit["no"] = row["no"];
            hit["multiTag"] = row["multiTag"];
            hit["isAddendum"] = boolOf(row["isAddendum"]);
            hit["gId"] = row["gId"];
            hit["bId"] = row["bId"];
            list.push_back(hit);
            // The limit is counted here because the terms are tested here; a limit in the SQL
            // would cut off rows before they had been compared.
            if (static_cast<int>(list.size()) >= kFeedSize)
                break;
        }
        return ServiceReply::envelope(list);
    });

    // Accounts: enough to log in and register; passwords are kept salted and hashed.
    route("GET", "/account/login", [this](const ServiceRequest& r) {
        const QString loginName = r.header("loginName");
        const QString phone = r.header("phoneNumber");
        // The phone number is tried only when no login name was sent. The test for a non-empty
        // column keeps an empty phone header from finding an account without a number.
        const Json row = !loginName.isEmpty()
                             ? m_db.queryOne("select * from accounts where loginName=?", {text(loginName)})
                             : m_db.queryOne("select * from accounts where phoneNumber=? and phoneNumber<>''",
                                             {text(phone)});
        // The null test has to come first, since a missing row has no salt to read. Unknown
        // account and wrong password share one message.
        if (row.is_null() ||
            passwordHash(textOf(row["salt"]), r.header("password")) != textOf(row["passwordHash"]))
            return ServiceReply::failure(QStringLiteral("账号或密码错误"));
        return ServiceReply::envelope(accountJson(row));
    });
    route("POST", "/account", [this](const ServiceRequest& r) {
        const Json account = bodyJson(r);
        if (!account.is_object())
            return ServiceReply::failure(QStringLiteral("参数错误"));
        const qint64 id = intOf(account.value("id", Json()));
        const QString loginName = textOf(account.value("loginName", Json())).trimmed();
        // An id of 0, also given by a missing or non-integer one, registers a new account; any
        // other id edits the account it names.
        if (id == 0) {
            // Header values lose their surrounding blanks on the way (HTTP strips them), so a
            // password sent in the body is taken the same way or it could never log in.
            const QString password = textOf(account.value("password", Json())).trimmed();
            if (loginName.isEmpty() || password.isEmpty())
                return ServiceReply::failure(QStringLiteral("账号和密码不能为空"));
            if (!m_db.queryOne("select id from accounts where loginName=?", {text(loginName)}).is_null())
                return ServiceReply::failure(QStringLiteral("账号已存在"));
            const QString salt = QString::number(QRandomGenerator::global()->generate64(), 16);
            m_db.exec(
                "insert into accounts(loginName, salt, passwordHash, name, qq, qqId, phoneNumber, email, "
                "createTime) values(?,?,?,?,?,?,?,?,?)",
                {text(loginName), text(salt), text(passwordHash(salt, password)),
                 account.value("name", Json("")), account.value("qq", Json("")),
                 account.value("qqId", Json("")), account.value("phoneNumber", Json("")),
                 account.value("email", Json("")),
                 text(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))});
            return ServiceReply::envelope(
                accountJson(m_db.queryOne("select * from accounts where id=?", {m_db.lastInsertId()})));
        }
        // A new address has not been verified yet.
        m_db.exec("update accounts set emailVerified=0 where id=? and loginName=? and email<>?",
                  {id, text(loginName), account.value("email", Json(""))});
        // Has to run after the reset above, which compares the new address with the stored one;
        // the other way round they would be equal and emailVerified would stay set. Both id and
        // loginName must match, and phone number and password are not changed by this route.
        m_db.exec("update accounts set name=?, qq=?, email=? where id=? and loginName=?",
                  {account.value("name", Json("")), account.value("qq", Json("")),
                   account.value("email", Json("")), id, text(loginName)});
        // Speaks of the second update. SQLite counts matched rows, so saving unchanged values
        // still counts as 1, and 0 means there is no such account.
        if (m_db.changes() == 0)
            return ServiceReply::failure(QStringLiteral("账号不存在"));
        return ServiceReply::envelope(accountJson(m_db.queryOne("select * from accounts where id=?", {id})));
    });
    // These modules register through the same helpers, so their handlers land in the same two
    // tables and follow the same lookup order.
    AccountRoutes::install(m_db, route);
    // Handing over nextStamp() lets uploads draw from the same rising sequence as the catalogue.
    // m_uploadDir must be set by now, which open() does first.
    UploadRoutes::install(
        m_db, m_uploadDir, [this]() { return nextStamp(); }, route, prefixRoute);
    LyricRoutes::install(m_db, route,
                         [this](const QString& loginName) { return m_auditors.contains(loginName); });
}
