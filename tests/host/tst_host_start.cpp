// The program's start on a stand-in module, in a program folder of its own: what the module
// receives, how a failed start ends, and where the window maps under a bare X server.
#include <QByteArrayList>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// An exit code of -1 covers both a program that did not start and one that was still running when
// the time was up.
struct Run
{
    int exitCode = -1;
    QByteArray standardError;
};

// Spawned by hand: QProcess takes its arguments as QString and cannot pass bytes that are not UTF-8.
class Program
{
public:
    // Builds the argument and environment arrays and starts the child with its own working folder
    // and output files. Each pointer array is filled only after its vector of byte arrays is
    // complete, because the pointers lead into those byte arrays and must stay valid until
    // posix_spawn returns.
    Program(const QString& program, const QByteArrayList& arguments, const QStringList& environment,
            const QString& workingFolder, const QString& errorFile)
    {
        // Argument 0 is the program's path, which posix_spawn below also uses as the file to run.
        std::vector<QByteArray> args{QFile::encodeName(program)};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        // Both arrays must end with a null pointer; that is how the child finds their end.
        argv.push_back(nullptr);
        std::vector<QByteArray> env;
        for (const QString& e : environment)
            env.push_back(e.toUtf8());
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File actions run in the child only, so the working folder of the test process stays as
        // it is.
        posix_spawn_file_actions_addchdir_np(&actions, QFile::encodeName(workingFolder).constData());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Truncating the file leaves in it only what this start writes.
        posix_spawn_file_actions_addopen(&actions, 2, QFile::encodeName(errorFile).constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // On failure the process id has no defined value, so it is set back to -1; started() is
        // then false and stop() does nothing.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A failing QVERIFY returns from the test at once; the destructor still ends the child then.
    ~Program() { stop(); }

    bool started() const { return m_pid > 0; }
    // The exit code, or -1 when it is still running after the time.
    int wait(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        // Polls instead of blocking so that the time limit holds. With no child, because the spawn
        // failed or the exit was collected earlier, the loop is skipped.
        while (m_pid > 0 && timer.elapsed() < timeoutMs) {
            int status = 0;
            // With WNOHANG the call answers 0 while the child runs and its process id once the
            // exit status has been collected.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // Once collected, the id may be given to another process, so it is forgotten here
                // and stop() can no longer signal it.
                m_pid = -1;
                // A death by signal is reported the way a shell does it: SIGTERM, number 15, gives
                // 143, so it cannot be taken for the codes 0 or 1 that the tests expect.
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            QThread::msleep(10);
        }
        // The code is kept, so a later call returns it again.
        return m_pid > 0 ? -1 : m_code;
    }
    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        // A negative answer means that the child outlived SIGTERM for three seconds; only then is
        // it killed. Both waits also collect the exit status.
        if (wait(3000) < 0) {
            kill(m_pid, SIGKILL);
            wait(3000);
        }
    }

private:
    pid_t m_pid = -1;
    int m_code = -1;
};

// A missing file and an empty one both give an empty array; where the difference matters, the
// tests ask QFile::exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool copyFile(const QString& from, const QString& to)
{
    // QFile::copy refuses to overwrite, so an older copy has to go first. It also carries over the
    // permissions, which keeps the copied program executable.
    QFile::remove(to);
    return QFile::copy(from, to);
}
} // namespace

class HostStartTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void argumentsArriveByteForByte_data();
    void argumentsArriveByteForByte();
    void startsThroughALinkFromAnotherFolder();
    void failedStartEndsWithOneLine_data();
    void failedStartEndsWithOneLine();
    void shownWindowMapsAtItsScaledGeometry_data();
    void shownWindowMapsAtItsScaledGeometry();

private:
    // Says what is put at data/libapp.so in a program folder: the echo module, nothing, a text
    // file, or a library without the entry. The test table carries the value as an int.
    enum class Module
    {
        Echo,
        None,
        NotALibrary,
        NoEntry
    };
    QString makeProgramFolder(const QString& name, Module module);
    QStringList environment(const QStringList& extra, bool onDisplay) const;
    Run run(const QString& folder, const QByteArrayList& arguments, const QStringList& extra, bool onDisplay,
            const QString& workingFolder = QString());
    // One path for all runs: the module gets it in VELMORA_ECHO_OUT and the tests read it
    // afterwards, so it has to be removed before each start.
    QString echoFile() const { return m_dir.filePath(QStringLiteral("echo.txt")); }

    QTemporaryDir m_dir;
    QString m_echoFolder;
    QProcess m_xvfb;
    // Stays empty when no X server came up, and the tests take that as the sign to do without a
    // display.
    QString m_display;
};

void HostStartTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("runtime"))));
    // Qt warns on standard error about a runtime folder that others may enter, and
    // failedStartEndsWithOneLine counts the lines there.
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_echoFolder = makeProgramFolder(QStringLiteral("echo"), Module::Echo);
    QVERIFY(!m_echoFolder.isEmpty());

    // Without Xvfb the setup still succeeds: the geometry test is skipped and the failed starts
    // run offscreen.
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return;
    // Xvfb picks a free display itself and writes its number: a display chosen by looking for a
    // free one first can be taken by another test starting at the same moment.
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("2800x1600x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    // The number may arrive in pieces, so output is gathered until the line is complete, ten
    // seconds have passed or the server has ended.
    while (!number.contains('\n') && timer.elapsed() < 10000 && m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.waitForReadyRead(100);
        number += m_xvfb.readAllStandardOutput();
    }
    // Only a complete line counts, as the first piece of a longer number would name another
    // display. The output "99" with its line end becomes ":99".
    if (number.contains('\n'))
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

void HostStartTest::cleanupTestCase()
{
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(3000);
    }
}

// Lays out a folder the way the program expects it: the program itself, and under data the
// platform library, the icons and the chosen module. Returns an empty string when the program or
// the platform library cannot be copied or the text file cannot be written, which the callers
// check.
QString HostStartTest::makeProgramFolder(const QString& name, Module module)
{
    const QString folder = m_dir.filePath(name);
    QDir().mkpath(folder + QStringLiteral("/data/icons"));
    if (!copyFile(QStringLiteral(VELMORA_PROGRAM), folder + QStringLiteral("/velmora")) ||
        !copyFile(QStringLiteral(VELMORA_PLATFORM_LIBRARY),
                  folder + QStringLiteral("/data/libvelmora_platform.so")))
        return QString();
    const QDir icons(QStringLiteral(VELMORA_BINARY_DIR "/data/icons"));
    for (const QString& icon : icons.entryList(QDir::Files))
        copyFile(icons.filePath(icon), folder + QStringLiteral("/data/icons/") + icon);
    const QString modulePath = folder + QStringLiteral("/data/libapp.so");
    switch (module) {
    case Module::Echo:
        copyFile(QStringLiteral(VELMORA_ECHO_MODULE), modulePath);
        break;
    // The rest of the folder is complete, so a failing start can only be due to the module.
    case Module::None:
        break;
    case Module::NotALibrary: {
        QFile file(modulePath);
        if (!file.open(QIODevice::WriteOnly) || file.write("not a library\n") < 0)
            return QString();
        break;
    }
    case Module::NoEntry:
        copyFile(QStringLiteral(VELMORA_NO_ENTRY_MODULE), modulePath);
        break;
    }
    return folder;
}

// Starts from the environment of the test process, sets what every run needs and applies the extra
// entries last, so they win over the values set before.
QStringList HostStartTest::environment(const QStringList& extra, bool onDisplay) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A factor inherited from the shell would scale the window; the geometry test brings its own
    // through the extra entries.
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    env.insert(QStringLiteral("VELMORA_ECHO_OUT"), echoFile());
    // Whatever the program looks up or stores under the home folder lands in the temporary folder,
    // not with the user who runs the tests.
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
    if (onDisplay) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    // Splits at the first equals sign only: A=b=c sets A to b=c.
    for (const QString& e : extra)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    return env.toStringList();
}

// Starts the program, waits up to 20 seconds and returns its exit code and standard error. A
// program still running after that is stopped when the local Program object goes out of scope.
Run HostStartTest::run(const QString& folder, const QByteArrayList& arguments, const QStringList& extra,
                       bool onDisplay, const QString& workingFolder)
{
    // Whatever is in the echo file afterwards then comes from this run, and its absence shows that
    // the module did not run.
    QFile::remove(echoFile());
    const QString errors = m_dir.filePath(QStringLiteral("stderr.txt"));
    Program program(folder + QStringLiteral("/velmora"), arguments, environment(extra, onDisplay),
                    workingFolder.isEmpty() ? m_dir.path() : workingFolder, errors);
    Run result;
    if (program.started())
        result.exitCode = program.wait(20000);
    result.standardError = readFile(errors);
    return result;
}

void HostStartTest::argumentsArriveByteForByte_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::newRow("none") << QByteArrayList();
    QTest::newRow("chinese") << QByteArrayList{"中文", "歌谱 123"};
    QTest::newRow("spaces") << QByteArrayList{"a b", "  ", " lead"};
    QTest::newRow("empty") << QByteArrayList{"", "x", ""};
    // QApplication takes options it knows out of the argument list, but the module must receive
    // them all the same.
    QTest::newRow("Qt's own options") << QByteArrayList{"-style", "x", "-title", "t", "--reverse"};
    // None of these is valid UTF-8: 0xff never occurs in it, 0x80 cannot follow a plain letter,
    // and the last argument is a three-byte character cut after two bytes. A detour through
    // QString would replace such bytes.
    QTest::newRow("invalid UTF-8") << QByteArrayList{"\xff\xfe", "a\x80z", "\xe4\xb8"};
    QTest::newRow("link") << QByteArrayList{"velmora://songlist?id=7&x=%20"};
}

