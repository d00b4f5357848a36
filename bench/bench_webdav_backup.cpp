// The backup of 1,000 files (300 MB in 4 book folders with sub-folders) to a fresh
// "rclone serve webdav", first into an empty server, then again unchanged (overwrite off), beside
// "rclone copy" of the same folder twice to a second fresh server. Each figure is one wall time;
// the requests each server saw are counted by method from its log ("PATH: METHOD from"), and
// loop_late_ms is the worst lateness of a 10 ms timer on the UI thread during the app's run.
//   build/bench/bench/bench_webdav_backup

#include "app/core/app_environment.h"
#include "app/core/logger.h"
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/transfer/webdav_controller.h"
#include "bench/bench_support.h"
#include "tests/support/event_loop_probe.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Compares the app's own upload with rclone copying the same files, each against a local WebDAV
// server of its own. The fixture writes the test files, starts both servers and connects the app's
// controller once. All benchmarks share that fixture, and what one run uploads is still on the
// server for the next. The registration order is therefore part of the measurement: the first run
// of each pair fills a server, and the second finds it full. After each run the server's log is
// read on from the last mark to count its requests.
constexpr int kBooks = 4;
constexpr int kFoldersPerBook = 5;
constexpr int kFilesPerFolder = 50;
// With 4 x 5 x 50 = 1,000 files this comes to 307,200,000 bytes. It must stay a multiple of 4,
// because the files are filled in 32-bit words.
constexpr int kFileBytes = 300 * 1024;
const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench pass");

// Owns one rclone server process and remembers how far its log has been read.
struct Server
{
    std::unique_ptr<QProcess> process;
    QString url;
    QString log;
    qint64 logMark = 0;

    bool start(const QString& dir, const QString& logPath)
    {
        log = logPath;
        process = std::make_unique<QProcess>();
        // Set before start, because the log file is the only place where the address and the
        // requests can be read.
        process->setStandardErrorFile(logPath);
        // Port 0 lets the system choose a free port, so two servers can run side by side. The -v
        // flag raises the log to the level at which the lines searched for below are written.
        process->start(QStringLiteral("rclone"),
                       {QStringLiteral("serve"), QStringLiteral("webdav"), dir, QStringLiteral("--addr"),
                        QStringLiteral("127.0.0.1:0"), QStringLiteral("--user"), kUser,
                        QStringLiteral("--pass"), kPassword, QStringLiteral("-v")});
        // The closing slash is part of the pattern, so a line still being written, with only some
        // digits of its port, does not match yet.
        static const QRegularExpression started(
            QStringLiteral("WebDav Server started on (http://127\\.0\\.0\\.1:\\d+/)"));
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QFile file(logPath);
            if (file.open(QIODevice::ReadOnly)) {
                const auto match = started.match(QString::fromUtf8(file.readAll()));
                if (match.hasMatch()) {
                    url = match.captured(1);
                    return true;
                }
            }
            // Serves as the pause between two looks at the log, up to 50 ms each and 10 seconds in
            // all.
            process->waitForFinished(50);
        }
        return false;
    }
    // Requests by method since the last call. rclone logs only requests that passed its
    // password check, so answers of 401 do not show here.
    QMap<QString, int> requestsSinceMark()
    {
        QFile file(log);
        file.open(QIODevice::ReadOnly);
        file.seek(logMark);
        const QByteArray text = file.readAll();
        // Counts bytes and not characters, since seek works in bytes and file names here hold
        // characters of several bytes. After a first read of 4,000 bytes, the next call starts at
        // byte 4,000.
        logMark += text.size();
        QMap<QString, int> counts;
        // A line holding ": PUT from " counts one PUT. A method seen for the first time starts
        // from zero.
        static const QRegularExpression request(QStringLiteral(": ([A-Z]+) from "));
        for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
            const auto match = request.match(line);
            if (match.hasMatch())
                ++counts[match.captured(1)];
        }
        return counts;
    }
    ~Server()
    {
        // The process is null if start was never called, as happens to the second server when the
        // first fails. Otherwise it gets five seconds to end by itself, and QProcess's destructor
        // kills what still runs.
        if (process) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }
};

struct Fixture
{
    static Fixture& instance()
    {
        static Fixture fixture;
        return fixture;
    }

