/*
 * Checks the texts typed into the account forms and, apart from the yes-or-no checks, answers with
 * the message to show. Required fields go through isBlank first, so a missing entry gets its own
 * message before a pattern or comparison runs, while optional fields let empty text through. The
 * patterns are function-local statics, built on first use and shared by later calls. No typed text
 * is kept between calls, so a check that compares two fields needs both passed in.
 */
#include "app/service/account_validation.h"

#include <QRegularExpression>

namespace {
// \A and \z: a trailing line break must not pass as the end of the text. Character classes
// are spelt out so that only ASCII letters and digits count as word characters.
const QRegularExpression& accountNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\A[a-zA-Z0-9_]+\\z"));
    return pattern;
}

// One digit from 1 to 9, then four to nine more, so five to ten in all: "10000" passes, "1234" is
// too short and "01234" starts with 0.
const QRegularExpression& qqPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\A[1-9][0-9]{4,9}\\z"));
    return pattern;
}

const QRegularExpression& emailPattern()
{
    static const QString w = QStringLiteral("[A-Za-z0-9_]");
    // arg() puts w in for every %1, and the + after each asks for at least one word character.
    // Before the @, "a.b" passes but "a..b" fails, because a separator must be followed by a word
    // character. After it, "c.d" passes but "c" alone fails for want of a dot.
    static const QRegularExpression pattern(
        QStringLiteral("\\A%1+([-+.']%1+)*@%1+([-.]%1+)*\\.%1+([-.]%1+)*\\z").arg(w));
    return pattern;
}

// Users typing Chinese put in the full-width blank (U+3000); with Unicode properties on it is
// white space like any other.
const QRegularExpression& resetAddressPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\A\\S+@\\S+\\.\\S+\\z"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}
} // namespace

// trimmed() returns a new string, so the caller's text keeps its outer blanks: " ab " is not blank
// here, and accountName then refuses it by its pattern.
bool AccountValidation::isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString AccountValidation::loginIdentity(const QString& text)
{
    return isBlank(text) ? QStringLiteral("请输入用户名") : QString();
}

QString AccountValidation::password(const QString& text)
{
    return isBlank(text) ? QStringLiteral("请输入密码") : QString();
}

QString AccountValidation::accountName(const QString& text)
{
    if (isBlank(text))
        return QStringLiteral("请输入用户名");
    if (!accountNamePattern().match(text).hasMatch())
        return QStringLiteral("帐号只能包含字母、数字、下划线");
    return QString();
}

QString AccountValidation::passwordAgain(const QString& text, const QString& password)
{
    if (isBlank(text))
        return QStringLiteral("请再次输入密码");
    if (text != password)
        return QStringLiteral("两次密码输入不一致");
    return QString();
}

// Empty text passes. A character that needs a surrogate pair counts as two: 25 of them make 50 and
// pass, 26 make 52 and fail.
QString AccountValidation::personName(const QString& text)
{
    // QString::size() counts UTF-16 units, as the limit is meant.
    return text.size() > kMaxNameLength ? QStringLiteral("姓名不要超过50个字") : QString();
}

QString AccountValidation::qqNumber(const QString& text)
{
    // isEmpty, not isBlank: a field left empty is accepted, but a lone space goes on to the
    // pattern and is refused. emailAddress does the same.
    if (text.isEmpty() || qqPattern().match(text).hasMatch())
        return QString();
    return QStringLiteral("请检查QQ号填写是否正确");
}

QString AccountValidation::emailAddress(const QString& text)
{
    if (text.isEmpty() || emailPattern().match(text).hasMatch())
        return QString();
    return QStringLiteral("请检查邮箱地址填写是否正确");
}

QString AccountValidation::phoneNumber(const QString& text)
{
    return isBlank(text) ? QStringLiteral("请输入手机号码") : QString();
}

QString AccountValidation::smsCode(const QString& text)
{
    return isBlank(text) ? QStringLiteral("请输入验证码") : QString();
}

QString AccountValidation::oldPassword(const QString& text, const QString& storedPassword)
{
    if (isBlank(text))
        return QStringLiteral("请输入原密码");
    if (!storedPassword.isEmpty() && text != storedPassword)
        return QStringLiteral("原密码错误");
    return QString();
}

QString AccountValidation::newPassword(const QString& text)
{
    return isBlank(text) ? QStringLiteral("请输入新密码") : QString();
}

QString AccountValidation::confirmNewPassword(const QString& text, const QString& newPassword)
{
    if (isBlank(text))
        return QStringLiteral("请再次输入密码");
    if (text != newPassword)
        return QStringLiteral("两次密码输入不一致");
    return QString();
}

// Empty text fails here, unlike in emailAddress, since every \S+ needs at least one character.
bool AccountValidation::isResetAddress(const QString& text)
{
    return resetAddressPattern().match(text).hasMatch();
}
