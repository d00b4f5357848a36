/*
 * Issues and checks one-time codes, binds phones, changes and resets passwords and deletes
 * accounts, all over tables in the state database. An SMS code passes through three steps: the
 * request stores it, a matching commit turns it into a row in sms_commits, and a phone binding or
 * a reset by phone uses up that row. E-mail codes need no commit, since their row carries the
 * purpose and login name and is deleted when redeemed. The handlers share one AccountService,
 * which refers to the database without owning it, so the database must outlive the routes. The
 * accounts table is not created here and must exist before a handler queries it.
 */
#include "tools/local-service/account_routes.h"

#include "tools/local-service/service_store.h"
#include "tools/local-service/state_database.h"

#include "app/core/bounded_json.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <optional>

namespace {
using Json = nlohmann::ordered_json;

// Can run at every start, since existing tables are kept. sms_codes has no key, so one number may
// hold several codes and readers pick the newest. The primary keys on sms_commits and sms_failures
// are what the "replace" and "on conflict" statements of the commit route depend on.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS sms_codes(phoneNumber TEXT NOT NULL, code TEXT NOT NULL, deviceId TEXT NOT NULL,
  issuedAt INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sms_commits(phoneNumber TEXT PRIMARY KEY, committedAt INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sms_failures(phoneNumber TEXT PRIMARY KEY, count INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS email_codes(purpose TEXT NOT NULL, loginName TEXT NOT NULL, email TEXT NOT NULL,
  code TEXT NOT NULL, issuedAt INTEGER NOT NULL);
)SQL";

Json text(const QString& value)
{
    return Json(value.toStdString());
}

// Null and other non-string values become an empty string, so callers can read an absent value
// without testing for it first.
QString textOf(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// Wall-clock milliseconds, because the times are stored and must still compare after a restart.
qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The same salted hash as the log-in route keeps.
QString passwordHash(const QString& salt, const QString& password)
{
    // The salt stands directly before the password and the digest is kept as 64 lower-case hex
    // characters. Changing either would make the stored hashes stop matching.
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString randomDigits(int count)
{
    // Built as text digit by digit so that leading zeros survive: a code such as "004217" would
    // lose two characters as a number.
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + static_cast<char16_t>(QRandomGenerator::global()->bounded(10)));
    return digits;
}

QString randomPassword()
{
    // Leaves out i, l, o, 0 and 1, which are easily confused when a password is copied by hand.
    static const QString alphabet = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
    QString password;
    // bounded() excludes its upper limit, so the index stays within the alphabet.
    for (int i = 0; i < 8; ++i)
        password += alphabet.at(QRandomGenerator::global()->bounded(static_cast<int>(alphabet.size())));
    return password;
}

ServiceReply ok(const QString& message)
{
    return ServiceReply::envelope(text(message));
}

// The service reads every value from one place: a value sent in the other place is refused
// rather than silently missed.
std::optional<ServiceReply> misplaced(const ServiceRequest& request, const QStringList& headerNames,
                                      const QStringList& queryNames = {})
{
    // Refuses a value only when it is in the query and not in the headers. Sent in both places,
    // the header is used; sent in neither, it passes here and the handler deals with the missing
    // value. Header keys are stored in lower case, so "phoneNumber" is looked up as "phonenumber",
    // while query names keep their case.
    for (const QString& name : headerNames) {
        if (request.query.hasQueryItem(name) && !request.headers.contains(name.toLower().toUtf8()))
            return ServiceReply::failure(QStringLiteral("参数应在请求头中：") + name);
    }
    for (const QString& name : queryNames) {
        if (request.headers.contains(name.toLower().toUtf8()) && !request.query.hasQueryItem(name))
            return ServiceReply::failure(QStringLiteral("参数应在查询参数中：") + name);
    }
    // No value means the handler may go on.
    return std::nullopt;
}

class AccountService
{
public:
    explicit AccountService(StateDatabase& db) : m_db(db) {}

    // The condition is pasted into the SQL text, so it must be a fixed string from the code;
    // request values belong in params, one for each "?" in order. Callers test the result for null
    // to learn that no account matched.
    Json account(const char* where, const std::vector<Json>& params)
    {
        const std::string sql = std::string("select * from accounts where ") + where;
        return m_db.queryOne(sql.c_str(), params);
    }

    void setPassword(qint64 id, const QString& password)
    {
        // A fresh salt for each change gives the same password a different hash. Salt and hash are
        // written in one statement, because a new salt beside an old hash would lock the account
        // out.
        const QString salt = QString::number(QRandomGenerator::global()->generate64(), 16);
        m_db.exec("update accounts set salt=?, passwordHash=? where id=?",
                  {text(salt), text(passwordHash(salt, password)), id});
    }

    bool passwordMatches(const Json& row, const QString& password) const
    {
        // The null test must come first, since reading a key from a constant null Json throws. A
        // missing account thus counts as a wrong password.
        return !row.is_null() && passwordHash(textOf(row["salt"]), password) == textOf(row["passwordHash"]);
    }

    // A commit is good for one binding or reset within the code lifetime.
    bool takeCommit(const QString& phone)
    {
        // Read first, then deleted whether or not it is still in time, so a second call for the
        // number fails until the next commit. With the ten-minute lifetime, an age of 600000 ms
        // still passes and 600001 does not.
        const Json row =
            m_db.queryOne("select committedAt from sms_commits where phoneNumber=?", {text(phone)});
        m_db.exec("delete from sms_commits where phoneNumber=?", {text(phone)});
        return !row.is_null() &&
               now() - row["committedAt"].get<qint64>() <= AccountRoutes::kCodeLifetimeMillis;
    }

    QString issueEmailCode(const QString& purpose, const QString& loginName, const QString& email)
    {
        const QString code = randomDigits(6);
        // Leaves at most one code for a purpose and address. A "binding" code and a "reset" code
        // for the same address do not displace each other.
        m_db.exec("delete from email_codes where purpose=? and email=?", {text(purpose), text(email)});
        m_db.exec("insert into email_codes(purpose, loginName, email, code, issuedAt) values(?,?,?,?,?)",
                  {text(purpose), text(loginName), text(email), text(code), now()});
        return code;
    }

    // The login name the code was issued for, or nullopt when the code is wrong or old.
    std::optional<QString> takeEmailCode(const QString& purpose, const QString& email, const QString& code)
    {
        // The purpose is part of the match, so a code issued for binding cannot be used to reset a
        // password.
        const Json row = m_db.queryOne(
            "select loginName, issuedAt from email_codes where purpose=? and email=? and code=?",
            {text(purpose), text(email), text(code)});
        // An expired row stays in the table until the next code for this purpose and address
        // replaces it.
        if (row.is_null() || now() - row["issuedAt"].get<qint64>() > AccountRoutes::kCodeLifetimeMillis)
            return std::nullopt;
        // Deleting before returning makes the code good for one use; the login name comes from the
        // row already read.
        m_db.exec("delete from email_codes where purpose=? and email=?", {text(purpose), text(email)});
        return textOf(row["loginName"]);
    }

    // Not owned. The handlers also run their own statements through it.
    StateDatabase& m_db;
};
} // namespace

void AccountRoutes::install(StateDatabase& db, const AddRoute& route)
{
    // The tables come first, so the handlers registered below find them.
    db.script(QString::fromUtf8(kSchema));
    // Each handler copies this pointer, which keeps the service alive after install returns.
    auto service = std::make_shared<AccountService>(db);

    route("GET", "/sms/request", [service](const ServiceRequest& r) {
        if (auto bad = misplaced(r, {QStringLiteral("phoneNumber"), QStringLiteral("deviceId")}))
            return *bad;
        const QString phone = r.header("phoneNumber");
        const QString deviceId = r.header("deviceId");
        if (phone.trimmed().isEmpty())
            return ServiceReply::failure(QStringLiteral("请输入手机号码"));
        // Six date digits, then the device's own id.
        bool dateDigits = deviceId.size() > 6;
        // The size test keeps at(i) in range and demands at least one character after the digits:
        // "240131" is refused, "240131a" passes.
        for (int i = 0; dateDigits && i < 6; ++i)
            dateDigits = deviceId.at(i).isDigit();
        if (!dateDigits)
            return ServiceReply::failure(QStringLiteral("设备标识有误"));
        // Earlier codes for the number stay in the table, but the commit route looks only at the
        // newest.
        service->m_db.exec("insert into sms_codes(phoneNumber, code, deviceId, issuedAt) values(?,?,?,?)",
                           {text(phone), text(randomDigits(6)), text(deviceId), now()});
        // A new code starts with no wrong tries counted against it.
        service->m_db.exec("delete from sms_failures where phoneNumber=?", {text(phone)});
        return ok(QStringLiteral("验证码已发送"));
    });
    route("GET", "/sms/commit", [service](const ServiceRequest& r) {
        if (auto bad = misplaced(r, {QStringLiteral("phoneNumber"), QStringLiteral("code")}))
            return *bad;
        const QString phone = r.header("phoneNumber");
        // The rowid settles the order of two codes issued within the same millisecond.
        const Json latest = service->m_db.queryOne("select code, issuedAt from sms_codes where phoneNumber=? "
                                                   "order by issuedAt desc, rowid desc limit 1",
                                                   {text(phone)});
        // No code, an old code and a wrong code all get the same message, so the reply does not
        // tell them apart.
        if (latest.is_null() || now() - latest["issuedAt"].get<qint64>() > kCodeLifetimeMillis)
            return ServiceReply::failure(QStringLiteral("验证码错误或已过期"));
        if (textOf(latest["code"]) != r.header("code")) {
            // Six digits fall to guessing unless wrong tries spend the code.
            service->m_db.exec("insert into sms_failures(phoneNumber, count) values(?, 1) "
                               "on conflict(phoneNumber) do update set count = count + 1",
                               {text(phone)});
            // Read back after the increment, so this try is included. With a limit of 5, four
            // wrong tries leave the code usable and the fifth deletes it.
            const Json failures =
                service->m_db.queryOne("select count from sms_failures where phoneNumber=?", {text(phone)});
            if (!failures.is_null() && failures["count"].get<qint64>() >= kMaxWrongCodes) {
                // Deletes every code of the number, not just the newest; otherwise an older one
                // would become the newest and be accepted.
                service->m_db.exec("delete from sms_codes where phoneNumber=?", {text(phone)});
                service->m_db.exec("delete from sms_failures where phoneNumber=?", {text(phone)});
            }
            return ServiceReply::failure(QStringLiteral("验证码错误或已过期"));
        }
        // As above, older codes go too, so none can be committed after this one.
        service->m_db.exec("delete from sms_codes where phoneNumber=?", {text(phone)});
        service->m_db.exec("delete from sms_failures where phoneNumber=?", {text(phone)});
        // Committing again restarts the lifetime of the number's single row instead of adding
        // another.
        service->m_db.exec("replace into sms_commits(phoneNumber, committedAt) values(?, ?)",
                           {text(phone), now()});
        return ok(QStringLiteral("验证成功"));
    });
    route("POST", "/account/phone/binding", [service](const ServiceRequest& r) {
        if (auto bad = misplaced(r, {QStringLiteral("loginName"), QStringLiteral("phoneNumber")}))
            return *bad;
        const QString loginName = r.header("loginName");
        const QString phone = r.header("phoneNumber");
        // The commit is spent here, before the account checks, so a binding refused below needs a
        // new code.
        if (!service->takeCommit(phone))
            return ServiceReply::failure(QStringLiteral("请先验证手机号码"));
        const Json row = service->account("loginName=?", {text(loginName)});
        if (row.is_null())
            return ServiceReply::failure(QStringLiteral("账号不存在"));
        // Leaving out the account's own id lets it bind its present number again. One number per
        // account matters to the reset by phone, which looks the account up by number alone.
        const Json other = service->account("phoneNumber=? and id<>?", {text(phone), row["id"]});
        if (!other.is_null())
            return ServiceReply::failure(QStringLiteral("该手机号码已绑定其他账号"));
        service->m_db.exec("update accounts set phoneNumber=? where id=?", {text(phone), row["id"]});
        return ok(QStringLiteral("绑定成功"));
    });
    route("POST", "/account/phone/unbinding", [service](const ServiceRequest& r) {
        if (auto bad = misplaced(r, {QStringLiteral("loginName"), QStringLiteral("phoneNumber")}))
            return *bad;
        const QString phone = r.header("phoneNumber");
        // An unbound account holds an empty number, so without the last condition an empty header
        // would match it.
        const Json row = service->account("loginName=? and phoneNumber=? and phoneNumber<>''",
                                          {text(r.header("loginName")), text(phone)});
        if (row.is_null())
            return ServiceReply::failure(QStringLiteral("手机号码与账号不符"));
        // Empty text, not null, is the mark for "no phone" that the other queries test for.
        service->m_db.exec("update accounts set phoneNumber='' where id=?", {row["id"]});
        return ok(QStringLiteral("解绑成功"));
    });
    route("POST", "/account/resetPassword", [service](const ServiceRequest& r) {
        if (auto bad = misplaced(r, {QStringLiteral("phoneNumber")}))
            return *bad;
        const QString phone = r.header("phoneNumber");
        if (!service->takeCommit(phone))
            return ServiceReply::failure(QStringLiteral("请先验证手机号码"));
        // The non-empty condition keeps an empty number from selecting an account without a phone.
        const Json row = service->account("phoneNumber=? and phoneNumber<>''", {text(phone)});
        if (row.is_null())
            return ServiceReply::failure(QStringLiteral("该手机号码未绑定账号"));
        const QString password = randomPassword();
        service->setPassword(row["id"].get<qint64>(), password);
        // Both values go into one arg() call, which fills the places in a single pass, so a "%2"
        // inside the login name is not replaced.
        return ok(QStringLiteral("账号%1的密码已重置为：%2，请登录后及时修改密码")
                      .arg(textOf(row["loginName"]), password));
    });
    route("GET", "/email/requestBinding", [service](const ServiceRequest& r) {
        if (auto bad = misplaced(r, {QStringLiteral("loginName"), QStringLiteral("email")}))
            return *bad;
        const QString loginName = r.header("loginName");
        const QString email = r.header("email");
        const Json row = service->account("loginName=?", {text(loginName)});
        if (row.is_null())
            return ServiceReply::failure(QStringLiteral("账号不存在"));
        // The address must already be on the account: this route starts its verification and does
        // not set it. The empty test stops an account without an address from matching an empty
        // header.
        if (email.isEmpty() || textOf(row["email"]) != email)
            return ServiceReply::failure(QStringLiteral("邮箱地址与账号不符"));
        // The returned code is not needed here; it is read from the table later.
        service->issueEmailCode(QStringLiteral("binding"), loginName, email);
        return ok(QStringLiteral("验证邮件已发送"));
    });
    route("GET", "/email/binding", [service](const ServiceRequest& r) {
        if (auto bad = misplaced(
                r, {}, {QStringLiteral("loginName"), QStringLiteral("email"), QStringLiteral("code")}))
            return *bad;
        const QString email = r.param("email");
        // The code is used up before the login name is compared, so a request with the right code
        // but another name spends it.
        const auto loginName = service->takeEmailCode(QStringLiteral("binding"), email, r.param("code"));
        if (!loginName || *loginName != r.param("loginName"))
            return ServiceReply::failure(QStringLiteral("验证码错误或已过期"));
        service->m_db.exec("update accounts set emailVerified=1 where loginName=? and email=?",
                           {text(*loginName), text(email)});
        return ok(QStringLiteral("邮箱验证成功"));
    });
    route("GET", "/email/requestReset", [service](const ServiceRequest& r) {
        if (auto bad = misplaced(r, {QStringLiteral("email")}))
            return *bad;
        const QString email = r.header("email");
        const Json row = service->account("email=? and email<>''", {text(email)});
        if (row.is_null())
            return ServiceReply::failure(QStringLiteral("该邮箱未绑定账号"));
        // The request names only the address, so the login name is stored with the code for the
        // reset to find.
        service->issueEmailCode(QStringLiteral("reset"), textOf(row["loginName"]), email);
        return ok(QStringLiteral("重置邮件已发送"));
    });
    route("GET", "/email/reset", [service](const ServiceRequest& r) {
        if (auto bad = misplaced(r, {}, {QStringLiteral("email"), QStringLiteral("code")}))
            return *bad;
        const QString email = r.param("email");
        const auto loginName = service->takeEmailCode(QStringLiteral("reset"), email, r.param("code"));
        // The account must still hold the address the code was issued for. Without a valid code
        // the row is null, and both cases get the same answer.
        const Json row =
            loginName ? service->account("loginName=? and email=?", {text(*loginName), text(email)}) : Json();
        if (row.is_null())
            return ServiceReply::failure(QStringLiteral("验证码错误或已过期"));
        const QString password = randomPassword();
        service->setPassword(row["id"].get<qint64>(), password);
        return ok(QStringLiteral("账号%1的密码已重置为：%2，请登录后及时修改密码").arg(*loginName, password));
    });
    route("POST", "/account/modifyPassword", [service](const ServiceRequest& r) {
        if (auto bad = misplaced(
                r, {QStringLiteral("loginName"), QStringLiteral("password"), QStringLiteral("newPassword")}))
            return *bad;
        const Json row = service->account("loginName=?", {text(r.header("loginName"))});
        // Also covers an unknown login name, so the row is known to exist when its id is read
        // below.
        if (!service->passwordMatches(row, r.header("password")))
            return ServiceReply::failure(QStringLiteral("原密码错误"));
        const QString newPassword = r.header("newPassword");
        if (newPassword.isEmpty())
            return ServiceReply::failure(QStringLiteral("新密码不能为空"));
        service->setPassword(row["id"].get<qint64>(), newPassword);
        return ok(QStringLiteral("密码修改成功"));
    });
    route("POST", "/account/delete", [service](const ServiceRequest& r) {
        if (auto bad = misplaced(r, {QStringLiteral("loginName"), QStringLiteral("id")}))
            return *bad;
        // Both id and login name must match the same row. The fallback of -1 stands in for an id
        // that cannot be read.
        service->m_db.exec("delete from accounts where id=? and loginName=?",
                           {r.headerInt("id", -1), text(r.header("loginName"))});
        // Tells of the delete just above, so no other statement may come between them.
        if (service->m_db.changes() == 0)
            return ServiceReply::failure(QStringLiteral("账号不存在"));
        return ok(QStringLiteral("账号已删除"));
    });

    // Tests read the codes a real service would have sent by SMS or e-mail.
    route("POST", "/control/account-codes", [service](const ServiceRequest& r) {
        // An empty body counts as an empty object, which leads to null results rather than an
        // error.
        const auto parsed = r.body.isEmpty() ? std::optional<Json>(Json::object()) : parseBoundedJson(r.body);
        if (!parsed)
            return ServiceReply::failure(QStringLiteral("参数错误"));
        const Json& body = *parsed;
        Json result = Json::object();
        // The same order as in the commit route, so this is the code that route would compare
        // with.
        const Json sms = service->m_db.queryOne("select code, deviceId from sms_codes where phoneNumber=? "
                                                "order by issuedAt desc, rowid desc limit 1",
                                                {text(textOf(body.value("phoneNumber", Json())))});
        result["sms"] = sms.is_null() ? Json() : sms["code"];
        result["deviceId"] = sms.is_null() ? Json() : sms["deviceId"];
        // Without a purpose the binding code is returned; to read a reset code the body must say
        // "reset".
        const Json email = service->m_db.queryOne("select code from email_codes where email=? and purpose=? "
                                                  "order by issuedAt desc, rowid desc limit 1",
                                                  {text(textOf(body.value("email", Json()))),
                                                   text(textOf(body.value("purpose", Json("binding"))))});
        result["email"] = email.is_null() ? Json() : email["code"];
        return ServiceReply::envelope(result);
    });
}
