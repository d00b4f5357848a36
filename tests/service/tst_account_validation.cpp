#include "app/service/account_validation.h"
#include "app/service/form_key.h"
#include "app/service/text_field.h"

#include <QSignalSpy>
#include <QTest>

using namespace AccountValidation;

namespace {
// A musical note outside the BMP: two UTF-16 units each.
QString astral(int count)
{
    const std::u32string notes(static_cast<size_t>(count), U'\U0001F3B5');
    return QString::fromUcs4(notes.data(), static_cast<qsizetype>(notes.size()));
}
} // namespace

class AccountValidationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fieldMessages_data();
    void fieldMessages();
    void resetAddress_data();
    void resetAddress();
    void formShowsNothingUntilValidatedThenFollowsEveryChange();
};

void AccountValidationTest::fieldMessages_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("other"); // the password to compare with, or the stored one
    QTest::addColumn<QString>("message");

    const QString none;
    QTest::newRow("identity empty") << "identity"
                                    << "" << none << "请输入用户名";
    QTest::newRow("identity of blanks") << "identity"
                                        << "   " << none << "请输入用户名";
    QTest::newRow("identity of full-width blanks")
        << "identity" << QStringLiteral("\u3000\u3000") << none << "请输入用户名";
    QTest::newRow("identity phone number") << "identity"
                                           << "13800000000" << none << "";
    QTest::newRow("password of blanks") << "password"
                                        << "   " << none << "请输入密码";
    QTest::newRow("password with blanks around passes") << "password"
                                                        << " pw " << none << "";

    QTest::newRow("account name of blanks") << "accountName"
                                            << "  " << none << "请输入用户名";
    QTest::newRow("account name with a blank inside") << "accountName"
                                                      << "ab cd" << none << "帐号只能包含字母、数字、下划线";
    QTest::newRow("account name letters digits underscore") << "accountName"
                                                            << "Ab_9" << none << "";
    QTest::newRow("account name with a trailing newline") << "accountName"
                                                          << "abc\n"
                                                          << none << "帐号只能包含字母、数字、下划线";
    QTest::newRow("account name with a non-ASCII letter")
        << "accountName" << QStringLiteral("abé") << none << "帐号只能包含字母、数字、下划线";
    QTest::newRow("account name in Chinese")
        << "accountName" << QStringLiteral("张三") << none << "帐号只能包含字母、数字、下划线";

    QTest::newRow("password again empty") << "passwordAgain"
                                          << ""
                                          << "pw"
                                          << "请再次输入密码";
    QTest::newRow("password again differs") << "passwordAgain"
                                            << "pw2"
                                            << "pw"
                                            << "两次密码输入不一致";
    QTest::newRow("password again differs in blanks") << "passwordAgain"
                                                      << "pw"
                                                      << " pw"
                                                      << "两次密码输入不一致";
    QTest::newRow("password again equal") << "passwordAgain"
                                          << " pw "
                                          << " pw "
                                          << "";

    QTest::newRow("name of 50 characters") << "name" << QString(50, QChar(u'诗')) << none << "";
    QTest::newRow("name of 51 characters")
        << "name" << QString(51, QChar(u'诗')) << none << "姓名不要超过50个字";
    // A character outside the BMP is two UTF-16 units.
    QTest::newRow("name of 25 astral characters is 50 units") << "name" << astral(25) << none << "";
    QTest::newRow("name of 26 astral characters is 52 units")
        << "name" << astral(26) << none << "姓名不要超过50个字";
    QTest::newRow("name empty") << "name"
                                << "" << none << "";

    QTest::newRow("qq empty") << "qq"
                              << "" << none << "";
    QTest::newRow("qq 4 digits") << "qq"
                                 << "1234" << none << "请检查QQ号填写是否正确";
    QTest::newRow("qq 5 digits") << "qq"
                                 << "12345" << none << "";
    QTest::newRow("qq 10 digits") << "qq"
                                  << "1234567890" << none << "";
    QTest::newRow("qq 11 digits") << "qq"
                                  << "12345678901" << none << "请检查QQ号填写是否正确";
    QTest::newRow("qq leading 0") << "qq"
                                  << "01234567" << none << "请检查QQ号填写是否正确";
    QTest::newRow("qq trailing newline") << "qq"
                                         << "123456\n"
                                         << none << "请检查QQ号填写是否正确";
    QTest::newRow("qq full-width digits")
        << "qq" << QStringLiteral("１２３４５６") << none << "请检查QQ号填写是否正确";

    QTest::newRow("email empty") << "email"
                                 << "" << none << "";
    QTest::newRow("email plain") << "email"
                                 << "li.ming@example.com" << none << "";
    QTest::newRow("email dots and hyphens between word characters")
        << "email"
        << "a.b-c@mail-box.example.co" << none << "";
    QTest::newRow("email with plus and apostrophe") << "email"
                                                    << "o'neil+songs@example.org" << none << "";
    QTest::newRow("email without a dot after @") << "email"
                                                 << "li@example" << none << "请检查邮箱地址填写是否正确";
    QTest::newRow("email with a leading blank") << "email"
                                                << " li@example.com" << none << "请检查邮箱地址填写是否正确";
    QTest::newRow("email with a trailing newline") << "email"
                                                   << "li@example.com\n"
                                                   << none << "请检查邮箱地址填写是否正确";
    QTest::newRow("email with two dots in a row")
        << "email"
        << "li..ming@example.com" << none << "请检查邮箱地址填写是否正确";
    QTest::newRow("email with a non-ASCII local part")
        << "email" << QStringLiteral("李@example.com") << none << "请检查邮箱地址填写是否正确";

    QTest::newRow("phone blank") << "phone"
                                 << " " << none << "请输入手机号码";
    QTest::newRow("code blank") << "code"
                                << "" << none << "请输入验证码";
    QTest::newRow("old password blank") << "old"
                                        << " "
                                        << "secret"
                                        << "请输入原密码";
    QTest::newRow("old password wrong") << "old"
                                        << "secreT"
                                        << "secret"
                                        << "原密码错误";
    QTest::newRow("old password right") << "old"
                                        << "secret"
                                        << "secret"
                                        << "";
    QTest::newRow("old password with none stored is left to the service") << "old"
                                                                          << "any"
                                                                          << ""
                                                                          << "";
    QTest::newRow("new password blank") << "new"
                                        << "" << none << "请输入新密码";
    QTest::newRow("confirm blank") << "confirm"
                                   << ""
                                   << "n"
                                   << "请再次输入密码";
    QTest::newRow("confirm differs") << "confirm"
                                     << "m"
                                     << "n"
                                     << "两次密码输入不一致";
}

