// The LAN server's upload path against a reference: 200 MB of random bytes posted with
// "curl -F" to our server on a free port, then the same file put with "curl -T" to a Debian nginx
// on loopback (dav_methods PUT, client_max_body_size 0). Reports both MB/s, their ratio and how
// far our resident memory grew while the body streamed in. Run by hand:
//   build/bench/bench/bench_lan_upload

#include "app/transfer/lan_paths.h"
#include "app/transfer/lan_transfer_controller.h"
#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// A whole number of the 1 MiB chunks sourceFile() writes (200 of them), so the file comes out at
// exactly this size; the checks after each upload compare for equality.
constexpr qint64 kFileBytes = 200LL * 1024 * 1024;

// Carries the results out of the benchmarks to main(), which needs both speeds for the ratio. A
// speed still at 0 means that benchmark finished no round.
struct Figures
{
    double oursMBps = 0;
    double nginxMBps = 0;
    double rssGrowthMB = 0;
};
Figures figures;

// Made at the first call and shared by both benchmarks, so both servers get the same source file.
// The folder is removed when the static is destroyed at exit.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Writes the random file once and answers the same path afterwards. A missing file has size 0 and
// a partly written one is too short, so either is written anew from the start.
QString sourceFile()
{
    const QString path = workDir().path() + QStringLiteral("/random.bin");
    if (QFileInfo(path).size() == kFileBytes)
        return path;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // Left uninitialized because fillRange() overwrites all of it: 1,048,576 bytes are 262,144
    // values of four bytes.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < kFileBytes; written += chunk.size()) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
        file.write(chunk);
    }
    return path;
}

// Reads this process's resident set from Linux's /proc. A line such as "VmRSS:   51200 kB" loses
// its label, is trimmed and split at the blank, which gives 51200. Without the file or the line
// the answer is 0.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Port 0 lets the system choose. The probe closes on return, so the number is not reserved: the
// caller should bind it soon.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Runs curl while the event loop serves; answers its HTTP status, or 0. The time is curl's own
// total, so starting the process weighs on neither server.
int runCurl(const QStringList& arguments, double* seconds)
{
    QProcess curl;
    // The answer's body goes to /dev/null, which leaves only the line of -w on standard output for
    // the parsing below.
    curl.start(QStringLiteral("curl"),
               QStringList{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                           QStringLiteral("-w"), QStringLiteral("%{http_code} %{time_total}")} +
                   arguments);
    // The loop is turned by hand because waitForFinished() would hold up this thread's events,
    // among them the memory sampler's timer.
    while (curl.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // "200 1.250" gives status 200 and 1.25 s. If curl did not start, the output is empty and
    // value() yields empty arrays, so both figures become 0.
    const QList<QByteArray> out = curl.readAllStandardOutput().split(' ');
    *seconds = out.value(1).toDouble();
    return out.value(0).toInt();
}

// Our server runs inside this process, which is why its memory can be read as our own. Each round
// makes a new server on a new port but keeps the root folder.
void BM_OursCurlForm(benchmark::State& state)
{
    const QString file = sourceFile();
    const QString root = workDir().path() + QStringLiteral("/ours");
    QDir().mkpath(root);
    double totalSeconds = 0;
    int runs = 0;
    for (auto _ : state) {
        LanTransferController server(root, freePort());
        server.setReceiveSwitch(true);
        // Every round posts to the same path, so from the second round on the file is already
        // there.
        server.setServerOverwrite(true);
        if (!server.startLanServer()) {
            state.SkipWithError("the server does not listen");
            return;
        }
        // Taken once the server listens, so the growth counts what comes on top of an idle server.
        const qint64 before = residentKiB();
        qint64 peak = before;
        QTimer sampler;
        // Fires from within the event loop that runCurl() turns, so the readings fall while the
        // body arrives. A peak shorter than the 20 ms between readings can be missed.
        QObject::connect(&sampler, &QTimer::timeout, [&]() { peak = qMax(peak, residentKiB()); });
        sampler.start(20);
        double seconds = 0;
        const int status =
            runCurl({QStringLiteral("-F"), QStringLiteral("file=@") + file, QStringLiteral("-H"),
                     QStringLiteral("path: ") +
                         QString::fromLatin1(LanPaths::encodeLanPath(QStringLiteral("/bench/random.bin"))),
                     QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())},
                    &seconds);
        sampler.stop();
        // The status alone does not show that the bytes reached the disk, so the size of the
        // stored file is compared too.
        if (status != 200 || QFileInfo(root + QStringLiteral("/bench/random.bin")).size() != kFileBytes) {
            state.SkipWithError("the upload did not arrive whole");
            return;
        }
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
        ++runs;
        // All bytes over all seconds, not the mean of the rounds' speeds: rounds of 1 s and 3 s
        // give 400 MB / 4 s = 100 MB/s, where the mean of 200 and 66.7 would be 133.
        figures.oursMBps = double(kFileBytes) * runs / (1024.0 * 1024.0) / totalSeconds;
        // Keeps the worst round; each round measures from its own starting point.
        figures.rssGrowthMB = qMax(figures.rssGrowthMB, double(peak - before) / 1024.0);
    }
    state.counters["MB/s"] = figures.oursMBps;
    state.counters["RSS growth MB"] = figures.rssGrowthMB;
}

