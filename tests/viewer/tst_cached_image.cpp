/*
 * Checks where a cover image comes from when a view asks for it, using a local service that counts
 * its requests. One test follows a URL through service, memory and disk and uses the count to
 * prove that later views cause no new request; the other covers an image the service lacks and a
 * disk file that cannot be decoded. The memory cache outlives a single test, so it is emptied
 * before each one.
 */
#include "app/core/paths.h"
#include "app/service/rest_client.h"
#include "app/viewer/cached_image_store.h"
#include "app/viewer/ui/cached_image_view.h"
#include "tests/library/library_test_support.h"
#include "tests/support/local_service_launcher.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class CachedImageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // emplace() destroys the previous test's state before it builds the new one, so two states
        // never overlap.
        m_serviceState.emplace();
        CachedImageStore::clearMemoryForTests();
    }
    void memoryThenDiskThenService();
    void missingAndBrokenCovers();

private:
    std::optional<ServiceTestState> m_serviceState;
};

void CachedImageTest::memoryThenDiskThenService()
{
    TestEnvironment env;
    env.loadPrefs();
    QTemporaryDir content;
    QDir().mkpath(content.filePath(QStringLiteral("covers")));
    QImage cover(80, 80, QImage::Format_RGB32);
    cover.fill(Qt::darkGreen);
    QVERIFY(cover.save(content.filePath(QStringLiteral("covers/7.png")), "PNG"));
    LocalServiceLauncher::Options options;
    options.contentDir = content.path();
    LocalServiceLauncher service(options);
    QVERIFY(service.start());
    const QString url = service.baseUrl() + QStringLiteral("/Music/FrontCover/7");
    // The expected disk name uses the token of "7" alone, not of the whole URL.
    const QString disk = CachedImageStore::diskFile(url);
    QCOMPARE(disk, joinPath(cacheDirPath(), QStringLiteral("cachedImages"),
                            requestToken(QStringLiteral("7")) + ".png"));

    auto* loading = new QWidget();
    CachedImageView first(url, loading, new QWidget());
    first.show();
    // Checked before any wait: the reply needs the event loop, so the view must still be loading
    // here.
    QVERIFY(first.downloading());
    QVERIFY(loading->isVisible());
    QVERIFY(waitUntil([&first]() { return first.showsImage(); }, 10000));
    QVERIFY(!loading->isVisible());
    QVERIFY(isFilePath(disk));
    const int requests = service.requestCount(QStringLiteral("/Music/FrontCover/7"));
    QCOMPARE(requests, 1);
    // The next view of the URL takes the bytes from memory, a later run from the disk.
    CachedImageView second(url, new QWidget(), new QWidget());
    // There is no wait here, so a memory hit has to show its image before the constructor returns.
    QVERIFY(second.showsImage());
    CachedImageStore::clearMemoryForTests();
    CachedImageView third(url, new QWidget(), new QWidget());
    QVERIFY(waitUntil([&third]() { return third.showsImage(); }));
    QCOMPARE(service.requestCount(QStringLiteral("/Music/FrontCover/7")), requests);
}

void CachedImageTest::missingAndBrokenCovers()
{
    TestEnvironment env;
    env.loadPrefs();
    QTemporaryDir content;
    LocalServiceLauncher::Options options;
    options.contentDir = content.path();
    LocalServiceLauncher service(options);
    QVERIFY(service.start());
    // Not on the service: the loading child stays.
    auto* loading = new QWidget();
    CachedImageView missing(service.baseUrl() + QStringLiteral("/Music/FrontCover/8"), loading,
                            new QWidget());
    missing.show();
    QVERIFY(
        waitUntil([&service]() { return service.requestCount(QStringLiteral("/Music/FrontCover/8")) == 1; }));
    // The count only proves that the request arrived; the extra 200 ms lets the reply reach the
    // view before its state is checked.
    QTest::qWait(200);
    QVERIFY(missing.downloading());
    QVERIFY(loading->isVisible());
    // A disk file that is no image shows the empty child.
    const QString url = service.baseUrl() + QStringLiteral("/Music/FrontCover/9");
    // The file must be in place before the view is built, so that the view finds it instead of
    // asking the service.
    QVERIFY(LibraryTest::writeFile(CachedImageStore::diskFile(url), "broken"));
    auto* empty = new QWidget();
    CachedImageView broken(url, new QWidget(), empty);
    broken.show();
    QVERIFY(waitUntil([empty]() { return empty->isVisible(); }));
    QVERIFY(!broken.showsImage());
}

QTEST_MAIN(CachedImageTest)
#include "tst_cached_image.moc"
