#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
const QStringList kFloorNames = {"core and platform", "records", "service", "library",
                                 "room logic",        "widgets", "room ui", "shell"};
const QStringList kRooms = {"library", "service", "songs", "transfer", "viewer"};

// The floor of a file under app/, counted from the ground up; -1 for a folder on no floor.
int floorOf(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    const QString top = parts.value(1);
    if (top == "core" || top == "platform")
        return 0;
    if (top == "widgets")
        return 5;
    if (top == "shell")
        return 7;
    if (!kRooms.contains(top))
        return -1;
    if (parts.size() > 3 && parts[2] == "model")
        return 1;
    if (parts.size() > 3 && parts[2] == "ui")
        return 6;
    if (top == "service")
        return 2;
    if (top == "library")
        return 3;
    return 4;
}

// Why an include of `included` from `includer` breaks the floors, or an empty text when it does not.
QString floorBreach(const QString& includer, const QString& included)
{
    const int from = floorOf(includer);
    const int to = floorOf(included);
    if (from < 0)
        return QStringLiteral("%1 lies on no floor").arg(includer);
    if (to < 0)
        return QStringLiteral("%1 lies on no floor").arg(included);
    if (to > from)
        return QStringLiteral("%1 includes %2 from above").arg(kFloorNames[from], kFloorNames[to]);
    return {};
}
} // namespace

class IncludeFloorsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void judgesAnInclude_data();
    void judgesAnInclude();
    void appIncludesRunOnlyDownward();
};

void IncludeFloorsTest::judgesAnInclude_data()
{
    QTest::addColumn<QString>("includer");
    QTest::addColumn<QString>("included");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("logic uses a page") << "app/viewer/score_controller.cpp"
                                       << "app/viewer/ui/score_page.h" << false;
    QTest::newRow("core uses a record") << "app/core/registry.cpp"
                                        << "app/library/model/song.h" << false;
    QTest::newRow("record uses logic") << "app/library/model/song.cpp"
                                       << "app/library/song_book_list.h" << false;
    QTest::newRow("service uses library") << "app/service/rest_client.cpp"
                                          << "app/library/search.h" << false;
    QTest::newRow("kit uses the shell") << "app/widgets/option_row.cpp"
                                        << "app/shell/ui/main_page.h" << false;
    QTest::newRow("unknown folder") << "app/extras/thing.cpp"
                                    << "app/core/logger.h" << false;
    QTest::newRow("library uses service") << "app/library/sync.cpp"
                                          << "app/service/rest_client.h" << true;
    QTest::newRow("songs uses viewer") << "app/songs/play_controller.cpp"
                                       << "app/viewer/score_controller.h" << true;
    QTest::newRow("record uses record") << "app/songs/model/music.cpp"
                                        << "app/library/model/song.h" << true;
    QTest::newRow("page uses the kit") << "app/library/ui/book_chooser_panel.cpp"
                                       << "app/widgets/option_row.h" << true;
    QTest::newRow("shell uses a page") << "app/shell/module_entry.cpp"
                                       << "app/songs/ui/player_control_bar.h" << true;
}

void IncludeFloorsTest::judgesAnInclude()
{
    QFETCH(QString, includer);
    QFETCH(QString, included);
    QFETCH(bool, allowed);
    QCOMPARE(floorBreach(includer, included).isEmpty(), allowed);
}

void IncludeFloorsTest::appIncludesRunOnlyDownward()
{
    const QDir source(QStringLiteral(VELMORA_SOURCE_DIR));
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"(app/[^\"]+)\""));
    QStringList breaches;
    int includesRead = 0;
    QDirIterator it(source.filePath("app"), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = source.relativeFilePath(path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(relative));
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            ++lineNumber;
            const auto match = include.match(line);
            if (!match.hasMatch())
                continue;
            ++includesRead;
            const QString breach = floorBreach(relative, match.captured(1));
            if (!breach.isEmpty())
                breaches << QStringLiteral("%1:%2: %3 (%4)").arg(relative).arg(lineNumber).arg(line, breach);
        }
    }
    QVERIFY2(includesRead > 0, "no include of app/ was read");
    QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(IncludeFloorsTest)
#include "tst_include_floors.moc"
