/*
 * Runs the app's start sequence in a test environment and checks what it leaves behind. A picture
 * goes below the documents folder first, so that the sequence can find it; then the sequence is
 * installed and the service created. The checks on the stored timestamp, the named books and the
 * custom id wait until the service reports that it is done.
 */
#include "app/library/database_setup.h"
#include "app/library/library_startup.h"
#include "app/library/song_book_list.h"
#include "app/shell/app_service.h"
#include "app/core/preference_keys.h"
#include "app/core/registry.h"
#include "tests/library/library_test_support.h"
#include "tests/support/test_environment.h"

#include <QSignalSpy>
#include <QTest>

class LibraryStartupTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startSequenceSetsUpAndLoadsTheBooks();
};

void LibraryStartupTest::startSequenceSetsUpAndLoadsTheBooks()
{
    TestEnvironment env;
    env.loadPrefs();
    // A folder in the data root that the start turns into a custom book.
    QVERIFY(
        LibraryTest::writeFile(env.documentsDir() + QStringLiteral("/Velmora/我的歌/歌谱/1 晨光.jpg"), "x"));
    LibraryStartup::install<AppService>();
    LibraryStartup::install<AppService>(); // a second call adds nothing
    auto* service = Registry::putInstance<AppService>(new AppService());
    QVERIFY(waitUntil([&]() { return service->startSequenceDone(); }));

    QCOMPARE(PrefKeys::BookTimestamp.get(), DatabaseSetup::kShippedBookTimestamp);
    QVERIFY(findSongBookByName(QStringLiteral("晨星诗歌")));
    const SongBookPtr custom = findSongBookByName(QStringLiteral("我的歌"));
    QVERIFY(custom);
    // The folder is the one custom book here, so its id is also the last custom id the service
    // knows.
    QCOMPARE(custom->id, 10001);
    QCOMPARE(service->lastCustomBookId, 10001);
    QCOMPARE(bookList().last(), custom);
}

QTEST_GUILESS_MAIN(LibraryStartupTest)
#include "tst_library_startup.moc"
