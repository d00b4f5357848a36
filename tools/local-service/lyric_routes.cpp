/*
 * Runs LRC texts per song and words per score through one cycle: an upload waits in a submissions
 * table, an auditor's check copies it into the text table, and lookups for editing prefer whatever
 * is waiting. One Lyrics object holds the database reference and the auditor test, and the route
 * handlers share it through a shared_ptr. SQL that differs just by table is written once with
 * placeholders and filled from a TextKind. The credits tables are made here; the text, submission,
 * account, music and image tables must exist by the time a request arrives.
 */
#include "tools/local-service/lyric_routes.h"

#include "tools/local-service/service_store.h"
#include "tools/local-service/state_database.h"

#include <QDateTime>

namespace {
using Json = nlohmann::ordered_json;

// The credits hold login names, not display names, so a changed account name shows on the next
// read. IF NOT EXISTS lets the script run on every start over a state that already has the tables.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS lrc_credits(id INTEGER PRIMARY KEY, editor TEXT NOT NULL DEFAULT '',
  auditor TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS words_credits(id INTEGER PRIMARY KEY, editor TEXT NOT NULL DEFAULT '',
  auditor TEXT NOT NULL DEFAULT '');
)SQL";

Json text(const QString& value)
{
    return Json(value.toStdString());
}

