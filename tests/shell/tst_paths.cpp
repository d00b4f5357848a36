/*
 * Checks the path helpers and two places that build on them, the song audio path and the data
 * root. Most checks are table-driven: a slot ending in _data fills rows, and Qt Test runs the slot
 * of the same name once per row. The string helpers are compared as text alone, while the deletion
 * and data root tests work on real folders below a TestEnvironment, built afresh in each run. The
 * deletion tests always place a second folder beside the root, so a deletion that goes too far
 * shows up as a lost file there.
 */
#include "app/core/files.h"
#include "app/core/paths.h"
#include "app/core/preference_keys.h"
#include "app/library/song_book_store.h"
#include "tests/support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Creates a one-byte file together with its missing parent folders. QVERIFY returns from the
// function it stands in, so a failure here marks the test as failed but does not stop the caller.
// The bytes reach the disk when f is closed by its destructor at the end of the call.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

class PathsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void joinPathSplitsAndRefuses_data();
    void joinPathSplitsAndRefuses();
    void safeNameComponent_data();
    void safeNameComponent();
    void isPathUnder_data();
    void isPathUnder();
    void deleteLocalDirectoryRefuses_data();
    void deleteLocalDirectoryRefuses();
    void deleteLocalDirectoryRemovesOnlyInsideRoot();
    void songAudioPath_data();
    void songAudioPath();
    void dataRootFallsBackWhenRootIsGone();
};

// An empty expected value means that joinPath refuses the whole request. One bad segment is
// enough, even when the segments before it are fine, as in "a", "b", "..".
void PathsTest::joinPathSplitsAndRefuses_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("expected");
    // Both kinds of slash separate segments within a part, so "a/b" and "c\d" give a, b, c and d.
    QTest::newRow("segments of each part") << "/data" << QStringList{"a/b", "c\\d"} << "/data/a/b/c/d";
    QTest::newRow("slashes around a piece add nothing") << "/data" << QStringList{"/x/"} << "/data/x";
    QTest::newRow("empty parts add nothing") << "/data" << QStringList{"", "a", ""} << "/data/a";
    // The base is taken as it stands: its backslash remains part of the folder name, although in a
    // part it would split.
    QTest::newRow("base is not split") << "/da\\ta" << QStringList{"a"} << "/da\\ta/a";
    QTest::newRow("base ending in a slash") << "/" << QStringList{"etc"} << "/etc";
    // Only a segment that is exactly "." or ".." is refused. Three dots, or dots inside a longer
    // name, are ordinary names.
    QTest::newRow("dots inside a name stay")
        << "/data" << QStringList{"a..b", "...", ".hidden"} << "/data/a..b/.../.hidden";
    QTest::newRow("Chinese names") << "/data" << QStringList{"赞美诗/歌谱"} << "/data/赞美诗/歌谱";
    QTest::newRow("dot-dot refused") << "/data" << QStringList{"../etc"} << "";
    QTest::newRow("dot-dot after backslash refused") << "/data" << QStringList{"a\\..\\..\\etc"} << "";
    QTest::newRow("dot-dot in a later part refused") << "/data" << QStringList{"a", "b", ".."} << "";
    QTest::newRow("single dot refused") << "/data" << QStringList{"./a"} << "";
    // The name is put together from QString pieces because a plain char literal would be cut off
    // at the NUL when it is converted.
    QTest::newRow("NUL refused") << "/data"
                                 << QStringList{QStringLiteral("a") + QChar(0) + QStringLiteral("b")} << "";
}

void PathsTest::joinPathSplitsAndRefuses()
{
    QFETCH(QString, base);
    QFETCH(QStringList, parts);
    QFETCH(QString, expected);
    // The call below passes exactly three parts, so shorter rows are filled up with empty strings.
    // These add nothing to the path, as the row for empty parts shows. A new row with more than
    // three parts would have the rest ignored.
    while (parts.size() < 3)
        parts << QString();
    const QString joined = joinPath(base, parts.at(0), parts.at(1), parts.at(2));
    QCOMPARE(joined, expected);
    // An accepted path must also count as lying under its base, which ties the two helpers
    // together. Refused rows have no path to check, and the pair "/etc" and "/" has its own row in
    // isPathUnder_data. The leading :: is needed because the test slot of the same name hides the
    // free function.
    if (!expected.isEmpty() && base != QLatin1String("/"))
        QVERIFY(::isPathUnder(joined, base));
}

