/*
 * Runs a shell script under dbus-run-session and learns from its first output line whether the
 * service came up. A "bus=" line carries the address, which is kept and put in this process's
 * environment; any other line ends the session and becomes the reason. The child lives until
 * stop() closes its input.
 */
#include "tests/support/secret_service_session.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QStringList>

SecretServiceSession::~SecretServiceSession()
{
    // The child must end before the members go, because its files lie in m_dir.
    stop();
}

QString SecretServiceSession::scriptPath()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/secret_service_session.sh");
}

QString SecretServiceSession::keyringFolder() const
{
    return m_dir.filePath(QStringLiteral("home/.local/share/keyrings"));
}

bool SecretServiceSession::start(QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    for (const char* program : {"dbus-run-session", "dbus-send", "gnome-keyring-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return fail(QStringLiteral("%1 is not installed (Debian packages dbus-bin, gnome-keyring)")
                            .arg(QString::fromLatin1(program)));
    }
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder for the keyring"));
    // Keeps error output apart, so the first line on standard output is the script's answer and
    // the rest can serve as a log.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("dbus-run-session"),
                    {QStringLiteral("--"), QStringLiteral("sh"), scriptPath(), m_dir.path()});
    if (!m_process.waitForStarted(5000))
        return fail(QStringLiteral("dbus-run-session did not start: ") + m_process.errorString());
    QDeadlineTimer deadline(15000);
    // Waits for a whole line, not just some bytes. The 100 ms slices let the loop notice a child
    // that has exited before the 15 s are over.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            const QString log = QString::fromUtf8(m_process.readAllStandardError()).trimmed();
            stop();
            return fail(QStringLiteral("the Secret Service session gave no address: ") + log);
        }
        m_process.waitForReadyRead(100);
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    if (!line.startsWith(QLatin1String("bus="))) {
        stop();
        // "error=locked" is reported as "locked"; an unexpected line is reported whole.
        return fail(line.startsWith(QLatin1String("error=")) ? line.mid(6) : line);
    }
    m_address = line.mid(4);
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return true;
}

void SecretServiceSession::stop()
{
    // Makes a repeated call harmless, as when the destructor follows a failed start() or an
    // explicit stop().
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing its input ends the script, which ends the keyring and then the bus.
    m_process.closeWriteChannel();
    // The script gets 5 s to end by itself before it is killed, so this can block for about 7 s.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}
