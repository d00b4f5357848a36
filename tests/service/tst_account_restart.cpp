// ctest-labels: e2e
#include "app/core/preference_keys.h"
#include "app/service/account_api.h"
#include "plugins/credential_store/keychain_credential_store.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/secret_service_session.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// The real program, started twice against the local service and a real Secret Service: the
// first start finds the login of an older version (the password in the preferences file),
// logs in, moves the password into the keyring and out of the file; the second start logs in
// again from the keyring alone.
class AccountRestartTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void programLogsInAgainAfterARestart();

private:
    // Runs the program until the service saw the given number of log-ins and settled() holds.
    bool runUntilLogins(int logins, const std::function<bool()>& settled, QString* log);
    bool passwordMoved(const QString& password) const;
    QString configPath() const;
    QByteArray configText() const;

    SecretServiceSession m_session;
    LocalServiceLauncher m_service;
    QTemporaryDir m_home;
    QString m_skipReason;
};

void AccountRestartTest::initTestCase()
{
    if (!QFile::exists(QStringLiteral(VELMORA_BINARY_DIR "/velmora")))
        m_skipReason = QStringLiteral("the program is not built");
    else if (!m_session.start(&m_skipReason))
        return;
    QString error;
    QVERIFY2(m_service.start(&error), qPrintable(error));
}

QString AccountRestartTest::configPath() const
{
    return m_home.filePath(QStringLiteral("data/Velmora/Velmora/Velmora.config"));
}

QByteArray AccountRestartTest::configText() const
{
    QFile file(configPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool AccountRestartTest::runUntilLogins(int logins, const std::function<bool()>& settled, QString* log)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_session.busAddress());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VELMORA_BINARY_DIR "/velmora"), {});
    if (!program.waitForStarted(10000))
        return false;
    const bool loggedIn = waitUntil(
        [&]() { return m_service.requestCount(QStringLiteral("/account/login")) >= logins; }, 40000);
    // The program saves its preferences once they are a second quiet and has no handler for the
    // terminate signal: it ends only once what the test means to read is on disk.
    const bool done = loggedIn && waitUntil(settled, 40000);
    program.terminate();
    if (!program.waitForFinished(10000))
        program.kill();
    program.waitForFinished(5000);
    *log = QString::fromUtf8(program.readAll());
    return done;
}

bool AccountRestartTest::passwordMoved(const QString& password) const
{
    const QByteArray text = configText();
    if (text.isEmpty() || text.contains(password.toUtf8()))
        return false;
    const auto stored = QCoro::waitFor(
        KeychainCredentialStore(QStringLiteral("Velmora")).readSecret(QStringLiteral("Password")));
    return stored.secret == password;
}

void AccountRestartTest::programLogsInAgainAfterARestart()
{
    if (!m_skipReason.isEmpty())
        QSKIP(qPrintable(QStringLiteral("cannot run here: ") + m_skipReason));
    const QString name = QStringLiteral("restartuser");
    const QString password = QStringLiteral("Rs-7 pw");
    {
        TestEnvironment env;
        ServiceTestState serviceState;
        PrefKeys::TestApiHost.set(m_service.apiUrl());
        UserAccount record;
        record.loginName = name;
        record.password = password;
        QVERIFY(QCoro::waitFor(saveAccount(record)).success());
    }

    const QString folder = m_home.filePath(QStringLiteral("data/Velmora/Velmora"));
    QVERIFY(QDir().mkpath(folder));
    nlohmann::ordered_json config;
    config["TestApiHost"] = m_service.apiUrl().toStdString();
    config["LoginName"] = name.toStdString();
    config["Password"] = password.toStdString();
    QFile file(folder + QStringLiteral("/Velmora.config"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(config.dump()));
    file.close();

    QString log;
    QVERIFY2(runUntilLogins(
                 1, [&]() { return passwordMoved(password); }, &log),
             qPrintable(log));
    auto headers = m_service.stats()["lastHeaders"]["/account/login"];
    QCOMPARE(QString::fromStdString(headers.value("loginname", "")), name);
    QCOMPARE(QString::fromStdString(headers.value("password", "")), password);
    QVERIFY2(!configText().contains(password.toUtf8()), configText().constData());
    QVERIFY(configText().contains(name.toUtf8()));
    QVERIFY2(!log.contains(password), qPrintable(log));
    const auto stored = QCoro::waitFor(
        KeychainCredentialStore(QStringLiteral("Velmora")).readSecret(QStringLiteral("Password")));
    QCOMPARE(stored.secret, password);

    // The second start saves its preferences after the log-in; the password must not come back.
    const QDateTime firstSave = QFileInfo(configPath()).lastModified();
    QVERIFY2(runUntilLogins(
                 2, [&]() { return QFileInfo(configPath()).lastModified() != firstSave; }, &log),
             qPrintable(log));
    headers = m_service.stats()["lastHeaders"]["/account/login"];
    QCOMPARE(QString::fromStdString(headers.value("password", "")), password);
    QVERIFY(!configText().contains(password.toUtf8()));
    QVERIFY(!log.contains(password));
}

QTEST_GUILESS_MAIN(AccountRestartTest)
#include "tst_account_restart.moc"