void PathsTest::safeNameComponent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("clean Chinese title unchanged") << "f12a 赞美之泉"
                                                   << "f12a 赞美之泉";
    QTest::newRow("dots inside unchanged") << "a.b..c"
                                           << "a.b..c";
    QTest::newRow("three dots unchanged") << "..."
                                          << "...";
    QTest::newRow("slash") << "AC/DC"
                           << "AC_DC";
    QTest::newRow("backslash") << "a\\b"
                               << "a_b";
    // The three slashes become underscores and the dots stay. The result no longer has a
    // separator, so its dots cannot act as a parent folder.
    QTest::newRow("climbing out") << "../../etc/passwd"
                                  << ".._.._etc_passwd";
    QTest::newRow("dot") << "."
                         << "_";
    // A name made up of just one or two dots has each dot replaced, since it would otherwise still
    // mean a folder and joinPath would refuse it.
    QTest::newRow("dot-dot") << ".."
                             << "__";
    QTest::newRow("NUL and control characters dropped")
        << QStringLiteral("a") + QChar(0) + QStringLiteral("b\n") << "ab";
    // The result is never empty: joinPath skips empty parts, so an empty name would yield the root
    // folder itself.
    QTest::newRow("empty") << ""
                           << "_";
    QTest::newRow("only a NUL") << QString(QChar(0)) << "_";
}

void PathsTest::safeNameComponent()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString safe = ::safeNameComponent(name);
    QCOMPARE(safe, expected);
    // The result is always one component that joinPath accepts and keeps under its root.
    const QString joined = joinPath(QStringLiteral("/root"), safe);
    QCOMPARE(joined, QStringLiteral("/root/") + safe);
}

// Being under a root is strict: the root itself does not count, with or without a trailing slash.
void PathsTest::isPathUnder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("under");
    QTest::newRow("child") << "/data/a"
                           << "/data" << true;
    QTest::newRow("deep child") << "/data/a/b/c"
                                << "/data/" << true;
    QTest::newRow("the root itself") << "/data"
                                     << "/data" << false;
    QTest::newRow("root with slash") << "/data/"
                                     << "/data" << false;
    // A bare text prefix is not enough. "/database/x" starts with "/data", but the match has to
    // end at a folder boundary.
    QTest::newRow("sibling with the same prefix") << "/database/x"
                                                  << "/data" << false;
    // Parent steps are resolved before the comparison: "/data/a/../../etc" becomes "/etc" and is
    // outside, while "/data/a/../b" in the next row becomes "/data/b" and is inside.
    QTest::newRow("climbs out") << "/data/a/../../etc"
                                << "/data" << false;
    QTest::newRow("climbs and comes back") << "/data/a/../b"
                                           << "/data" << true;
    QTest::newRow("empty path") << ""
                                << "/data" << false;
    QTest::newRow("empty root") << "/data/a"
                                << "" << false;
    QTest::newRow("everything under the file-system root") << "/etc"
                                                           << "/" << true;
}

void PathsTest::isPathUnder()
{
    QFETCH(QString, path);
    QFETCH(QString, root);
    QFETCH(bool, under);
    QCOMPARE(::isPathUnder(path, root), under);
}

void PathsTest::deleteLocalDirectoryRefuses_data()
{
    QTest::addColumn<QString>("relativeTarget"); // "<root>" and "<outside>" stand for the folders
    QTest::newRow("empty path") << "";
    QTest::newRow("relative path") << "relative/dir";
    QTest::newRow("file-system root") << "/";
    QTest::newRow("the root itself") << "<root>";
    QTest::newRow("a folder outside the root") << "<outside>";
    QTest::newRow("climbs out of the root") << "<root>/books/../../outside";
    // As text this path lies under the root, but the link leads to the outside folder, so a
    // comparison of strings alone would let it through.
    QTest::newRow("a link inside the root to a folder outside") << "<root>/link/inner";
}

