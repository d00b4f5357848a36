// ctest-labels: e2e
#include "app/core/preference_keys.h"
#include "app/service/account_api.h"
#include "app/service/account_controller.h"
#include "plugins/credential_store/keychain_credential_store.h"
#include "tests/support/account_test_rig.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/secret_service_session.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
// The child run checks the plugin with no Secret Service at all.
constexpr char kChildFlag[] = "VELMORA_KEYRING_TEST_CHILD";

// Joins the contents of all readable files below the folder, hidden ones included, since Qt leaves
// those out unless asked. A missing or empty folder gives an empty result, so a search that finds
// nothing proves something only if files were there.
QByteArray allBytesUnder(const QString& folder)
{
    QByteArray bytes;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}
} // namespace

// Runs in two processes. The parent tests against a real Secret Service session, then starts this
// same program again with kChildFlag set and no usable session bus; in that child only
// childWithoutSecretService does any work.
class AccountKeyringTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void storeWritesReadsAndDeletes();
    void loginSurvivesARestartThroughTheKeyring();
    void withoutASecretServiceNothingFallsBackToAFile();
    void childWithoutSecretService();

private:
    // The mere presence of the variable counts, whatever its value.
    bool isChild() const { return qEnvironmentVariableIsSet(kChildFlag); }
    SecretServiceSession m_session;
    LocalServiceLauncher m_service;
    // Stays empty when the session started; otherwise it holds the reason that the two keyring
    // tests give for skipping.
    QString m_skipReason;
};

void AccountKeyringTest::initTestCase()
{
    // The child must not start a session, as that would provide the very service it has to do
    // without.
    if (isChild())
        return;
    // Returning here leaves the account service unstarted too, so a test that uses either one has
    // to check m_skipReason first.
    if (!m_session.start(&m_skipReason))
        return;
    QString error;
    QVERIFY2(m_service.start(&error), qPrintable(error));
}

