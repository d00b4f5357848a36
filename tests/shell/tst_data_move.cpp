/*
 * Moves data folders between real temporary directories and checks what lands, what stays and what
 * is reported. The tests work at three levels: moveDataTree returns the paths it could not move,
 * moveDataTreeInBackground does the same work while reporting counts, and confirmDataMove changes
 * the root preference and asks through sheets, which a script answers here. Throughout, an entry
 * must end up whole at one side, and nothing already at the target may be overwritten. The final
 * test covers the naming of exported files.
 */
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/library/model/song.h"
#include "app/shell/data_move.h"
#include "app/shell/storage_outputs.h"
#include "tests/support/data_tree.h"
#include "tests/support/event_loop_probe.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/test_environment.h"
#include "tests/support/test_files.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {
using TestFiles::readFile;
using TestFiles::writeFile;

} // namespace

class DataMoveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->loadPrefs();
        m_old = m_env->root() + QStringLiteral("/old");
        m_new = m_env->root() + QStringLiteral("/new");
        // Only the new root is made here; the old one comes into being when a test writes its
        // first file there.
        QDir().mkpath(m_new);
    }
    void cleanup() { m_env.reset(); }

    void conflictsStayAndSiblingsMove();
    void fullMoveRemovesOldRoot();
    void failedCopyKeepsSource();
    void otherFilesystemCopiesWhole();
    void linksMoveAsLinks();
    void nestedRootsMoveNothing_data();
    void nestedRootsMoveNothing();
    void confirmListsFailuresByBaseName();
    void closingConfirmKeepsDataAndNewRoot();
    void sameFolderChangesNothing();
    void largeMoveKeepsTheLoopRunning();
    void stopLeavesTheRestInPlace();
    void exportNamesAreOneComponent_data();
    void exportNamesAreOneComponent();

private:
    std::unique_ptr<TestEnvironment> m_env;
    QString m_old;
    QString m_new;
};

void DataMoveTest::conflictsStayAndSiblingsMove()
{
    // Book A will meet a folder of the same name at the target, while book B has a free way.
    writeFile(m_old + QStringLiteral("/书A/歌谱/1.jpg"), "a1");
    writeFile(m_old + QStringLiteral("/书B/歌谱/2.jpg"), "b2");
    writeFile(m_old + QStringLiteral("/x.txt"), "old x");
    writeFile(m_new + QStringLiteral("/x.txt"), "new x");
    // An empty folder is enough for a conflict: folders of the same name are not merged.
    QDir().mkpath(m_new + QStringLiteral("/书A"));

    QStringList failed = moveDataTree(m_old, m_new);
    // The order of the reported failures is not part of the contract, so it is sorted away.
    failed.sort();
    // A conflicting folder is reported once under its own path, not once for each file inside it.
    QCOMPARE(failed, QStringList({m_old + QStringLiteral("/x.txt"), m_old + QStringLiteral("/书A")}));
    QCOMPARE(readFile(m_new + QStringLiteral("/x.txt")), QByteArray("new x"));
    QCOMPARE(readFile(m_old + QStringLiteral("/x.txt")), QByteArray("old x"));
    QCOMPARE(readFile(m_old + QStringLiteral("/书A/歌谱/1.jpg")), QByteArray("a1"));
    QVERIFY(!QFileInfo::exists(m_new + QStringLiteral("/书A/歌谱")));
    QCOMPARE(readFile(m_new + QStringLiteral("/书B/歌谱/2.jpg")), QByteArray("b2"));
    // Conflicts hold back only themselves: the sibling has moved, and its old folder is gone
    // although the old root remains.
    QVERIFY(!QFileInfo::exists(m_old + QStringLiteral("/书B")));
}

void DataMoveTest::fullMoveRemovesOldRoot()
{
    writeFile(m_old + QStringLiteral("/书A/歌谱/1.jpg"), "a1");
    // Directory listings leave out dot files by default; one that was missed would be lost or
    // would keep the old root alive.
    writeFile(m_old + QStringLiteral("/.hidden"), "h");
    QDir().mkpath(m_old + QStringLiteral("/空"));
    QCOMPARE(moveDataTree(m_old, m_new), QStringList());
    QVERIFY(!QFileInfo::exists(m_old));
    QCOMPARE(readFile(m_new + QStringLiteral("/书A/歌谱/1.jpg")), QByteArray("a1"));
    QCOMPARE(readFile(m_new + QStringLiteral("/.hidden")), QByteArray("h"));
    // An empty folder goes with the old root and is not made again at the new one.
    QVERIFY(!QFileInfo::exists(m_new + QStringLiteral("/空")));
}