    Fixture()
    {
        // Must come first, since the data folder below lies under documentsDir.
        Bench::useAppFolders(dir.path());
        Logger::setSink([](const QString&) {});
        data = AppEnvironment::documentsDir + QStringLiteral("/Velmora");
        QRandomGenerator random(42);
        QByteArray bytes(kFileBytes, Qt::Uninitialized);
        for (int b = 0; b < kBooks; ++b) {
            for (int f = 0; f < kFoldersPerBook; ++f) {
                const QString folder = QStringLiteral("%1/诗歌 %2/分卷 %3").arg(data).arg(b + 1).arg(f + 1);
                QDir().mkpath(folder);
                for (int n = 0; n < kFilesPerFolder; ++n) {
                    // The count is in 32-bit words, 76,800 for each file. Fresh random content for
                    // every file means that none is a copy of another, and the fixed seed repeats
                    // the same data on each run.
                    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), kFileBytes / 4);
                    QFile file(QStringLiteral("%1/第%2首.mp3").arg(folder).arg(n + 1));
                    file.open(QIODevice::WriteOnly);
                    file.write(bytes);
                }
            }
        }
        QDir().mkpath(dir.path() + QStringLiteral("/ours"));
        QDir().mkpath(dir.path() + QStringLiteral("/theirs"));
        // The second server is started only if the first one came up. If either fails, ready is
        // false and the benchmarks skip with an error.
        ready =
            ours.start(dir.path() + QStringLiteral("/ours"), dir.path() + QStringLiteral("/ours.log")) &&
            theirs.start(dir.path() + QStringLiteral("/theirs"), dir.path() + QStringLiteral("/theirs.log"));
        // rclone expects a password in a connection string in its obscured form, so it is asked to
        // convert this one. The trailing newline is trimmed off.
        QProcess obscure;
        obscure.start(QStringLiteral("rclone"), {QStringLiteral("obscure"), kPassword});
        obscure.waitForFinished(10000);
        obscured = QString::fromUtf8(obscure.readAllStandardOutput()).trimmed();
        // Stored before the controller is created, so that it can find them when it starts.
        PrefKeys::WebdavUrl.set(ours.url);
        PrefKeys::WebdavUserName.set(kUser);
        controller = Registry::putInstance(new WebdavController());
        QCoro::waitFor(controller->started());
        controller->setServiceUrlField(ours.url);
        controller->setUserNameField(kUser);
        controller->setPasswordField(kPassword);
        QCoro::waitFor(controller->connectWebdav());
        // Called only to move the mark past the requests made while connecting, so they are not
        // counted for the first upload.
        ours.requestsSinceMark();
    }

    void report(benchmark::State& state, Server& server, qint64 ms)
    {
        // Manual time is given in seconds, so 2,500 ms becomes 2.5.
        state.SetIterationTime(double(ms) / 1000.0);
        const auto counts = server.requestsSinceMark();
        // Each request method becomes a counter of its own, and a method the server did not see
        // has no counter.
        for (auto it = counts.begin(); it != counts.end(); ++it)
            state.counters[it.key().toStdString()] = it.value();
    }

    QTemporaryDir dir;
    QString data;
    Server ours;
    Server theirs;
    QString obscured;
    bool ready = false;
    WebdavController* controller = nullptr;
};

void uploadWithTheApp(benchmark::State& state)
{
    auto& f = Fixture::instance();
    if (!f.ready) {
        state.SkipWithError("rclone serve webdav did not start");
        return;
    }
    for (auto _ : state) {
        // With overwriting off, the second run measures how the app deals with files that are
        // already there.
        f.controller->setUploadOverwrite(false);
        // The local root is listed again and everything in it selected before each upload. This is
        // done ahead of the clock and is not part of the figure.
        QCoro::waitFor(f.controller->openLocalDirectory(f.controller->localRoot()));
        for (const auto& entry : f.controller->localList())
            entry->setSelected(true);
        // A 10 ms timer beside the run: its worst lateness is how long the UI thread stood still.
        EventLoopProbe probe;
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(f.controller->uploadSelectedWebdav());
        // Read straight after the upload, so reading the log in report cannot count as a stall.
        const qint64 longestGap = probe.longestStallMs();
        f.report(state, f.ours, timer.elapsed());
        // A gap includes the normal tick, so the tick is taken off: a gap of 34 ms with a 10 ms
        // tick is 24 ms late. Gaps shorter than a tick count as 0.
        state.counters["loop_late_ms"] = double(std::max<qint64>(0, longestGap - EventLoopProbe::kTickMs));
    }
}

void copyWithRclone(benchmark::State& state)
{
    auto& f = Fixture::instance();
    if (!f.ready) {
        state.SkipWithError("rclone serve webdav did not start");
        return;
    }
    for (auto _ : state) {
        // Describes the remote completely on the command line, so no rclone configuration is
        // needed. The quotes keep the colons inside the URL from ending the remote's description
        // early.
        const QString remote =
            QStringLiteral(":webdav,url='%1',user=%2,pass='%3':Velmora").arg(f.theirs.url, kUser, f.obscured);
        QElapsedTimer timer;
        timer.start();
        // The clock is already running, so the time includes starting the rclone process. The wait
        // is limited to ten minutes.
        QProcess copy;
        copy.start(QStringLiteral("rclone"),
                   {QStringLiteral("copy"), f.data, remote, QStringLiteral("--stats"), QStringLiteral("0")});
        copy.waitForFinished(600000);
        f.report(state, f.theirs, timer.elapsed());
    }
}
} // namespace

// Each pair: the first run into an empty server, the second with everything already there.
BENCHMARK(uploadWithTheApp)
    ->Name("app upload, first")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Depends on the entry before it having run in the same process. Selected alone with a filter, it
// would meet an empty server and measure a first upload.
BENCHMARK(uploadWithTheApp)
    ->Name("app upload, unchanged")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Goes to the second server, which the app never writes to, so this run also begins with nothing
// there.
BENCHMARK(copyWithRclone)
    ->Name("rclone copy, first")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(copyWithRclone)
    ->Name("rclone copy, unchanged")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The application object is made inside this call, before the first benchmark builds the
    // fixture with its processes and controller.
    return Bench::runBenchmarks(argc, argv);
}
