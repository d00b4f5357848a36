/*
 * Reads the sources under app/ and fails when an include breaks the layering. A file may include
 * its own floor or a lower one, files and rooms may not include one another in a circle, and the
 * floors built without Qt Widgets may not include its headers. Small functions judge a path or an
 * include line, and table tests pin them down with single examples. The scanning tests then walk
 * the real tree, feed its include lines to the same functions and gather the breaches, so one run
 * reports them together.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {
// Indexed by the number floorOf() returns, so both must change together; entry 5 is widgets, for
// instance.
const QStringList kFloorNames = {"core and platform", "records", "service", "library",
                                 "room logic",        "widgets", "room ui", "shell"};
// A folder under app/ that is neither listed here nor named in floorOf() lies on no floor, and an
// include from it or into it is a breach.
const QStringList kRooms = {"library", "service", "songs", "transfer", "viewer"};

// The floor of a file under app/, counted from the ground up; -1 for a folder on no floor.
int floorOf(const QString& path)
{
    // For app/viewer/ui/score_page.cpp the parts are app, viewer, ui and score_page.cpp, so part 1
    // is the top folder. value(1) gives an empty text for a path without one, which ends at -1.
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
    // More than three parts means that part 2 is a folder and not a file name. model and ui are
    // tested before the rooms themselves, so app/library/model/song.h lands on 1 and not on
    // library's 3.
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
    // -1 has to be caught before the names are looked up, as it is no valid index into
    // kFloorNames.
    if (from < 0)
        return QStringLiteral("%1 lies on no floor").arg(includer);
    if (to < 0)
        return QStringLiteral("%1 lies on no floor").arg(included);
    // Equal floors pass, so a songs file may include a viewer header. From core to library/model
    // it is 0 against 1, a breach.
    if (to > from)
        return QStringLiteral("%1 includes %2 from above").arg(kFloorNames[from], kFloorNames[to]);
    return {};
}

// The floors built without Qt Widgets: core and platform, records, service, library, room logic.
bool linksNoWidgets(const QString& path)
{
    // The lower bound keeps out files on no floor, since -1 would pass the upper one.
    const int floor = floorOf(path);
    return floor >= 0 && floor <= 4;
}

// The headers Qt Widgets installs ("QWidget", "QLabel", "qwidget.h"), read from Qt's own folder.
const QSet<QString>& widgetHeaders()
{
    // The folder is listed once, on the first call, and the set is kept for later calls.
    static const QSet<QString> headers = []() {
        QSet<QString> names;
        const QDir folder(QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets"));
        for (const QString& name : folder.entryList(QDir::Files))
            names << name;
        return names;
    }();
    return headers;
}

// Why an include line of `includer` brings in Qt Widgets where the build links none, or "".
QString widgetBreach(const QString& includer, const QString& line)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*<([^>]+)>"));
    const QString header = include.match(line).captured(1);
    if (header.isEmpty() || !linksNoWidgets(includer))
        return {};
    // The prefix catches QtWidgets/QLabel; the set catches the short QLabel and the module header
    // QtWidgets, which are files in that folder.
    const bool widgets = header.startsWith(QLatin1String("QtWidgets/")) || widgetHeaders().contains(header);
    return widgets ? QStringLiteral("%1 includes Qt Widgets").arg(kFloorNames[floorOf(includer)]) : QString();
}

// A room's logic, its ui/ and its model/ are a unit each; core, platform, the kit and the shell
// are one unit each: "app/viewer/ui/score_page.cpp" lies in "viewer/ui".
QString roomOf(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    const QString top = parts.value(1);
    if (kRooms.contains(top) && parts.size() > 3 && (parts[2] == "ui" || parts[2] == "model"))
        return top + QLatin1Char('/') + parts[2];
    return top;
}

// The app/ file an include line names, or an empty text.
QString appIncludeOf(const QString& line)
{
    // Matches quoted paths that start with app/; other lines give an empty text and are skipped by
    // the callers.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"(app/[^\"]+)\""));
    return include.match(line).captured(1);
}

// A file and its header are one unit: "app/viewer/score_paging".
QString unitOf(const QString& path)
{
    // The dot must lie after the last slash, or a dot in a folder name would cut the path there.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > path.lastIndexOf(QLatin1Char('/')) ? path.left(dot) : path;
}

// The groups of units that reach one another through their includes, each sorted, in order.
QList<QStringList> includeLoops(const QHash<QString, QSet<QString>>& uses)
{
    // Tarjan's strongly connected components; a group of one is no loop.
    QHash<QString, int> index;
    // index numbers the units in the order of their first visit; low is the smallest number a unit
    // is known to reach among those still on the stack.
    QHash<QString, int> low;
    QStringList stack;
    QSet<QString> onStack;
    QList<QStringList> loops;
    std::function<void(const QString&)> visit = [&](const QString& unit) {
        // The size is taken before index gains the new key, since an assignment evaluates its
        // right side first from C++17 on, so the numbers run 0, 1, 2 and on.
        index[unit] = low[unit] = int(index.size());
        stack << unit;
        onStack << unit;
        for (const QString& used : uses.value(unit)) {
            // A source file and its header share a unit, so including one's own header looks like
            // a self-use and is passed over.
            if (used == unit)
                continue;
            if (!index.contains(used)) {
                visit(used);
                low[unit] = std::min(low[unit], low[used]);
            } else if (onStack.contains(used)) {
                // A used unit that has left the stack belongs to a finished group and cannot reach
                // this unit, so it is ignored; one still on the stack closes a circle.
                low[unit] = std::min(low[unit], index[used]);
            }
        }
        // Only the first visited unit of a group keeps low equal to its index; the others stay on
        // the stack until that unit gathers them.
        if (low[unit] != index[unit])
            return;
        QStringList group;
        QString member;
        do {
            member = stack.takeLast();
            onStack.remove(member);
            group << member;
        } while (member != unit);
        if (group.size() > 1) {
            group.sort();
            loops << group;
        }
    };
    // QHash has no fixed key order; sorted starting points and sorted results make the report the
    // same on each run.
    QStringList units = uses.keys();
    units.sort();
    for (const QString& unit : units) {
        if (!index.contains(unit))
            visit(unit);
    }
    // Inner groups are finished first: with a and b in a loop and b using the loop of c and d, "c
    // d" is found before "a b".
    std::sort(loops.begin(), loops.end());
    return loops;
}
} // namespace

class IncludeFloorsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void judgesAnInclude_data();
    void judgesAnInclude();
    void appIncludesRunOnlyDownward();
    void findsIncludeLoops_data();
    void findsIncludeLoops();
    void appFilesUseEachOtherInNoLoop();
    void roomOfAFile_data();
    void roomOfAFile();
    void roomsUseEachOtherInNoLoop();
    void judgesAWidgetInclude_data();
    void judgesAWidgetInclude();
    void floorsWithoutWidgetsIncludeNone();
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
                                       << "app/library/song_book_store.h" << false;
    QTest::newRow("service uses library") << "app/service/rest_client.cpp"
                                          << "app/library/search.h" << false;
    QTest::newRow("kit uses the shell") << "app/widgets/option_row.cpp"
                                        << "app/shell/ui/main_page.h" << false;
    // extras is no known folder, so the includer fails although core is open to the other floors.
    QTest::newRow("unknown folder") << "app/extras/thing.cpp"
                                    << "app/core/logger.h" << false;
    QTest::newRow("library uses service") << "app/library/sync.cpp"
                                          << "app/service/rest_client.h" << true;
    // Both rooms are on floor 4, which the floor rule allows; roomsUseEachOtherInNoLoop() limits
    // it to one direction.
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
    QStringList breaches;
    int includesRead = 0;
    QDirIterator it(source.filePath("app"), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The functions expect a path that starts with app/, so the part up to the source folder
        // is cut off.
        const QString relative = source.relativeFilePath(path);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(relative));
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            ++lineNumber;
            const QString included = appIncludeOf(line);
            if (included.isEmpty())
                continue;
            ++includesRead;
            const QString breach = floorBreach(relative, included);
            // line and breach go into one arg() call, so a percent marker inside the source line
            // is not replaced by the breach.
            if (!breach.isEmpty())
                breaches << QStringLiteral("%1:%2: %3 (%4)").arg(relative).arg(lineNumber).arg(line, breach);
        }
    }
    // Without this, a scan that read nothing would pass.
    QVERIFY2(includesRead > 0, "no include of app/ was read");
    QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(QLatin1Char('\n'))));
}

void IncludeFloorsTest::findsIncludeLoops_data()
{
    // Uses as "a>b"; loops as their sorted members joined by spaces.
    QTest::addColumn<QStringList>("uses");
    QTest::addColumn<QStringList>("loops");
    QTest::newRow("two files") << QStringList{"a>b", "b>a"} << QStringList{"a b"};
    // a, b and c get 0, 1 and 2; c sees a on the stack, so low falls to 0 in all three. d uses the
    // loop but nothing uses d, so it stays out.
    QTest::newRow("three files round") << QStringList{"c>a", "a>b", "b>c", "d>a"} << QStringList{"a b c"};
    QTest::newRow("two loops") << QStringList{"a>b", "b>a", "c>d", "d>c", "b>c"} << QStringList{"a b", "c d"};
    QTest::newRow("a chain") << QStringList{"a>b", "b>c"} << QStringList{};
    // d is reached twice but is finished and off the stack by the second time, so it makes no
    // loop.
    QTest::newRow("a diamond") << QStringList{"a>b", "a>c", "b>d", "c>d"} << QStringList{};
    QTest::newRow("own header") << QStringList{"a>a", "a>b"} << QStringList{};
}

void IncludeFloorsTest::findsIncludeLoops()
{
    QFETCH(QStringList, uses);
    QFETCH(QStringList, loops);
    QHash<QString, QSet<QString>> graph;
    for (const QString& use : uses) {
        graph[use.section(QLatin1Char('>'), 0, 0)] << use.section(QLatin1Char('>'), 1);
        // Looking the name up with [] adds an empty entry, so a unit that uses nothing is in the
        // graph as well.
        graph[use.section(QLatin1Char('>'), 1)];
    }
    QStringList found;
    for (const QStringList& loop : includeLoops(graph))
        found << loop.join(QLatin1Char(' '));
    QCOMPARE(found, loops);
}

void IncludeFloorsTest::appFilesUseEachOtherInNoLoop()
{
    const QDir source(QStringLiteral(VELMORA_SOURCE_DIR));
    QHash<QString, QSet<QString>> uses;
    QDirIterator it(source.filePath("app"), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = source.relativeFilePath(it.next());
        QFile file(source.filePath(relative));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(relative));
        // A header and its source file add to the same set. The reference holds because uses gains
        // no key before the next file.
        QSet<QString>& used = uses[unitOf(relative)];
        while (!file.atEnd()) {
            const QString included = appIncludeOf(QString::fromUtf8(file.readLine()).trimmed());
            if (!included.isEmpty())
                used << unitOf(included);
        }
    }
    QVERIFY2(uses.size() > 100, "too few files of app/ were read");
    QStringList loops;
    for (const QStringList& loop : includeLoops(uses))
        loops << loop.join(QStringLiteral(" <-> "));
    QVERIFY2(loops.isEmpty(), qPrintable(loops.join(QLatin1Char('\n'))));
}

void IncludeFloorsTest::roomOfAFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("room");
    QTest::newRow("room logic") << "app/viewer/score_paging.cpp"
                                << "viewer";
    QTest::newRow("room page") << "app/songs/ui/player_page.h"
                               << "songs/ui";
    QTest::newRow("room record") << "app/library/model/song.h"
                                 << "library/model";
    QTest::newRow("shell page with its logic") << "app/shell/ui/main_page.cpp"
                                               << "shell";
    QTest::newRow("core") << "app/core/paths.h"
                          << "core";
}

void IncludeFloorsTest::roomOfAFile()
{
    QFETCH(QString, path);
    QFETCH(QString, room);
    QCOMPARE(roomOf(path), room);
}

void IncludeFloorsTest::roomsUseEachOtherInNoLoop()
{
    // Two rooms on one floor may lean on each other one way only: files apart are no excuse.
    const QDir source(QStringLiteral(VELMORA_SOURCE_DIR));
    QHash<QString, QSet<QString>> uses;
    QHash<QString, QString> example;
    QDirIterator it(source.filePath("app"), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = source.relativeFilePath(it.next());
        QFile file(source.filePath(relative));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(relative));
        const QString room = roomOf(relative);
        QSet<QString>& used = uses[room];
        while (!file.atEnd()) {
            const QString included = appIncludeOf(QString::fromUtf8(file.readLine()).trimmed());
            // Uses inside a room are left out, so no room has an edge to itself.
            if (included.isEmpty() || roomOf(included) == room)
                continue;
            used << roomOf(included);
            // One include is kept for each pair of rooms, the last one read, and is quoted in the
            // failure message.
            example.insert(room + QLatin1Char('>') + roomOf(included),
                           relative + QStringLiteral(" -> ") + included);
        }
    }
    QVERIFY2(uses.size() > 10, "too few rooms of app/ were read");
    QStringList loops;
    for (const QStringList& loop : includeLoops(uses)) {
        QStringList edges;
        for (const QString& from : loop) {
            for (const QString& to : loop) {
                // Being in one loop does not mean that each pair is linked directly, so pairs
                // without an edge are left out.
                if (uses.value(from).contains(to))
                    edges << example.value(from + QLatin1Char('>') + to);
            }
        }
        loops << loop.join(QStringLiteral(" <-> ")) + QStringLiteral(": ") + edges.join(QStringLiteral("; "));
    }
    QVERIFY2(loops.isEmpty(), qPrintable(loops.join(QLatin1Char('\n'))));
}

void IncludeFloorsTest::judgesAWidgetInclude_data()
{
    QTest::addColumn<QString>("includer");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("logic includes a widget class") << "app/viewer/score_controller.cpp"
                                                   << "#include <QWidget>" << false;
    QTest::newRow("core includes a widget by module path") << "app/core/sheet_service.cpp"
                                                           << "#include <QtWidgets/QLabel>" << false;
    // There is no slash, so the prefix does not match; the line is caught because the folder holds
    // a header called QtWidgets.
    QTest::newRow("service includes the widget module") << "app/service/rest_client.cpp"
                                                        << "#include <QtWidgets>" << false;
    // QApplication belongs to Qt Widgets, unlike QCoreApplication and QGuiApplication.
    QTest::newRow("record includes the application object") << "app/library/model/song.cpp"
                                                            << "#include <QApplication>" << false;
    QTest::newRow("logic includes an image") << "app/viewer/score_print.cpp"
                                             << "#include <QImage>" << true;
    QTest::newRow("logic includes the gui module path") << "app/viewer/score_print.cpp"
                                                        << "#include <QtGui/QPainter>" << true;
    QTest::newRow("a page includes a widget") << "app/viewer/ui/score_page.cpp"
                                              << "#include <QWidget>" << true;
    QTest::newRow("the kit includes a widget") << "app/widgets/option_row.cpp"
                                               << "#include <QLabel>" << true;
}

void IncludeFloorsTest::judgesAWidgetInclude()
{
    QFETCH(QString, includer);
    QFETCH(QString, line);
    QFETCH(bool, allowed);
    QVERIFY2(widgetHeaders().contains(QStringLiteral("QWidget")), "Qt Widgets' headers were not found");
    QCOMPARE(widgetBreach(includer, line).isEmpty(), allowed);
}

void IncludeFloorsTest::floorsWithoutWidgetsIncludeNone()
{
    // An empty header set would let short widget names through, so the test first makes sure that
    // the folder was read.
    QVERIFY2(widgetHeaders().contains(QStringLiteral("QWidget")), "Qt Widgets' headers were not found");
    const QDir source(QStringLiteral(VELMORA_SOURCE_DIR));
    QStringList breaches;
    QDirIterator it(source.filePath("app"), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = source.relativeFilePath(it.next());
        QFile file(source.filePath(relative));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(relative));
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            ++lineNumber;
            const QString breach = widgetBreach(relative, line);
            if (!breach.isEmpty())
                breaches << QStringLiteral("%1:%2: %3 (%4)").arg(relative).arg(lineNumber).arg(line, breach);
        }
    }
    QVERIFY2(breaches.isEmpty(), qPrintable(breaches.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(IncludeFloorsTest)
#include "tst_include_floors.moc"