void BM_NginxCurlPut(benchmark::State& state)
{
    // Given a list of folders, findExecutable() searches those instead of PATH.
    const QString nginx =
        QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin")});
    if (nginx.isEmpty()) {
        state.SkipWithError("nginx is not installed (apt-get install nginx-light)");
        return;
    }
    const QString file = sourceFile();
    const QString dir = workDir().path() + QStringLiteral("/nginx");
    QDir().mkpath(dir + QStringLiteral("/www"));
    QDir().mkpath(dir + QStringLiteral("/body"));
    // As root the worker runs as nobody: it must be able to write both folders.
    for (const QString& writable :
         {workDir().path(), dir, dir + QStringLiteral("/www"), dir + QStringLiteral("/body")})
        QFile::setPermissions(writable, QFileDevice::Permissions(0x7777));
    const quint16 port = freePort();
    QFile conf(dir + QStringLiteral("/nginx.conf"));
    conf.open(QIODevice::WriteOnly);
    // "daemon off" keeps nginx a direct child of QProcess, so that terminate() reaches it. A PUT
    // body is first written to the temporary path and then renamed into the root; with both below
    // the same folder the rename needs no second copy.
    conf.write(
        QStringLiteral("daemon off;\nworker_processes 1;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"
                       "events { worker_connections 64; }\n"
                       "http { access_log off; client_body_temp_path %1/body;\n"
                       "  server { listen 127.0.0.1:%2; client_max_body_size 0;\n"
                       "    location / { root %1/www; dav_methods PUT; create_full_put_path on; } } }\n")
            .arg(dir)
            .arg(port)
            .toUtf8());
    conf.close();
    QProcess server;
    server.start(nginx, {QStringLiteral("-p"), dir, QStringLiteral("-c"), conf.fileName()});
    QTcpSocket probe;
    // Waits until nginx accepts connections, for at most 100 x (50 + 50) ms, about 10 s. If it
    // never does, the first curl round fails and reports it.
    for (int i = 0; i < 100; ++i) {
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(50))
            break;
        QThread::msleep(50);
    }
    probe.abort();
    double totalSeconds = 0;
    int runs = 0;
    for (auto _ : state) {
        // Makes each round create the file instead of replacing it, and keeps an earlier round's
        // file from passing the size check.
        QFile::remove(dir + QStringLiteral("/www/random.bin"));
        double seconds = 0;
        const int status =
            runCurl({QStringLiteral("-T"), file, QStringLiteral("http://127.0.0.1:%1/random.bin").arg(port)},
                    &seconds);
        if ((status != 201 && status != 204) ||
            QFileInfo(dir + QStringLiteral("/www/random.bin")).size() != kFileBytes) {
            state.SkipWithError("nginx did not store the file");
            // Leaves the loop rather than the function, so that nginx is still stopped below.
            break;
        }
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
        ++runs;
        figures.nginxMBps = double(kFileBytes) * runs / (1024.0 * 1024.0) / totalSeconds;
    }
    state.counters["MB/s"] = figures.nginxMBps;
    server.terminate();
    server.waitForFinished(3000);
}

// Manual time makes the reported figure the one given to SetIterationTime(), curl's own total, so
// server set-up and the file checks stay out of it.
BENCHMARK(BM_OursCurlForm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NginxCurlPut)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    Bench::runBenchmarks(argc, argv);
    // Both speeds are needed: when one benchmark was filtered out or failed, its 0 would make the
    // ratio meaningless.
    if (figures.oursMBps > 0 && figures.nginxMBps > 0)
        std::printf("ours %.1f MB/s, nginx %.1f MB/s, ratio %.2f, our RSS growth %.1f MB\n", figures.oursMBps,
                    figures.nginxMBps, figures.oursMBps / figures.nginxMBps, figures.rssGrowthMB);
    return 0;
}