void HostStartTest::argumentsArriveByteForByte()
{
    QFETCH(QByteArrayList, arguments);
    const Run result = run(m_echoFolder, arguments, {}, false);
    QCOMPARE(result.exitCode, 0);
    QByteArray expected;
    // Hex keeps each argument on one line whatever its bytes are: "a" is expected as "arg 61" and
    // an empty argument as "arg " with nothing after it. The program's own path is not among the
    // lines.
    for (const QByteArray& a : arguments)
        expected += "arg " + a.toHex() + '\n';
    // The window it gets: hidden until the module shows it, at its logical geometry.
    expected += "title Velmora\ngeometry 10 10 1280 720\nvisible 0\n";
    QCOMPARE(readFile(echoFile()), expected);
}

// As installed: bin/velmora links to the program, which finds its module beside its real path.
void HostStartTest::startsThroughALinkFromAnotherFolder()
{
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QFile::remove(bin + QStringLiteral("/velmora"));
    // The relative target is resolved from the bin folder and leads to the program in the echo
    // folder. Since bin has no data folder, the module can be found only by following the link.
    QVERIFY(QFile::link(QStringLiteral("../echo/velmora"), bin + QStringLiteral("/velmora")));
    const Run result = run(bin, {"a"}, {}, false, bin);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(readFile(echoFile()).startsWith("arg 61\n"), result.standardError.constData());
}

void HostStartTest::failedStartEndsWithOneLine_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("plantInWorkingFolder");
    // Tells whether the echo file must exist afterwards, which separates a module that never ran
    // from one that ran and answered with a failure.
    QTest::addColumn<bool>("moduleRuns");
    QTest::newRow("no module file") << int(Module::None) << QStringList() << false << false;
    QTest::newRow("not a library") << int(Module::NotALibrary) << QStringList() << false << false;
    QTest::newRow("no entry") << int(Module::NoEntry) << QStringList() << false << false;
    // The module loads and runs here, yet its answer 3 must end the program with 1 like the other
    // rows.
    QTest::newRow("entry answers 3") << int(Module::Echo)
                                     << QStringList{QStringLiteral("VELMORA_ECHO_ANSWER=3")} << false << true;
    QTest::newRow("module only in the working folder") << int(Module::None) << QStringList() << true << false;
}

void HostStartTest::failedStartEndsWithOneLine()
{
    QFETCH(int, module);
    QFETCH(QStringList, environment);
    QFETCH(bool, plantInWorkingFolder);
    QFETCH(bool, moduleRuns);
    // The row's name becomes the folder's name, "no entry" giving no_entry, so no row finds a
    // module left by another.
    const QString folder = makeProgramFolder(
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')),
        Module(module));
    QVERIFY(!folder.isEmpty());
    QString workingFolder;
    // Puts a working module under three likely names into the working folder. If the program
    // looked there, the module would run and leave an echo file, which this row forbids.
    if (plantInWorkingFolder) {
        workingFolder = m_dir.filePath(QStringLiteral("planted"));
        QDir().mkpath(workingFolder + QStringLiteral("/data"));
        for (const QString& name :
             {QStringLiteral("data/libapp.so"), QStringLiteral("libapp.so"), QStringLiteral("data/app.so")})
            copyFile(QStringLiteral(VELMORA_ECHO_MODULE), workingFolder + QLatin1Char('/') + name);
    }

    // On a display, an X client watches the root window: no top-level window may map.
    const bool onDisplay =
        !m_display.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("xev")).isEmpty();
    QProcess watcher;
    if (onDisplay) {
        // Into a pipe xev would buffer its output in blocks and lose the last events when it is
        // killed; stdbuf makes it write line by line.
        watcher.start(QStringLiteral("stdbuf"),
                      {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-display"), m_display,
                       QStringLiteral("-root"), QStringLiteral("-event"), QStringLiteral("substructure")});
        QVERIFY(watcher.waitForStarted());
        // A started process is not yet connected to the X server; the pause gives xev time to
        // begin watching before the program runs.
        QThread::msleep(300);
    }
    const Run result = run(folder, {"--x"}, environment, onDisplay, workingFolder);
    QByteArray events;
    if (onDisplay) {
        // Leaves time for the last events to reach xev before it is killed.
        QThread::msleep(300);
        watcher.kill();
        watcher.waitForFinished();
        events = watcher.readAllStandardOutput();
    }
    QCOMPARE(result.exitCode, 1);
    // One line end and the right beginning mean a single complete message, with no warnings from
    // Qt or the loader around it.
    QVERIFY2(result.standardError.count('\n') == 1 && result.standardError.startsWith("velmora: "),
             result.standardError.constData());
    QCOMPARE(QFile::exists(echoFile()), moduleRuns);
    // Without a display the events are empty and this check passes by itself.
    QVERIFY2(!events.contains("MapNotify"), events.constData());
}