QString textOf(const Json& value)
{
    // A value that is not a string, null included, becomes an empty QString.
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// One kind of text (LRC per song, words per score) and its tables.
struct TextKind
{
    // Table names cannot be bound as SQL parameters, so these are pasted into the statement text.
    // Keep them constants and never fill them from a request.
    const char* texts;       // lrc | words
    const char* submissions; // lrc_submissions | words_submissions
    const char* credits;     // lrc_credits | words_credits
};
// submit() compares addresses to tell the kinds apart, so pass this object itself and not a copy
// of it.
constexpr TextKind kLrc{"lrc", "lrc_submissions", "lrc_credits"};
constexpr TextKind kWords{"words", "words_submissions", "words_credits"};

// Puts the kind's table names into a statement: "select content from {texts}" with kWords becomes
// "select content from words".
std::string sql(const char* pattern, const TextKind& kind)
{
    std::string out(pattern);
    for (const auto& [key, value] : {std::pair<std::string, const char*>{"{texts}", kind.texts},
                                     {"{submissions}", kind.submissions},
                                     {"{credits}", kind.credits}}) {
        // The search starts from the front again after each replacement. It ends because no table
        // name contains a placeholder.
        for (auto at = out.find(key); at != std::string::npos; at = out.find(key))
            out.replace(at, key.size(), value);
    }
    return out;
}

// Serves both kinds of text. The database is held by reference and must outlive the handlers that
// share this object.
class Lyrics
{
public:
    Lyrics(StateDatabase& db, std::function<bool(const QString&)> isAuditor)
        : m_db(db), m_isAuditor(std::move(isAuditor))
    {
        m_db.script(QString::fromUtf8(kSchema));
    }

    // Falls back to the login name when the account is missing or has no name, so an auditor
    // without an account is still shown.
    QString displayName(const QString& loginName)
    {
        if (loginName.isEmpty())
            return {};
        const Json row = m_db.queryOne("select name from accounts where loginName=?", {text(loginName)});
        const QString name = row.is_null() ? QString() : textOf(row["name"]);
        return name.isEmpty() ? loginName : name;
    }

    // The text as a reader gets it. The auditor stays empty for a waiting upload, since nobody has
    // checked that one yet.
    struct Current
    {
        QString content;
        QString editor;
        QString auditor;
        bool waiting = false;
    };
    // The waiting submission when there is one, else the checked text.
    Current current(const TextKind& kind, qint64 id)
    {
        Current out;
        // Submissions are keyed by id and loginName, so several users can wait on the same id; the
        // descending order puts the newest upload first.
        const Json waiting = m_db.queryOne(
            sql("select content, loginName from {submissions} where id=? order by submittedAt desc", kind)
                .c_str(),
            {id});
        const Json credits =
            m_db.queryOne(sql("select editor, auditor from {credits} where id=?", kind).c_str(), {id});
        // Returns before the credits are used: they belong to the checked text, not to this
        // upload.
        if (!waiting.is_null()) {
            out.content = textOf(waiting["content"]);
            out.editor = displayName(textOf(waiting["loginName"]));
            out.waiting = true;
            return out;
        }
        // An id without any text is no error and gives empty strings. A text that came with the
        // sample library has content but no credits.
        const Json row = m_db.queryOne(sql("select content from {texts} where id=?", kind).c_str(), {id});
        out.content = row.is_null() ? QString() : textOf(row["content"]);
        if (!credits.is_null()) {
            out.editor = displayName(textOf(credits["editor"]));
            out.auditor = displayName(textOf(credits["auditor"]));
        }
        return out;
    }

    // The body must be a bare JSON string, not an object. A second upload by the same user
    // replaces the first through the (id, loginName) key and leaves other users' uploads alone.
    ServiceReply submit(const TextKind& kind, const ServiceRequest& r)
    {
        const Json body = bodyJson(r);
        if (!body.is_string() || r.header("loginName").isEmpty())
            return ServiceReply::failure(QStringLiteral("参数错误"));
        // words_submissions has a version column and lrc_submissions has none, so each kind needs
        // its own statement.
        if (&kind == &kLrc)
            m_db.exec(
                "replace into lrc_submissions(id, loginName, content, submittedAt) values(?,?,?,?)",
                {r.paramInt("id"), text(r.header("loginName")), body, QDateTime::currentMSecsSinceEpoch()});
        else
            m_db.exec("replace into words_submissions(id, loginName, content, version, submittedAt) "
                      "values(?,?,?,?,?)",
                      {r.paramInt("id"), text(r.header("loginName")), body, r.headerInt("version"),
                       QDateTime::currentMSecsSinceEpoch()});
        return ServiceReply::envelope(Json("已提交，等待审核"));
    }

    // Publishes the newest upload for the id, then drops every upload waiting for it, older ones
    // by other users included.
    ServiceReply check(const TextKind& kind, const ServiceRequest& r)
    {
        const QString auditor = r.header("loginName");
        // The 403 goes into the envelope's code field, not into the HTTP status.
        if (auditor.isEmpty() || !m_isAuditor(auditor))
            return ServiceReply::failure(QStringLiteral("没有审核权限"), 403);
        const qint64 id = r.paramInt("id");
        const Json latest = m_db.queryOne(
            sql("select content, loginName from {submissions} where id=? order by submittedAt desc", kind)
                .c_str(),
            {id});
        if (latest.is_null())
            return ServiceReply::failure(QStringLiteral("没有待审核的歌词"));
        // Text and credits are written before the submissions are deleted, so a stop in between
        // leaves the upload waiting and it can be checked again.
        m_db.exec(sql("replace into {texts}(id, content) values(?, ?)", kind).c_str(),
                  {id, latest["content"]});
        m_db.exec(sql("replace into {credits}(id, editor, auditor) values(?, ?, ?)", kind).c_str(),
                  {id, latest["loginName"], text(auditor)});
        m_db.exec(sql("delete from {submissions} where id=?", kind).c_str(), {id});
        return ServiceReply::envelope(Json("审核通过"));
    }

    ServiceReply isAuditor(const ServiceRequest& r)
    {
        const QString loginName = r.header("loginName");
        return ServiceReply::envelope(Json(!loginName.isEmpty() && m_isAuditor(loginName)));
    }

    // Gives the waiting text when there is one, so an auditor reads what is to be checked;
    // "/download/lrc" reads the checked text.
    ServiceReply lyricInfo(const ServiceRequest& r)
    {
        const qint64 id = r.paramInt("id");
        const Json music = m_db.queryOne("select musicId, imageId, type from music where musicId=?", {id});
        if (music.is_null())
            return ServiceReply::failure(QStringLiteral("歌曲不存在"));
        const Current now = current(kLrc, id);
        Json info = Json::object();
        info["musicId"] = music["musicId"];
        info["imageId"] = music["imageId"];
        info["musicType"] = music["type"];
        info["content"] = text(now.content);
        info["editor"] = text(now.editor);
        info["editorAccount"] = text(QString());
        info["auditor"] = text(now.auditor);
        info["auditorAccount"] = text(QString());
        return ServiceReply::envelope(info);
    }

    // "todo": no text and nothing waiting; "done": a checked text; "toCheck": a text waiting.
    ServiceReply lrcTasks(const ServiceRequest& r, const QString& which)
    {
        Json items = Json::array();
        for (const Json& row :
             m_db.query("select musicId, imageId, type, singer, size from music where bookId=? "
                        "and state=1 order by imageId, type, musicId",
                        {r.paramInt("bookId")})) {
            const qint64 id = row["musicId"].get<qint64>();
            // A waiting upload wins over a stored text: a song with a checked text and a newer
            // upload is "toCheck", not "done".
            const bool waiting =
                !m_db.queryOne("select id from lrc_submissions where id=? limit 1", {id}).is_null();
            const Json stored = m_db.queryOne("select content from lrc where id=?", {id});
            const bool hasText = !stored.is_null() && !textOf(stored["content"]).isEmpty();
            const QString state = waiting ? QStringLiteral("toCheck")
                                          : (hasText ? QStringLiteral("done") : QStringLiteral("todo"));
            if (state == which)
                items.push_back(row);
        }
        return ServiceReply::envelope(items);
    }

    ServiceReply songWords(const ServiceRequest& r)
    {
        const qint64 id = r.paramInt("id");
        const Current now = current(kWords, id);
        Json task = Json::object();
        task["id"] = id;
        task["content"] = text(now.content);
        task["editor"] = text(now.editor);
        // No auditor is null here, while lyricInfo() sends an empty string.
        task["auditor"] = now.auditor.isEmpty() ? Json(nullptr) : text(now.auditor);
        return ServiceReply::envelope(task);
    }

    ServiceReply wordsTasks(const ServiceRequest& r, bool toCheck)
    {
        Json ids = Json::array();
        for (const Json& row :
             m_db.query("select id from images where bookId=? order by no, id", {r.paramInt("bookId")})) {
            const qint64 id = row["id"].get<qint64>();
            const bool waiting =
                !m_db.queryOne("select id from words_submissions where id=? limit 1", {id}).is_null();
            const Json stored = m_db.queryOne("select content from words where id=?", {id});
            const bool hasText = !stored.is_null() && !textOf(stored["content"]).isEmpty();
            // A score with a checked text and nothing waiting is in neither list.
            if (toCheck ? waiting : (!waiting && !hasText))
                ids.push_back(id);
        }
        return ServiceReply::envelope(ids);
    }

private:
    // With exceptions turned off, a broken body parses to a discarded value. That is not a string,
    // so submit() refuses it with the same test as a wrong type.
    static Json bodyJson(const ServiceRequest& r)
    {
        return Json::parse(r.body.toStdString(), nullptr, false);
    }

    StateDatabase& m_db;
    std::function<bool(const QString&)> m_isAuditor;
};
} // namespace