void DataMoveTest::failedCopyKeepsSource()
{
    // A file where the book folder would go: nothing can land there.
    writeFile(m_old + QStringLiteral("/书A/1.jpg"), "a1");
    writeFile(m_new + QStringLiteral("/书A"), "not a folder");
    // Here the obstacle is a file, not a folder of the same name, so the failure is listed for the
    // single file rather than for the book.
    QCOMPARE(moveDataTree(m_old, m_new), QStringList{m_old + QStringLiteral("/书A/1.jpg")});
    QCOMPARE(readFile(m_old + QStringLiteral("/书A/1.jpg")), QByteArray("a1"));
    QCOMPARE(readFile(m_new + QStringLiteral("/书A")), QByteArray("not a folder"));
}

void DataMoveTest::otherFilesystemCopiesWhole()
{
    // A rename cannot cross filesystems, so a target in shared memory forces the path that copies
    // and then deletes. If the test root is on that same device, the case cannot be tested.
    QTemporaryDir other(QStringLiteral("/dev/shm/velmora-move-XXXXXX"));
    if (!other.isValid() || QStorageInfo(other.path()).device() == QStorageInfo(m_env->root()).device())
        QSKIP("no second filesystem to move across");
    const QByteArray big(3 * 1024 * 1024, 'z');
    writeFile(m_old + QStringLiteral("/书A/1.mp3"), big);
    // The target folder does not exist yet, so the move has to create it.
    const QString target = other.path() + QStringLiteral("/data");
    QCOMPARE(moveDataTree(m_old, target), QStringList());
    QCOMPARE(readFile(target + QStringLiteral("/书A/1.mp3")), big);
    // No partly written file under the temporary name may remain once the copy is complete.
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/书A/1.mp3.part")));
    QVERIFY(!QFileInfo::exists(m_old));
}

void DataMoveTest::linksMoveAsLinks()
{
    const QString outside = m_env->root() + QStringLiteral("/outside/keep.txt");
    writeFile(outside, "kept");
    writeFile(m_old + QStringLiteral("/书A/1.jpg"), "a1");
    // One link to a file and one to a folder, both leading out of the tree. Following them would
    // move or delete data that does not belong to it.
    QVERIFY(QFile::link(outside, m_old + QStringLiteral("/书A/link.txt")));
    QVERIFY(QFile::link(m_env->root() + QStringLiteral("/outside"), m_old + QStringLiteral("/dirlink")));

    QCOMPARE(moveDataTree(m_old, m_new), QStringList());
    QCOMPARE(readFile(outside), QByteArray("kept"));
    QVERIFY(QFileInfo(m_env->root() + QStringLiteral("/outside")).isDir());
    const QFileInfo link(m_new + QStringLiteral("/书A/link.txt"));
    QVERIFY(link.isSymLink());
    // The target is an absolute path, so the link still leads to the same file from its new place.
    QCOMPARE(link.symLinkTarget(), outside);
    QVERIFY(QFileInfo(m_new + QStringLiteral("/dirlink")).isSymLink());
}

void DataMoveTest::nestedRootsMoveNothing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    // The names are taken relative to the environment's root, so "." is the folder that contains
    // the old root.
    QTest::newRow("new inside old") << QStringLiteral("old") << QStringLiteral("old/inner");
    QTest::newRow("old inside new") << QStringLiteral("old") << QStringLiteral(".");
    // The text differs from the source but the folder is the same, so comparing the raw strings
    // would not catch it.
    QTest::newRow("same through a dot") << QStringLiteral("old") << QStringLiteral("old/./");
}

void DataMoveTest::nestedRootsMoveNothing()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    writeFile(m_old + QStringLiteral("/书A/1.jpg"), "a1");
    QDir().mkpath(m_old + QStringLiteral("/inner"));
    const QString from = QDir(m_env->root()).filePath(source);
    // A refused move reports the source root itself, spelled as it was passed in, as the only
    // failure.
    QCOMPARE(moveDataTree(from, QDir(m_env->root()).filePath(target)), QStringList{from});
    QCOMPARE(readFile(m_old + QStringLiteral("/书A/1.jpg")), QByteArray("a1"));
}

