// The file walks a user waits for beside a live window, on a data folder of real size (50 book
// folders, 20,000 files): the LAN server's first listing of the folder asked by a peer over
// loopback, and a data move of the folder to a new data folder. Each reports the operation's
// own time and the longest gap of a 10 ms timer on the event loop meanwhile. Run by hand:
//   build/bench/bench/bench_file_walks

#include "app/shell/data_move.h"
#include "app/transfer/lan_transfer_controller.h"
#include "bench/bench_support.h"
#include "tests/support/data_tree.h"
#include "tests/support/event_loop_probe.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {
constexpr int kEntries = DataTree::kFolders * (DataTree::kFilesPerFolder + 1);

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The whole answer of one GET, read until the server closes.
QByteArray askListing(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray raw;
    QElapsedTimer limit;
    limit.start();
    while (socket.state() != QAbstractSocket::UnconnectedState && limit.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        raw += socket.readAll();
    }
    return raw + socket.readAll();
}

void BM_LanFirstListing(benchmark::State& state)
{
    const QString root = workDir().path() + QStringLiteral("/listed");
    if (!QFileInfo(root).isDir() && !DataTree::write(root)) {
        state.SkipWithError("the data folder could not be written");
        return;
    }
    qint64 longestStall = 0;
    for (auto _ : state) {
        // A new server each round: the first listing is the walked one, later ones are cached.
        LanTransferController server(root, 0);
        server.setPeerClassifier([](const QHostAddress&) { return true; });
        if (!server.startLanServer()) {
            state.SkipWithError("the server does not listen");
            return;
        }
        EventLoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        const QByteArray answer = askListing(server.serverPort());
        const double seconds = clock.nsecsElapsed() / 1e9;
        longestStall = std::max(longestStall, probe.longestStallMs());
        if (!answer.startsWith("HTTP/1.1 200") || answer.count("\"path\"") != kEntries) {
            state.SkipWithError("the listing is not whole");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["longest stall ms"] = double(longestStall);
}

void BM_DataMove(benchmark::State& state)
{
    qint64 longestStall = 0;
    int round = 0;
    for (auto _ : state) {
        const QString from = workDir().path() + QStringLiteral("/move-%1-old").arg(round);
        const QString to = workDir().path() + QStringLiteral("/move-%1-new").arg(round);
        ++round;
        if (!DataTree::write(from) || !QDir().mkpath(to)) {
            state.SkipWithError("the data folder could not be written");
            return;
        }
        EventLoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        const QStringList failed = QCoro::waitFor(moveDataTreeInBackground(from, to));
        const double seconds = clock.nsecsElapsed() / 1e9;
        longestStall = std::max(longestStall, probe.longestStallMs());
        if (!failed.isEmpty() || QFileInfo::exists(from)) {
            state.SkipWithError("the move left files behind");
            return;
        }
        state.SetIterationTime(seconds);
        QDir(to).removeRecursively();
    }
    state.counters["longest stall ms"] = double(longestStall);
}

BENCHMARK(BM_LanFirstListing)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataMove)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    Bench::useAppFolders(workDir().path());
    return Bench::runBenchmarks(argc, argv);
}
