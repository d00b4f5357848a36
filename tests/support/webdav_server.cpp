/*
 * Runs a real WebDAV server as a child process over a folder inside a temporary directory, and
 * turns that server's log into a list of requests. start() hands over to the starter for the
 * chosen kind, which returns an address once the server has reported it or accepts connections.
 * takeRequests() keeps its place in m_logRead, a byte offset into Apache's access.log for one kind
 * and into the collected m_log for the other. m_process is empty until a start gets as far as
 * launching the server, and stop() empties it again.
 */
#include "tests/support/webdav_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

WebdavServer::WebdavServer(Kind kind) : m_kind(kind)
{
    // Made here and not in start(), so a test can put files into the folder before the server
    // runs.
    m_served = m_work.filePath(QStringLiteral("served"));
    QDir().mkpath(m_served);
}

WebdavServer::~WebdavServer()
{
    // The body runs before the members are destroyed, so the server has been told to end before
    // m_work removes the folder it serves.
    stop();
}

WebdavServer::Kind WebdavServer::fromEnvironment()
{
    // Unset, empty or any other text than exactly "apache" gives rclone.
    return qEnvironmentVariable("VELMORA_WEBDAV_SERVER") == QLatin1String("apache") ? Kind::apache
                                                                                    : Kind::rclone;
}

QString WebdavServer::nameOf(Kind kind)
{
    return kind == Kind::apache ? QStringLiteral("apache") : QStringLiteral("rclone");
}

QString WebdavServer::start(const QString& basePath, QString* error)
{
    return m_kind == Kind::apache ? startApache(basePath, error) : startRclone(basePath, error);
}

void WebdavServer::stop()
{
    // Makes a stop before start, or a second stop, do nothing.
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // SIGTERM first, with five seconds to end in good order, then SIGKILL. The worst case
        // holds the test for about seven seconds.
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
    // m_log stays, so takeRequests() can still hand out rclone lines collected before the stop.
    m_process.reset();
}

// Unlike stop() this keeps the QProcess object, so output still in its pipe can be read by
// takeRequests().
void WebdavServer::kill()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        ::kill(pid_t(m_process->processId()), SIGKILL);
        // Reaps the child, so state() no longer says Running when the caller goes on.
        m_process->waitForFinished(2000);
    }
}

void WebdavServer::adopt() const
{
    // rclone runs as the test's own user, so the files already belong to it.
    if (m_kind != Kind::apache)
        return;
    // Apache's workers run as www-data, while files the test writes belong to root. Without the
    // change of owner the workers could not replace them.
    QProcess::execute(QStringLiteral("chown"),
                      {QStringLiteral("-R"), QStringLiteral("www-data:www-data"), m_served});
}

QString WebdavServer::startRclone(const QString& basePath, QString* error)
{
    const QString rclone = QStandardPaths::findExecutable(QStringLiteral("rclone"));
    if (rclone.isEmpty()) {
        *error = QStringLiteral("rclone is not installed (scripts/deps.sh installs it)");
        return QString();
    }
    // Port 0 lets the system pick a free port, which is then read from the log below. "-v" is
    // needed for the INFO lines that takeRequests() parses, and "--config" keeps the user's own
    // rclone settings out.
    QStringList args{QStringLiteral("serve"),
                     QStringLiteral("webdav"),
                     m_served,
                     QStringLiteral("--addr"),
                     QStringLiteral("127.0.0.1:0"),
                     QStringLiteral("--user"),
                     kUser,
                     QStringLiteral("--pass"),
                     kPassword,
                     QStringLiteral("-v"),
                     QStringLiteral("--config"),
                     m_work.filePath(QStringLiteral("rclone.conf"))};
    if (!basePath.isEmpty())
        args << QStringLiteral("--baseurl") << basePath;
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(rclone);
    m_process->setArguments(args);
    m_process->start();
    if (!m_process->waitForStarted(5000)) {
        *error = QStringLiteral("rclone did not start");
        return QString();
    }
    // The capture runs to the next blank, so it takes in the port and the base path and is
    // returned as the service address.
    static const QRegularExpression started(
        QStringLiteral("WebDav Server started on (http://127\\.0\\.0\\.1:\\d+/\\S*)"));
    // The line may arrive in pieces, so the text is gathered and matched as a whole each time.
    QByteArray seen;
    QDeadlineTimer deadline(10000);
    // An rclone that exits early ends the loop at once instead of using up the ten seconds.
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
        m_process->waitForReadyRead(100);
        seen += m_process->readAllStandardError();
        const auto match = started.match(QString::fromUtf8(seen));
        if (match.hasMatch()) {
            // The log keeps flowing; it must not fill the pipe.
            m_process->setProcessChannelMode(QProcess::SeparateChannels);
            // The log is the channel waitForReadyRead() waits on.
            m_process->setReadChannel(QProcess::StandardError);
            // Requests logged right behind the start line are already in these bytes, so they are
            // kept for takeRequests().
            m_log = seen;
            // The process is also the context object, so the connection ends with it.
            QObject::connect(m_process.get(), &QProcess::readyReadStandardError, m_process.get(),
                             [this, p = m_process.get()]() { m_log += p->readAllStandardError(); });
            return match.captured(1);
        }
    }
    *error = QStringLiteral("rclone did not report its address: ") + QString::fromUtf8(seen.right(300));
    return QString();
}

