// A stand-in for the desktop portal's settings interface on the session bus it is given: Read
// answers the colour scheme (1 dark, 2 light), and each line "1" or "2" on standard input
// switches it and announces the switch with SettingChanged, as a desktop does. It prints
// "ready" once it owns its name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

class StandInPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 2;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        const bool asked =
            group == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme");
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(asked ? scheme : 0u))));
    }

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    StandInPortal portal;
    if (argc > 1)
        portal.scheme = QString::fromLocal8Bit(argv[1]).toUInt();
    auto bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "stand-in portal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &portal, [&portal, &input, &app]() {
        char line[16] = {};
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        const uint scheme = QString::fromLatin1(line, int(n)).trimmed().toUInt();
        if (scheme != 1 && scheme != 2)
            return;
        portal.scheme = scheme;
        Q_EMIT portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                     QStringLiteral("color-scheme"),
                                     QDBusVariant(QVariant::fromValue(scheme)));
    });
    return app.exec();
}

#include "stand_in_portal.moc"