void DataMoveTest::confirmListsFailuresByBaseName()
{
    ScriptedSheets sheets;
    PrefKeys::Root.set(m_old);
    writeFile(m_old + QStringLiteral("/x.txt"), "old x");
    writeFile(m_old + QStringLiteral("/书B/2.jpg"), "b2");
    writeFile(m_new + QStringLiteral("/x.txt"), "new x");

    // The new root is stored straight away, before the question is answered; the sheet only
    // decides about the existing data.
    confirmDataMove(m_new);
    QCOMPARE(PrefKeys::Root.get(), m_new);
    QCOMPARE(dataRootPath(), m_new);
    QCOMPARE(sheets.texts(QStringLiteral("confirm")),
             QStringList{QStringLiteral("是否将数据移动到新的位置？")});
    QCOMPARE(sheets.last()->actionLabels, QStringList{QStringLiteral("移动数据")});
    // By the time press returns, the move is over: the failure list is already open as the second
    // sheet.
    QCOMPARE(sheets.press(), std::optional<bool>(true));
    QCOMPARE(sheets.sheets.size(), 2);
    QCOMPARE(sheets.last()->kind, QStringLiteral("list"));
    QCOMPARE(sheets.last()->title, QStringLiteral("以下移动失败"));
    // The list shows the bare file name, although moveDataTree reports full paths.
    QCOMPARE(sheets.last()->actionLabels, QStringList{QStringLiteral("x.txt")});
    QCOMPARE(readFile(m_new + QStringLiteral("/书B/2.jpg")), QByteArray("b2"));
}

void DataMoveTest::closingConfirmKeepsDataAndNewRoot()
{
    ScriptedSheets sheets;
    PrefKeys::Root.set(m_old);
    writeFile(m_old + QStringLiteral("/书A/1.jpg"), "a1");
    confirmDataMove(m_new);
    // A sheet may have no close handler, and calling an empty function would throw.
    if (sheets.last()->onClose)
        sheets.last()->onClose();
    // Declining the move does not undo the choice of folder: new data goes to the new root while
    // the old files stay.
    QCOMPARE(PrefKeys::Root.get(), m_new);
    QCOMPARE(readFile(m_old + QStringLiteral("/书A/1.jpg")), QByteArray("a1"));
    QVERIFY(!QFileInfo::exists(m_new + QStringLiteral("/书A")));
}

void DataMoveTest::sameFolderChangesNothing()
{
    ScriptedSheets sheets;
    writeFile(m_old + QStringLiteral("/书A/1.jpg"), "a1");
    PrefKeys::Root.set(m_old);
    // Only the trailing slash differs. It must count as the same folder, with no question asked
    // and the stored spelling kept.
    confirmDataMove(m_old + QStringLiteral("/"));
    QVERIFY(sheets.sheets.isEmpty());
    QCOMPARE(PrefKeys::Root.get(), m_old);
}

void DataMoveTest::largeMoveKeepsTheLoopRunning()
{
    ScriptedSheets sheets;
    PrefKeys::Root.set(m_old);
    QVERIFY(DataTree::write(m_old));
    confirmDataMove(m_new);
    // Started after the tree is written, so that the slow setup does not count as a stall.
    EventLoopProbe probe;
    QCOMPARE(sheets.press(), std::optional<bool>(true));
    const qint64 stall = probe.longestStallMs();
    // The limit is on the longest single stall, not on the total time; the move may take longer as
    // long as events keep being handled.
    QVERIFY2(stall <= 200, qPrintable(QStringLiteral("event loop held for %1 ms").arg(stall)));
    QCOMPARE(sheets.sheets.size(), 1); // no failure list
    // The count line under the message is gone with the move.
    QVERIFY(sheets.sheets.first().progress && sheets.sheets.first().progress->text().isEmpty());
    QVERIFY(!QFileInfo::exists(m_old));
    for (int folder = 0; folder < DataTree::kFolders; folder += 3) {
        // QDir::count() includes "." and "..", hence the two taken off.
        QCOMPARE(QDir(m_new + QLatin1Char('/') + DataTree::folderName(folder)).count() - 2,
                 uint(DataTree::kFilesPerFolder));
        // Reading each file would take long, so a sample is compared. The start shifts with the
        // folder: folder 3 checks files 3, 40, 77, folder 12 checks 1, 38, 75.
        for (int file = folder % 11; file < DataTree::kFilesPerFolder; file += 37)
            QCOMPARE(readFile(m_new + QLatin1Char('/') + DataTree::relativePath(folder, file)),
                     DataTree::contentOf(folder, file));
    }

    // The counts reach the caller's thread in order and end at the whole tree.
    const QString back = m_env->root() + QStringLiteral("/back");
    QList<qint64> counts;
    // Waiting runs the event loop, which the progress callback needs in order to be delivered to
    // this thread. The counts list must outlive the task, as it is captured by reference.
    const QStringList failed = QCoro::waitFor(
        moveDataTreeInBackground(m_new, back, [&counts](qint64 moved) { counts.append(moved); }));
    QVERIFY(failed.isEmpty());
    QVERIFY(!counts.isEmpty());
    // Equal neighbours are allowed; a count may repeat but must not fall.
    QVERIFY(std::is_sorted(counts.cbegin(), counts.cend()));
    QCOMPARE(counts.last(), qint64(DataTree::kFolders * DataTree::kFilesPerFolder));
    QCOMPARE(readFile(back + QLatin1Char('/') + DataTree::relativePath(49, 399)),
             DataTree::contentOf(49, 399));
}