namespace {
// Listening on port 0 makes the system choose a free port. The probe closes on return, which
// leaves the number for Apache to bind; 0 means that listening failed.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Apache prints no ready line that is read here, so a connection that succeeds is the sign that it
// is up.
bool waitForPort(quint16 port, QProcess* process)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired() && process->state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200))
            return true;
        // Runs the event loop while waiting, so QProcess notices an Apache that has exited and the
        // loop can stop early.
        QTest::qWait(50);
    }
    return false;
}
} // namespace

QString WebdavServer::startApache(const QString& basePath, QString* error)
{
    const QString apache = QStringLiteral("/usr/sbin/apache2");
    const QString htpasswd = QStandardPaths::findExecutable(QStringLiteral("htpasswd"));
    if (!QFile::exists(apache) || htpasswd.isEmpty()) {
        *error = QStringLiteral("apache2 or htpasswd is not installed (scripts/deps.sh installs them)");
        return QString();
    }
    // Checked before the password file, the configuration or any change of owner is made.
    if (::geteuid() != 0) {
        *error = QStringLiteral("Apache runs its workers as www-data, which needs root to start");
        return QString();
    }
    const QString work = m_work.path();
    const QString passwords = work + QStringLiteral("/htpasswd");
    QProcess making;
    // "-b" takes the password from the arguments, so nothing is prompted for, and "-c" creates the
    // file.
    making.start(htpasswd, {QStringLiteral("-b"), QStringLiteral("-c"), passwords, kUser, kPassword});
    // waitForFinished() is also false when htpasswd could not be started.
    if (!making.waitForFinished(10000) || making.exitCode() != 0) {
        *error = QStringLiteral("htpasswd failed");
        return QString();
    }
    const quint16 port = freePort();
    if (port == 0) {
        *error = QStringLiteral("no free port");
        return QString();
    }
    // QTemporaryDir makes 0700: the workers must reach the served folder and the lock database.
    for (QString dir = work; dir != QLatin1String("/") && !dir.isEmpty(); dir = QFileInfo(dir).path())
        ::chmod(QFile::encodeName(dir).constData(), 0755);
    // Must exist before the chown below, which gives it to the workers that create the DavLock
    // files in it.
    QDir().mkpath(work + QStringLiteral("/lock"));
    QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("www-data:www-data"),
                                                m_served, work + QStringLiteral("/lock")});
    const QString modules = QStringLiteral("/usr/lib/apache2/modules/");
    QString conf;
    // One name fills both places: "dav_fs" gives "LoadModule dav_fs_module
    // /usr/lib/apache2/modules/mod_dav_fs.so".
    for (const char* module : {"mpm_event", "authn_core", "authn_file", "authz_core", "authz_user",
                               "auth_basic", "dav", "dav_fs", "alias"}) {
        conf += QStringLiteral("LoadModule %1_module %2mod_%1.so\n").arg(QLatin1String(module), modules);
    }
    // The LogFormat here and the parsing in takeRequests() belong together: method first, then
    // path, parted by single blanks.
    conf +=
        QStringLiteral("ServerRoot %1\nServerName 127.0.0.1\nListen 127.0.0.1:%2\nPidFile %1/httpd.pid\n"
                       "ErrorLog %1/error.log\nLogFormat \"%r %>s\" plain\nCustomLog %1/access.log plain\n"
                       "DefaultRuntimeDir %1\nDavLockDB %1/lock/DavLock\nUser www-data\nGroup www-data\n")
            .arg(work)
            .arg(port);
    // With no base path the served folder is the root of the site; with "/dav" it is mapped there
    // by the alias module.
    if (basePath.isEmpty())
        conf += QStringLiteral("DocumentRoot %1\n").arg(m_served);
    else
        conf += QStringLiteral("Alias %1 %2\n").arg(basePath, m_served);
    conf += QStringLiteral(
                "<Directory %1>\n  Dav On\n  AuthType Basic\n  AuthName \"backup\"\n  AuthUserFile %2\n"
                "  Require valid-user\n</Directory>\n")
                .arg(m_served, passwords);
    QFile file(work + QStringLiteral("/httpd.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write httpd.conf");
        return QString();
    }
    // Flushes the text to disk before Apache reads it.
    file.close();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(apache);
    // "-DFOREGROUND" keeps Apache from detaching, so m_process stays the server itself and stop()
    // and kill() reach it.
    m_process->setArguments({QStringLiteral("-f"), file.fileName(), QStringLiteral("-DFOREGROUND")});
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start();
    // A started process may still reject its configuration, so the port has to answer as well. The
    // end of error.log then gives the reason.
    if (!m_process->waitForStarted(5000) || !waitForPort(port, m_process.get())) {
        QFile log(work + QStringLiteral("/error.log"));
        log.open(QIODevice::ReadOnly);
        *error = QStringLiteral("apache2 did not listen: ") + QString::fromUtf8(log.readAll().right(300));
        return QString();
    }
    return QStringLiteral("http://127.0.0.1:%1%2/").arg(port).arg(basePath);
}

