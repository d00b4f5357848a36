#include "app/core/preference_keys.h"
#include "app/core/time_utils.h"
#include "app/service/download_urls.h"
#include "app/service/file_download.h"
#include "app/service/host_list.h"
#include "app/service/online_config_keys.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_files.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
using TestFiles::writeFile;

constexpr qint64 kImageId = 1001;
constexpr int kImageBytes = 4 * 1024 * 1024;
constexpr qint64 kSongId = 51001;
constexpr int kSongBytes = 3000;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList partFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

// The progress one download reported.
struct Report
{
    QList<QPair<qint64, qint64>> progress;
};

QString errorOf(const RequestResult<QString>& result)
{
    return result.error().value_or(RequestError{}).message;
}

DownloadOptions optionsFor(Report& report)
{
    DownloadOptions options;
    options.onProgress = [&report](qint64 received, qint64 total) {
        report.progress.append({received, total});
    };
    return options;
}
} // namespace

class FileDownloadTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void downloadsWithProgressAndRename();
    void speedIsRecordedForTheServingHost();
    void sameMillisecondRecordsNoSpeed();
    void failedTransferLeavesTheOldFile_data();
    void failedTransferLeavesTheOldFile();
    void replyWithoutLengthIsRefusedOnce();
    void twoDownloadsOfOneTarget();
    void cancelRemovesThePartialFile();
    void peerDownloadCarriesNoSignature();

private:
    QString imageUrl() const { return DownloadUrls::scoreImageUrl(kImageId, true); }
    QString target(const QString& name) const { return QDir(m_env->documentsDir()).filePath(name); }

    QTemporaryDir m_content;
    QByteArray m_image;
    std::unique_ptr<LocalServiceLauncher> m_service;
    std::unique_ptr<TestEnvironment> m_env;
    std::optional<ServiceTestState> m_serviceState;
};

void FileDownloadTest::initTestCase()
{
    m_image.resize(kImageBytes);
    for (int i = 0; i < kImageBytes; ++i)
        m_image[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    writeFile(m_content.filePath(QStringLiteral("images/1001.jpg")), m_image);
    writeFile(m_content.filePath(QStringLiteral("music/51001.mp3")), QByteArray(kSongBytes, 'm'));
    LocalServiceLauncher::Options options;
    options.contentDir = m_content.path();
    m_service = std::make_unique<LocalServiceLauncher>(options);
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
}

void FileDownloadTest::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_serviceState.emplace();
    QVERIFY(m_service->clearFaults());
    PrefKeys::TestApiHost.set(m_service->apiUrl());
    // The service is the one listed download host, so its speed is recorded.
    PrefKeys::Hosts.set(
        QStringLiteral(
            R"({"uploadHost":"","groupNames":"本地","downloadHosts":[{"url":"%1","group":1,"type":3}]})")
            .arg(m_service->baseUrl()));
    Clock::setNowOverride([]() { return QDateTime::fromMSecsSinceEpoch(100); });
    HostList::loadDownloadHosts();
    Clock::setNowOverride({});
}

void FileDownloadTest::cleanup()
{
    Clock::setNowOverride({});
    m_env.reset();
    m_serviceState.reset();
}

void FileDownloadTest::downloadsWithProgressAndRename()
{
    const QString path = target(QStringLiteral("晨星诗歌/歌谱/1 歌声.jpg"));
    Report report;
    auto options = optionsFor(report);
    // The service sends half the body and the rest once the first progress is reported, so the
    // transfer surely arrives in more than one read, however the machine schedules it.
    QVERIFY(m_service->setFault(QStringLiteral("/download/image"), QStringLiteral("hold@1")));
    int released = -1;
    options.onProgress = [&report, &released, this](qint64 received, qint64 total) {
        if (report.progress.isEmpty())
            QTimer::singleShot(0, [&released, this]() { released = m_service->releaseHeld(); });
        report.progress.append({received, total});
    };
    // The catalogue's size, when it matches, lets the file through.
    options.expectedSize = kImageBytes;
    const auto arrived = QCoro::waitFor(downloadFile(imageUrl(), path, options));
    QVERIFY2(arrived.success(), qPrintable(errorOf(arrived)));
    QCOMPARE(released, 1);
    QCOMPARE(arrived.data(), path);
    QCOMPARE(readAll(path), m_image);
    QVERIFY(!report.progress.isEmpty());
    for (const auto& [received, total] : report.progress) {
        QCOMPARE(total, qint64(kImageBytes));
        QVERIFY(received < total);
    }
    QVERIFY(partFiles(QFileInfo(path).absolutePath()).isEmpty());
    QCOMPARE(DownloadedFiles::list(), QStringList{path});

    // The download queue keeps its files out of the cache list.
    options.keepInCacheList = false;
    QVERIFY(QCoro::waitFor(downloadFile(imageUrl(), target(QStringLiteral("queue.jpg")), options)).success());
    QCOMPARE(DownloadedFiles::list().size(), 1);
}