void AccountValidationTest::fieldMessages()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, other);
    QFETCH(QString, message);
    QString got;
    if (field == QLatin1String("identity"))
        got = loginIdentity(text);
    else if (field == QLatin1String("password"))
        got = password(text);
    else if (field == QLatin1String("accountName"))
        got = accountName(text);
    else if (field == QLatin1String("passwordAgain"))
        got = passwordAgain(text, other);
    else if (field == QLatin1String("name"))
        got = personName(text);
    else if (field == QLatin1String("qq"))
        got = qqNumber(text);
    else if (field == QLatin1String("email"))
        got = emailAddress(text);
    else if (field == QLatin1String("phone"))
        got = phoneNumber(text);
    else if (field == QLatin1String("code"))
        got = smsCode(text);
    else if (field == QLatin1String("old"))
        got = oldPassword(text, other);
    else if (field == QLatin1String("new"))
        got = newPassword(text);
    else if (field == QLatin1String("confirm"))
        got = confirmNewPassword(text, other);
    else
        QFAIL("unknown field");
    QCOMPARE(got, message);
}

void AccountValidationTest::resetAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "li@example.com" << true;
    QTest::newRow("no dot after @") << "li@example" << false;
    QTest::newRow("no @") << "li.example.com" << false;
    QTest::newRow("blank inside") << "li ming@example.com" << false;
    QTest::newRow("full-width blank inside") << QStringLiteral("li\u3000ming@example.com") << false;
    QTest::newRow("full-width blank at the end") << QStringLiteral("li@example.com\u3000") << false;
    QTest::newRow("trailing newline") << "li@example.com\n" << false;
    QTest::newRow("Chinese local part") << QStringLiteral("李明@example.cn") << true;
}

void AccountValidationTest::resetAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    QCOMPARE(isResetAddress(address), accepted);
}

void AccountValidationTest::formShowsNothingUntilValidatedThenFollowsEveryChange()
{
    TextField first;
    TextField second;
    FormKey form;
    form.addField(
        QStringLiteral("first"), [&]() { return password(first.text()); }, &first);
    form.addField(
        QStringLiteral("second"), [&]() { return passwordAgain(second.text(), first.text()); }, &second);
    QSignalSpy changes(&form, &FormKey::errorsChanged);

    first.setText(QStringLiteral(" "));
    QCOMPARE(form.errorText(QStringLiteral("first")), QString());
    QCOMPARE(changes.count(), 0);

    QVERIFY(!validateForm(form));
    QCOMPARE(form.errorText(QStringLiteral("first")), QStringLiteral("请输入密码"));
    QCOMPARE(form.errorText(QStringLiteral("second")), QStringLiteral("请再次输入密码"));

    // A change of one field re-checks the field that depends on it too.
    second.setText(QStringLiteral("pw"));
    QCOMPARE(form.errorText(QStringLiteral("second")), QStringLiteral("两次密码输入不一致"));
    first.setText(QStringLiteral("pw"));
    QCOMPARE(form.errorText(QStringLiteral("first")), QString());
    QCOMPARE(form.errorText(QStringLiteral("second")), QString());
    QVERIFY(validateForm(form));

    form.reset();
    first.clear();
    QCOMPARE(form.errorText(QStringLiteral("first")), QString());
    QVERIFY(!form.validatesOnChange());
}

QTEST_GUILESS_MAIN(AccountValidationTest)
#include "tst_account_validation.moc"