QStringList WebdavServer::takeRequests()
{
    QStringList requests;
    if (m_kind == Kind::apache) {
        // "%r %>s": "PUT /Velmora/a.txt HTTP/1.1 201"
        QFile log(m_work.filePath(QStringLiteral("access.log")));
        // With no log to read the list is empty and the offset stays, so the next call tries the
        // same place again.
        if (!log.open(QIODevice::ReadOnly) || !log.seek(m_logRead))
            return requests;
        const QByteArray text = log.readAll();
        m_logRead += text.size();
        for (const QByteArray& line : text.split('\n')) {
            // Splitting comes before decoding: "/dav/a%20b.txt" is still one part here and becomes
            // "/dav/a b.txt" after it. The empty piece behind the last line break has one part and
            // is passed over.
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() >= 2)
                requests.append(
                    QString::fromUtf8(parts.at(0) + ' ' + QByteArray::fromPercentEncoding(parts.at(1))));
        }
        return requests;
    }
    // The log reaches the pipe as the server writes it: read on until it has been quiet a while.
    if (m_process) {
        // Ends after 100 ms without new output. The slot connected in startRclone() may have taken
        // the bytes already; the read then gives nothing, so no line is added twice.
        while (m_process->waitForReadyRead(100))
            m_log += m_process->readAllStandardError();
    }
    // "... INFO  : Velmora/a.txt: PUT from 127.0.0.1:40000"; a line half written waits for the next call.
    static const QRegularExpression request(QStringLiteral(" : (.*): ([A-Z]+) from "));
    // One past the last line break, or 0 when there is none, since lastIndexOf() then gives -1.
    const qsizetype end = m_log.lastIndexOf('\n') + 1;
    if (end <= m_logRead)
        return requests;
    const QString text = QString::fromUtf8(m_log.mid(m_logRead, end - m_logRead));
    m_logRead = end;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // The example above gives "PUT Velmora/a.txt", without the leading slash that Apache's
        // paths have. Lines that are not requests do not match and drop out.
        const auto match = request.match(line);
        if (match.hasMatch())
            requests.append(match.captured(2) + QLatin1Char(' ') + match.captured(1));
    }
    return requests;
}