void HostStartTest::shownWindowMapsAtItsScaledGeometry_data()
{
    QTest::addColumn<QString>("scale");
    // A list, because a scaled position can fall between pixels: 10 times 1.25 is 12.5, and both
    // 12 and 13 are accepted. The sizes come out whole, 1280 by 720 becoming 1600 by 900.
    QTest::addColumn<QList<int>>("origins");
    QTest::addColumn<QSize>("size");
    QTest::newRow("1") << QStringLiteral("1") << QList<int>{10} << QSize(1280, 720);
    QTest::newRow("1.25") << QStringLiteral("1.25") << QList<int>{12, 13} << QSize(1600, 900);
    QTest::newRow("1.5 (144 DPI)") << QStringLiteral("1.5") << QList<int>{15} << QSize(1920, 1080);
    QTest::newRow("2") << QStringLiteral("2") << QList<int>{20} << QSize(2560, 1440);
}

void HostStartTest::shownWindowMapsAtItsScaledGeometry()
{
    QFETCH(QString, scale);
    QFETCH(QList<int>, origins);
    QFETCH(QSize, size);
    for (const char* tool : {"xwininfo", "xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP("the X tools are not installed");
    }
    if (m_display.isEmpty())
        QSKIP("no X server");

    QFile::remove(echoFile());
    // Uses Program directly instead of run(), which would wait for the exit: the window has to
    // stay open while the X tools read it.
    Program program(
        m_echoFolder + QStringLiteral("/velmora"), {},
        environment({QStringLiteral("VELMORA_ECHO_SHOW=1"), QStringLiteral("QT_SCALE_FACTOR=") + scale},
                    true),
        m_dir.path(), m_dir.filePath(QStringLiteral("stderr.txt")));
    QVERIFY(program.started());
    auto x = [this](const QString& tool, const QStringList& arguments) {
        QProcess p;
        p.start(tool, QStringList{QStringLiteral("-display"), m_display} + arguments);
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    QString windowId;
    QElapsedTimer timer;
    timer.start();
    // The window appears some time after the start, so the search is repeated for up to 15
    // seconds. The anchored name keeps out windows that merely contain it, and the first line of
    // the answer is taken.
    while (windowId.isEmpty() && timer.elapsed() < 15000) {
        QProcess search;
        // xdotool gets the display through the environment, while the other tools get it as an
        // argument.
        search.setProcessEnvironment([this] {
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), m_display);
            return env;
        }());
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), QStringLiteral("^Velmora$")});
        search.waitForFinished(5000);
        windowId =
            QString::fromUtf8(search.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
        if (windowId.isEmpty())
            QThread::msleep(50);
    }
    QVERIFY2(!windowId.isEmpty(), readFile(m_dir.filePath(QStringLiteral("stderr.txt"))).constData());

    const QString info = x(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId});
    // Reads the number after a label in the xwininfo text: "Width: 1600" gives 1600, and a missing
    // label gives -1.
    auto field = [&info](const char* name) {
        const auto match =
            QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    QVERIFY2(origins.contains(field("Absolute upper-left X")), qPrintable(info));
    // The logical origin is 10, 10, so both coordinates scale alike. X has to be checked first,
    // because two missing values would compare equal as -1.
    QCOMPARE(field("Absolute upper-left Y"), field("Absolute upper-left X"));
    QCOMPARE(QSize(field("Width"), field("Height")), size);

    // What the desktop reads to match the window to its menu entry and to draw its icon.
    const QString properties =
        x(QStringLiteral("xprop"),
          {QStringLiteral("-id"), windowId, QStringLiteral("WM_CLASS"), QStringLiteral("_NET_WM_ICON")});
    QVERIFY2(properties.contains(QStringLiteral("WM_CLASS(STRING) = \"velmora\", \"Velmora\"")),
             qPrintable(properties));
    QVERIFY2(properties.contains(QStringLiteral("_NET_WM_ICON(CARDINAL) =")),
             qPrintable(properties.left(300)));
    program.stop();
}

// The test process needs no display of its own, since the windows belong to the programs it
// starts.
QTEST_GUILESS_MAIN(HostStartTest)
#include "tst_host_start.moc"
