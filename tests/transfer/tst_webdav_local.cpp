// ctest-labels: transfer
// The backup page's local side on real folders: listing and deleting run off the UI thread,
// whose event loop keeps turning, and a listing overtaken or orphaned is dropped.
#include "app/core/registry.h"
#include "app/transfer/webdav_controller.h"
#include "tests/support/event_loop_probe.h"
#include "tests/support/platform_test_rig.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_files.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

namespace {
constexpr int kManyFiles = 20000;
constexpr qint64 kWorstStallMs = 200;

// Numbers are padded to five digits, so that the order by text is the order by number: "歌
// 00000.txt" to "歌 19999.txt". Each temporary QFile closes at the end of its statement, so no
// handles pile up.
void makeEmptyFiles(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int n = 0; n < count; ++n)
        QFile(QStringLiteral("%1/歌 %2.txt").arg(folder).arg(n, 5, 10, QLatin1Char('0')))
            .open(QIODevice::WriteOnly);
}
} // namespace

class TestWebdavLocal : public QObject
{
    Q_OBJECT

private:
    // Filled by init() and emptied by cleanup(), so each test works on a rig of its own.
    std::optional<PlatformTestRig> m_rig;

    WebdavController* startController()
    {
        auto* controller = Registry::putInstance(new WebdavController());
        QCoro::waitFor(controller->started());
        return controller;
    }

private Q_SLOTS:
    void init() { m_rig.emplace(); }

    void cleanup()
    {
        // The controller uses the rig's folders and platform, so it is unregistered before the rig
        // goes.
        Registry::clear();
        m_rig.reset();
    }

    void bigFolderIsListedAndDeletedOffTheUiThread()
    {
        const QString big = m_rig->dataRoot + QStringLiteral("/大 文件夹");
        makeEmptyFiles(big, kManyFiles);
        TestFiles::writeFile(m_rig->dataRoot + QStringLiteral("/留下.txt"), "keep");
        auto* controller = startController();
        QCOMPARE(controller->localList().size(), 2);

        // The probe is made only now, so that creating the files does not count as a stall.
        EventLoopProbe listing;
        QCoro::waitFor(controller->openLocalDirectory(controller->localList().first()));
        QCOMPARE(controller->localList().size(), kManyFiles);
        QCOMPARE(controller->localList().first()->name, QStringLiteral("歌 00000.txt"));
        QCOMPARE(controller->localList().last()->name, QStringLiteral("歌 19999.txt"));
        QVERIFY2(listing.longestStallMs() < kWorstStallMs, QByteArray::number(listing.longestStallMs()));

        // Back to the root, where the big folder is an entry that can be selected; folders sort
        // before files, so it is the first.
        QCoro::waitFor(controller->openLocalDirectory(controller->localRoot()));
        controller->localList().first()->setSelected(true);
        EventLoopProbe deleting;
        QCoro::waitFor(controller->deleteSelectedLocal());
        QVERIFY(!QFileInfo::exists(big));
        // Deleting refreshes the list by itself; nothing is reopened here.
        QCOMPARE(controller->localList().size(), 1);
        QCOMPARE(controller->localList().first()->name, QStringLiteral("留下.txt"));
        QVERIFY2(deleting.longestStallMs() < kWorstStallMs, QByteArray::number(deleting.longestStallMs()));
    }

    // The slow listing of the big folder ends after the small one's: its list must not win.
    void overtakenListingIsDropped()
    {
        makeEmptyFiles(m_rig->dataRoot + QStringLiteral("/大"), kManyFiles);
        makeEmptyFiles(m_rig->dataRoot + QStringLiteral("/小"), 3);
        auto* controller = startController();
        const RemoteEntryPtr big = controller->localList().at(0);
        const RemoteEntryPtr small = controller->localList().at(1);
        QCOMPARE(small->name, QStringLiteral("小"));
        // The coroutine starts with the call and runs up to its first suspension, so the big
        // listing is under way before the small one is asked for.
        auto slow = controller->openLocalDirectory(big);
        QCoro::waitFor(controller->openLocalDirectory(small));
        // The late result must have arrived before the checks; otherwise they would pass without
        // having tested anything.
        QCoro::waitFor(std::move(slow));
        QCOMPARE(controller->localList().size(), 3);
        QCOMPARE(controller->currentLocalFolder(), small);
        QCOMPARE(controller->localBreadcrumbs().last()->name, QStringLiteral("小"));
        QVERIFY(!controller->isBusy());
    }

    // The page goes while its folder is still being read; the late list finds nobody.
    void listingOutlivedByItsPageIsDropped()
    {
        makeEmptyFiles(m_rig->dataRoot + QStringLiteral("/大"), kManyFiles);
        QPointer<WebdavController> controller = startController();
        auto pending = controller->openLocalDirectory(controller->localList().first());
        Registry::clear();
        // The QPointer is null if the controller is gone already, and deleting null does nothing.
        delete controller.data();
        QVERIFY(!controller);
        // The task has to end although its controller is gone, so it must not touch the controller
        // after it resumes.
        QCoro::waitFor(std::move(pending));
    }
};

QTEST_GUILESS_MAIN(TestWebdavLocal)
#include "tst_webdav_local.moc"