void DataMoveTest::stopLeavesTheRestInPlace()
{
    QVERIFY(DataTree::write(m_old));
    DataMoveControl control;
    int moved = 0;
    control.entryMoved = [&]() {
        // Asks for the stop from inside the callback for the 450th entry. The flag must be looked
        // at before each further entry, or the count below would run past 450.
        if (++moved == 450)
            control.stop.store(true);
    };
    // A stop is not a failure: nothing is listed, and what did not move is still at the source.
    QCOMPARE(moveDataTree(m_old, m_new, &control), QStringList());
    QCOMPARE(moved, 450);
    int atSource = 0;
    int atTarget = 0;
    for (int folder = 0; folder < DataTree::kFolders; ++folder) {
        for (int file = 0; file < DataTree::kFilesPerFolder; ++file) {
            const QString relative = DataTree::relativePath(folder, file);
            const bool old = QFileInfo::exists(m_old + QLatin1Char('/') + relative);
            const bool landed = QFileInfo::exists(m_new + QLatin1Char('/') + relative);
            // True on exactly one side: a file found at both places or at neither fails here, with
            // its path as the message.
            QVERIFY2(old != landed, qPrintable(relative));
            atSource += old;
            atTarget += landed;
        }
    }
    QCOMPARE(atTarget, 450);
    QCOMPARE(atSource, DataTree::kFolders * DataTree::kFilesPerFolder - 450);
    // The old root must stay, since it still holds the files that were not moved.
    QVERIFY(QFileInfo(m_old).isDir());
}

void DataMoveTest::exportNamesAreOneComponent_data()
{
    QTest::addColumn<bool>("appendix");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("song");
    QTest::addColumn<QString>("name");
    // Column order is appendix flag, letters, title, song flag, expected name. An appendix score
    // gets its prefix before the number, and a recording that is not the song gets the
    // accompaniment suffix.
    QTest::newRow("appendix accompaniment")
        << true << QString() << QStringLiteral("X") << false << QStringLiteral("附3 X 伴奏.mp3");
    QTest::newRow("letters song") << false << QStringLiteral("a") << QStringLiteral("赞美") << true
                                  << QStringLiteral("3a 赞美.mp3");
    // Each slash becomes an underscore while the dots stay, so "a/../b" turns into "a_.._b" and
    // can no longer name another folder.
    QTest::newRow("title leaving the folder")
        << false << QString() << QStringLiteral("a/../b") << true << QStringLiteral("3 a_.._b.mp3");
}

void DataMoveTest::exportNamesAreOneComponent()
{
    QFETCH(bool, appendix);
    QFETCH(QString, letters);
    QFETCH(QString, title);
    QFETCH(bool, song);
    QFETCH(QString, name);
    Song score;
    score.no = 3;
    score.isAddendum = appendix;
    score.multiTag = letters;
    score.name = title;
    QCOMPARE(StorageOutputs::exportFileName(score, song), name);
    // Takes the parent folder of the result. If "../" in the book name had been kept, that parent
    // would not be the export folder.
    QCOMPARE(QFileInfo(StorageOutputs::exportFolder(QStringLiteral("../书"))).dir().dirName(),
             QStringLiteral("export"));
}

QTEST_GUILESS_MAIN(DataMoveTest)
#include "tst_data_move.moc"