// Each row builds the same two neighbouring folders and a link from one to the other, then expects
// false from deleteLocalDirectory and both files still in place.
void PathsTest::deleteLocalDirectoryRefuses()
{
    QFETCH(QString, relativeTarget);
    TestEnvironment env;
    const QString root = env.root() + QStringLiteral("/root");
    const QString outside = env.root() + QStringLiteral("/outside");
    touch(root + QStringLiteral("/books/a.jpg"));
    touch(outside + QStringLiteral("/inner/keep.txt"));
    QVERIFY(QFile::link(outside, root + QStringLiteral("/link")));
    QString target = relativeTarget;
    // The real folder names are known only once the environment exists, so the rows carry markers
    // that are filled in here. Rows without a marker, such as "/" or the empty path, pass through
    // unchanged.
    target.replace(QStringLiteral("<root>"), root).replace(QStringLiteral("<outside>"), outside);

    QVERIFY(!deleteLocalDirectory(target, root));
    QVERIFY(QFile::exists(root + QStringLiteral("/books/a.jpg")));
    QVERIFY(QFile::exists(outside + QStringLiteral("/inner/keep.txt")));
}

// The counterpart to the refusals: folders and links below the root do go, but nothing is followed
// through a link.
void PathsTest::deleteLocalDirectoryRemovesOnlyInsideRoot()
{
    TestEnvironment env;
    const QString root = env.root() + QStringLiteral("/root");
    const QString outside = env.root() + QStringLiteral("/outside");
    touch(root + QStringLiteral("/books/歌谱/1.jpg"));
    touch(outside + QStringLiteral("/keep.txt"));
    // A link inside the folder is removed as a link; what it points at stays.
    QVERIFY(QFile::link(outside, root + QStringLiteral("/books/link")));
    QVERIFY(deleteLocalDirectory(root + QStringLiteral("/books"), root));
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/books")));
    QVERIFY(QFile::exists(outside + QStringLiteral("/keep.txt")));
    QVERIFY(QDir(root).exists());
    // A link that is itself the folder to delete goes, its target stays.
    QVERIFY(QFile::link(outside, root + QStringLiteral("/linked")));
    QVERIFY(deleteLocalDirectory(root + QStringLiteral("/linked"), root));
    // isSymLink looks at the link itself. An existence check would follow the link, and its target
    // is meant to be there still.
    QVERIFY(!QFileInfo(root + QStringLiteral("/linked")).isSymLink());
    QVERIFY(QFile::exists(outside + QStringLiteral("/keep.txt")));
    // A folder that is already gone counts as deleted.
    QVERIFY(deleteLocalDirectory(root + QStringLiteral("/never"), root));
}

// Songs are grouped by thousands, the folder being the id divided by 1000 without remainder. The
// rows stand on both sides of the first boundary: 999 goes to folder 0 and 1000 to folder 1, while
// 123456 goes to 123.
void PathsTest::songAudioPath_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << qint64(1) << "/r/music/0/1.mp3";
    QTest::newRow("999") << qint64(999) << "/r/music/0/999.mp3";
    QTest::newRow("1000") << qint64(1000) << "/r/music/1/1000.mp3";
    QTest::newRow("123456") << qint64(123456) << "/r/music/123/123456.mp3";
}

void PathsTest::songAudioPath()
{
    QFETCH(qint64, id);
    QFETCH(QString, expected);
    QCOMPARE(SongBookStore::songAudioPathFor(id, QStringLiteral("/r")), expected);
}

void PathsTest::dataRootFallsBackWhenRootIsGone()
{
    TestEnvironment env;
    env.loadPrefs();
    const QString fallback = env.documentsDir() + QStringLiteral("/Velmora");
    QCOMPARE(dataRootPath(), fallback);
    const QString chosen = env.root() + QStringLiteral("/chosen");
    // The folder has to exist before it is chosen, because a configured root that is missing gives
    // the fallback instead.
    QVERIFY(QDir().mkpath(chosen));
    PrefKeys::Root.set(chosen);
    QCOMPARE(dataRootPath(), chosen);
    QVERIFY(QDir(chosen).removeRecursively());
    // Root has not been set again in between, so the changed answer comes from the state of the
    // disk. The stored choice is kept, which is how configuredRootIsMissing can tell a lost folder
    // from one that was never chosen.
    QCOMPARE(dataRootPath(), fallback);
    QCOMPARE(PrefKeys::Root.get(), chosen);
    QVERIFY(configuredRootIsMissing());
}

// This main creates a QCoreApplication only, so the tests need no display. The moc file is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(PathsTest)
#include "tst_paths.moc"