void FileDownloadTest::speedIsRecordedForTheServingHost()
{
    const QString url = imageUrl();
    RestClient client;
    int calls = 0;
    const QDateTime start = QDateTime::currentDateTime();
    // The download reads the clock when it starts and when it is done: one second apart.
    Clock::setNowOverride([&]() { return calls++ == 0 ? start : start.addMSecs(1000); });
    QVERIFY(QCoro::waitFor(downloadFile(client, url, target(QStringLiteral("a.jpg")))).success());
    Clock::setNowOverride({});
    const auto host = HostList::currentHostConfig()->downloadHosts.at(0);
    QCOMPARE(host->sampleCount, 1);
    QCOMPARE(HostList::lastHostSpeed(url), kImageBytes / (1000 * 1.024));
}

void FileDownloadTest::sameMillisecondRecordsNoSpeed()
{
    const QString url = imageUrl();
    RestClient client;
    const QDateTime frozen = QDateTime::currentDateTime();
    Clock::setNowOverride([&frozen]() { return frozen; });
    const auto arrived = QCoro::waitFor(downloadFile(client, url, target(QStringLiteral("a.jpg"))));
    Clock::setNowOverride({});
    QVERIFY(arrived.success());
    QCOMPARE(HostList::currentHostConfig()->downloadHosts.at(0)->sampleCount, 0);
}

void FileDownloadTest::failedTransferLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("badCode");
    QTest::addColumn<bool>("song"); // "/download/music" instead of "/download/image"
    QTest::addColumn<qint64>("catalogueSize");
    QTest::newRow("body cut mid-way") << QStringLiteral("cut") << false << false << qint64(0);
    QTest::newRow("HTTP 404 is never saved") << QStringLiteral("status:404") << false << false << qint64(0);
    QTest::newRow("HTTP 500 without reason phrase")
        << QStringLiteral("status-noreason:500") << false << false << qint64(0);
    QTest::newRow("wrong download code") << QString() << true << false << qint64(0);
    QTest::newRow("silent host") << QStringLiteral("hang") << false << false << qint64(0);
    QTest::newRow("dropped connection") << QStringLiteral("close") << false << false << qint64(0);
    const QString envelope = QStringLiteral("body:{\"code\":404,\"msg\":\"文件不存在\",\"result\":null}");
    const QString errorPage = QStringLiteral("html:<html><body><h1>502 Bad Gateway</h1></body></html>");
    QTest::newRow("image answered by a JSON envelope") << envelope << false << false << qint64(0);
    QTest::newRow("image answered by an HTML page") << errorPage << false << false << qint64(0);
    QTest::newRow("image of another size than the catalogue's")
        << QString() << false << false << qint64(kImageBytes - 1);
    QTest::newRow("song answered by a JSON envelope") << envelope << false << true << qint64(0);
    QTest::newRow("song answered by an HTML page") << errorPage << false << true << qint64(0);
    QTest::newRow("song of another size than the catalogue's")
        << QString() << false << true << qint64(kSongBytes + 1);
}