void AccountKeyringTest::storeWritesReadsAndDeletes()
{
    if (isChild())
        QSKIP("runs in the parent only");
    if (!m_skipReason.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Secret Service here: ") + m_skipReason));
    KeychainCredentialStore store(QStringLiteral("VelmoraTest"));
    auto reply = QCoro::waitFor(store.readSecret(QStringLiteral("Password")));
    QCOMPARE(reply.status, CredentialReply::Status::notFound);
    reply =
        QCoro::waitFor(store.writeSecret(QStringLiteral("Password"), QStringLiteral("密码 with blanks ")));
    QVERIFY2(reply.isOk(), qPrintable(reply.error));
    // A second store with the same name has to find the secret, which shows it lies in the keyring
    // and not in the first object. The trailing blank and the Chinese characters must survive the
    // round trip.
    KeychainCredentialStore other(QStringLiteral("VelmoraTest"));
    reply = QCoro::waitFor(other.readSecret(QStringLiteral("Password")));
    QVERIFY2(reply.isOk(), qPrintable(reply.error));
    QCOMPARE(reply.secret, QStringLiteral("密码 with blanks "));
    QVERIFY(QCoro::waitFor(store.deleteSecret(QStringLiteral("Password"))).isOk());
    QCOMPARE(QCoro::waitFor(other.readSecret(QStringLiteral("Password"))).status,
             CredentialReply::Status::notFound);
    // Deleting what is not there is no failure.
    QVERIFY(QCoro::waitFor(store.deleteSecret(QStringLiteral("Password"))).isOk());
}

void AccountKeyringTest::loginSurvivesARestartThroughTheKeyring()
{
    if (isChild())
        QSKIP("runs in the parent only");
    if (!m_skipReason.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Secret Service here: ") + m_skipReason));
    const QString password = QStringLiteral("kr-Only-9f3");
    // Declared before the rig, which receives its address, so it is destroyed after it and also
    // stays valid across the restart.
    KeychainCredentialStore keyring(QStringLiteral("Velmora"));
    AccountTestRig rig(m_service.apiUrl(), &keyring);
    UserAccount record;
    record.loginName = QStringLiteral("keyringuser");
    record.password = password;
    // Creates the account without the controller, so the password found in the keyring later can
    // only come from the login.
    QVERIFY(QCoro::waitFor(saveAccount(record)).success());

    auto* account = rig.controller();
    QCoro::waitFor(account->login(QStringLiteral("keyringuser"), password));
    QVERIFY(account->isLoggedIn());
    // The login returns before the password is necessarily written, so the read below has to wait
    // for this.
    QCoro::waitFor(account->storedLogin().settled());
    QVERIFY(!account->storedLogin().usesMemoryOnly());
    // The temporary store lives until the end of the full expression, which covers the awaited
    // read; splitting the statement would need a named store.
    const auto stored = QCoro::waitFor(
        KeychainCredentialStore(QStringLiteral("Velmora")).readSecret(QStringLiteral("Password")));
    QCOMPARE(stored.secret, password);
    // Neither the preferences nor the keyring's own files hold it in the clear.
    QVERIFY(!rig.preferencesFileText().contains(password.toUtf8()));
    // Must hold for the next check to mean anything: an empty folder would contain no password
    // either.
    QVERIFY(!allBytesUnder(m_session.keyringFolder()).isEmpty());
    QVERIFY(!allBytesUnder(m_session.keyringFolder()).contains(password.toUtf8()));

    account = rig.restart();
    QCoro::waitFor(account->autoLogin());
    QVERIFY(account->isLoggedIn());
    QCOMPARE(account->panelTitle(), QStringLiteral("keyringuser"));

    account->logout();
    // Logging out removes the secret asynchronously, so reading without this wait could still find
    // it.
    QCoro::waitFor(account->storedLogin().settled());
    QCOMPARE(QCoro::waitFor(keyring.readSecret(QStringLiteral("Password"))).status,
             CredentialReply::Status::notFound);
}

void AccountKeyringTest::withoutASecretServiceNothingFallsBackToAFile()
{
    if (isChild())
        QSKIP("runs in the parent only");
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildFlag), QStringLiteral("1"));
    // Points at a socket that does not exist in the new folder, so connecting to a session bus
    // fails.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + home.filePath("no-bus"));
    env.remove(QStringLiteral("DISPLAY"));
    // Home, config and data folders all lie inside the temporary one, so a file written through
    // them is covered by the search at the end.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Naming the function makes Qt Test run just that one besides the set-up, so the child does
    // not start a child of its own.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childWithoutSecretService")});
    QVERIFY(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAll());
    QVERIFY2(child.exitCode() == 0, qPrintable(output));
    // Exit code 0 is not enough: a skipped test also ends with 0, as would happen if the flag did
    // not reach the child. The PASS line proves that the checks ran.
    QVERIFY2(output.contains(QStringLiteral("PASS   : AccountKeyringTest::childWithoutSecretService()")),
             qPrintable(output));
    // qtkeychain's insecure fallback would have written a settings file under the home folder.
    QVERIFY2(!allBytesUnder(home.path()).contains("child-secret"), qPrintable(output));
}

void AccountKeyringTest::childWithoutSecretService()
{
    if (!isChild())
        QSKIP("the child run of withoutASecretServiceNothingFallsBackToAFile");
    KeychainCredentialStore store(QStringLiteral("Velmora"));
    const auto write =
        QCoro::waitFor(store.writeSecret(QStringLiteral("Password"), QStringLiteral("child-secret")));
    // The status must be unavailable and not notFound, so that callers can tell a missing keyring
    // from a missing entry.
    QCOMPARE(write.status, CredentialReply::Status::unavailable);
    // Error texts may end up in logs or messages, so they must not repeat the secret.
    QVERIFY(!write.error.contains(QStringLiteral("child-secret")));
    const auto read = QCoro::waitFor(store.readSecret(QStringLiteral("Password")));
    // Leaves the exact status open; what matters is that the failed write cannot be read back as a
    // success.
    QVERIFY(read.status != CredentialReply::Status::ok);
}

QTEST_GUILESS_MAIN(AccountKeyringTest)
#include "tst_account_keyring.moc"