void LyricRoutes::install(StateDatabase& db, const AddRoute& route,
                          std::function<bool(const QString& loginName)> isAuditor)
{
    auto lyrics = std::make_shared<Lyrics>(db, std::move(isAuditor));
    route("GET", "/lrc", [lyrics](const ServiceRequest& r) { return lyrics->lyricInfo(r); });
    route("POST", "/lrc", [lyrics](const ServiceRequest& r) { return lyrics->submit(kLrc, r); });
    route("GET", "/lrc/check", [lyrics](const ServiceRequest& r) { return lyrics->check(kLrc, r); });
    route("GET", "/lrc/isAuditor", [lyrics](const ServiceRequest& r) { return lyrics->isAuditor(r); });
    for (const char* which : {"todo", "done", "toCheck"}) {
        const QString name = QString::fromLatin1(which);
        // The path is a temporary string, so route must copy it before it returns. The lambda
        // keeps its own copy of the name.
        route("GET", (std::string("/lrc/") + which).c_str(),
              [lyrics, name](const ServiceRequest& r) { return lyrics->lrcTasks(r, name); });
    }
    route("GET", "/SongWords", [lyrics](const ServiceRequest& r) { return lyrics->songWords(r); });
    route("POST", "/SongWords", [lyrics](const ServiceRequest& r) { return lyrics->submit(kWords, r); });
    route("GET", "/SongWords/Check", [lyrics](const ServiceRequest& r) { return lyrics->check(kWords, r); });
    route("GET", "/SongWords/IsAuditor", [lyrics](const ServiceRequest& r) { return lyrics->isAuditor(r); });
    route("GET", "/SongWords/Todo",
          [lyrics](const ServiceRequest& r) { return lyrics->wordsTasks(r, false); });
    route("GET", "/SongWords/ToCheck",
          [lyrics](const ServiceRequest& r) { return lyrics->wordsTasks(r, true); });
}