void FileDownloadTest::failedTransferLeavesTheOldFile()
{
    QFETCH(QString, fault);
    QFETCH(bool, badCode);
    QFETCH(bool, song);
    QFETCH(qint64, catalogueSize);
    if (!fault.isEmpty())
        QVERIFY(m_service->setFault(
            song ? QStringLiteral("/download/music") : QStringLiteral("/download/image"), fault));
    RestClient::setTimeoutMillisForTests(400);
    const QString path = target(QStringLiteral("old.jpg"));
    writeFile(path, "old image");
    QString url = song ? DownloadUrls::songDownloadUrl(kSongId, 2) : imageUrl();
    QVERIFY(!url.isEmpty());
    if (badCode)
        url = url.left(url.size() - 4) + QStringLiteral("zzzz");

    Report report;
    DownloadOptions options = optionsFor(report);
    options.expectedSize = catalogueSize;
    const auto arrived = QCoro::waitFor(downloadFile(url, path, options));
    QVERIFY(!arrived.success());
    QVERIFY(!errorOf(arrived).isEmpty());
    QVERIFY(arrived.data().isEmpty());
    QCOMPARE(readAll(path), QByteArray("old image"));
    QVERIFY(partFiles(m_env->documentsDir()).isEmpty());
    QVERIFY(DownloadedFiles::list().isEmpty());
    // A failed download lowers the host's average with a speed of 0.
    const auto host = HostList::currentHostConfig()->downloadHosts.at(0);
    QCOMPARE(host->sampleCount, 1);
    QCOMPARE(host->lastSpeed, 0.0);
    // The code never reaches the log.
    for (const QString& line : m_env->logLines)
        QVERIFY(!line.contains(QStringLiteral("code=")));
}

void FileDownloadTest::replyWithoutLengthIsRefusedOnce()
{
    QVERIFY(m_service->setFault(QStringLiteral("/download/image"), QStringLiteral("nolength")));
    const QString path = target(QStringLiteral("nolength.jpg"));
    Report report;
    const auto arrived = QCoro::waitFor(downloadFile(imageUrl(), path, optionsFor(report)));
    QVERIFY(!arrived.success());
    QCOMPARE(errorOf(arrived), QStringLiteral("无法获取文件大小，下载失败!"));
    QVERIFY(!QFile::exists(path));
    QVERIFY(partFiles(m_env->documentsDir()).isEmpty());
    QCOMPARE(HostList::currentHostConfig()->downloadHosts.at(0)->sampleCount, 0);
}

void FileDownloadTest::twoDownloadsOfOneTarget()
{
    // The download queue and the player may fetch the same file at once.
    QVERIFY(m_service->setFault(QStringLiteral("/download/image"), QStringLiteral("slow:150@1")));
    const QString path = target(QStringLiteral("shared.jpg"));
    auto first = downloadFile(imageUrl(), path);
    auto second = downloadFile(imageUrl(), path);
    QVERIFY(QCoro::waitFor(std::move(second)).success());
    QVERIFY(QCoro::waitFor(std::move(first)).success());
    QCOMPARE(readAll(path), m_image);
    QVERIFY(partFiles(m_env->documentsDir()).isEmpty());
}

void FileDownloadTest::cancelRemovesThePartialFile()
{
    QVERIFY(m_service->setFault(QStringLiteral("/download/image"), QStringLiteral("slow:3000")));
    const QString path = target(QStringLiteral("cancelled.jpg"));
    DownloadCancelToken token;
    Report report;
    auto options = optionsFor(report);
    options.cancelToken = &token;
    auto task = downloadFile(imageUrl(), path, options);
    QTimer::singleShot(100, &token, &DownloadCancelToken::cancel);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto arrived = QCoro::waitFor(std::move(task));
    QVERIFY(elapsed.elapsed() < 2500);
    QVERIFY(!arrived.success());
    QCOMPARE(errorOf(arrived), kDownloadCancelledMessage);
    QVERIFY(!QFile::exists(path));
    QVERIFY(partFiles(m_env->documentsDir()).isEmpty());
}

void FileDownloadTest::peerDownloadCarriesNoSignature()
{
    RecordingServer peer;
    const QString url = peer.start();
    peer.setRawReply("GET", QStringLiteral("/files/a.txt"),
                     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello");
    const QString path = target(QStringLiteral("peer/a.txt"));
    QVERIFY(QCoro::waitFor(downloadFile(url + QStringLiteral("/files/a.txt"), path)).success());
    QCOMPARE(readAll(path), QByteArray("hello"));
    QCOMPARE(peer.requests.size(), 1);
    QVERIFY(!peer.requests.at(0).hasHeader("token"));
    QVERIFY(!peer.requests.at(0).hasHeader("timestamp"));
    QCOMPARE(peer.requests.at(0).header("accept-encoding"), QByteArray("identity"));
}

QTEST_GUILESS_MAIN(FileDownloadTest)
#include "tst_file_download.moc"
