/*
 * Checks how preferences travel between memory, the main file and its backup. A test usually
 * writes raw bytes to the files, loads them through TestEnvironment, changes values with setPref,
 * and then compares the bytes on disk. Preferences is one shared instance, so a test that wants a
 * second start within one run calls reset before loading again. Saving is delayed after a change,
 * so tests either call flush to write at once or wait for the file to change.
 */
#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/time_utils.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/test_environment.h"

#include <QDateTime>
#include <QDir>

#include <QFile>
#include <QTest>
#include <unistd.h>

namespace {
// The marker text tells a file that cannot be opened from one that is empty, so a comparison with
// empty or "{}" content cannot pass by mistake.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

bool anyLineStartsWith(const QStringList& lines, const QString& prefix)
{
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&prefix](const QString& l) { return l.startsWith(prefix); });
}

// One value nested the given number of levels deep: past a few tens of thousands, reading or
// copying it recursively ends the program.
QByteArray deepFile(int levels)
{
    // The outer object adds one level of its own: deepFile(2) gives {"SongNo":9,"Deep":[[]]},
    // three levels in all. The SongNo of 9 differs from the values the tests expect, so reading
    // any of this file would show.
    return "{\"SongNo\":9,\"Deep\":" + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

class PreferencesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesKeysInOrderWithRealFractions();
    void loadFallsBackToBackup_data();
    void loadFallsBackToBackup();
    void bothFilesMissingStartEmpty();
    void burstOfChangesWritesOnce();
    void changeBeforeQuitIsFlushed();
    void truncatedMainFileKeepsBackup();
    void damagedFilesAreKeptAside_data();
    void damagedFilesAreKeptAside();
    void unwritableFileIsToldOnce_data();
    void unwritableFileIsToldOnce();
    void typedGetters_data();
    void typedGetters();
    void equalValueChangesNothing();
    void listenerFollowsItsKeyAndContext();
    void firstStartDefaults();
    void tooDeepValueIsNotStored();
};

// Keys are written in the order they were first set, not sorted. The real 800.0 has to keep its
// fraction on disk: typedGetters shows that an integer under a real key is rejected on reading and
// replaced by the default.
void PreferencesTest::writesKeysInOrderWithRealFractions()
{
    TestEnvironment env;
    env.loadPrefs();
    setPref(QStringLiteral("WindowWidth"), PrefValue(800.0));
    setPref(QStringLiteral("BookName"), prefText(QStringLiteral("赞美诗")));
    setPref(QStringLiteral("SongNo"), PrefValue(12));
    setPref(QStringLiteral("ClearCache"), PrefValue(true));
    QVERIFY(Preferences::instance().flush());
    const QByteArray expected = QStringLiteral("{\"WindowWidth\":800.0,\"BookName\":\"赞美诗\",\"SongNo\":12,"
                                               "\"ClearCache\":true}")
                                    .toUtf8();
    QCOMPARE(readAll(env.prefsPath()), expected);
    // One flush leaves the same bytes in both files, so either can stand in for the other.
    QCOMPARE(readAll(env.prefsPath() + QStringLiteral(".backup")), expected);
}

void PreferencesTest::loadFallsBackToBackup_data()
{
    QTest::addColumn<QByteArray>("main");
    QTest::newRow("empty main file") << QByteArray();
    QTest::newRow("invalid UTF-8") << QByteArray("{\"BookName\":\"\xff\xfe\"}");
    QTest::newRow("broken JSON") << QByteArray("{\"BookName\":");
    QTest::newRow("a list, not an object") << QByteArray("[]");
    QTest::newRow("a value nested 100000 deep") << deepFile(100000);
    // 512 lists inside the file's object make 513 levels, one more than the reader accepts. Its
    // partner is tooDeepValueIsNotStored, where 511 levels inside the object still load.
    QTest::newRow("a value one level past the limit") << deepFile(512);
    // The text is well-formed JSON, but the number does not fit, and that makes the whole file
    // unusable rather than just this key.
    QTest::newRow("a number past the range of a double") << QByteArray("{\"WindowWidth\":1e400}");
}

// Whatever the main file suffers from, the values must come from the backup as a whole, with
// nothing mixed in from the main file.
void PreferencesTest::loadFallsBackToBackup()
{
    QFETCH(QByteArray, main);
    TestEnvironment env;
    writeBytes(env.prefsPath(), main);
    writeBytes(env.prefsPath() + QStringLiteral(".backup"),
               QByteArray("{\"BookName\":\"圣诗\",\"SongNo\":7}"));
    env.loadPrefs();
    QCOMPARE(getStringPref(QStringLiteral("BookName")), QStringLiteral("圣诗"));
    QCOMPARE(getIntPref(QStringLiteral("SongNo")), 7);
    // The main file is rewritten from memory a second later.
    QVERIFY(waitUntil(
        [&]() { return readAll(env.prefsPath()) == QByteArray("{\"BookName\":\"圣诗\",\"SongNo\":7}"); },
        4000));
}

void PreferencesTest::bothFilesMissingStartEmpty()
{
    TestEnvironment env;
    env.loadPrefs();
    // Both files are there as soon as loading returns, while the content of the main file is
    // waited for. The backup is then compared without a further wait, so it has to be complete by
    // the time the main file is.
    QVERIFY(QFile::exists(env.prefsPath()));
    QVERIFY(QFile::exists(env.prefsPath() + QStringLiteral(".backup")));
    QVERIFY(waitUntil([&]() { return readAll(env.prefsPath()) == QByteArray("{}"); }, 4000));
    QCOMPARE(readAll(env.prefsPath() + QStringLiteral(".backup")), QByteArray("{}"));
}

// Each change restarts the delay of about a second, so a burst ends in a single write that holds
// the last value.
void PreferencesTest::burstOfChangesWritesOnce()
{
    TestEnvironment env;
    // Loading a readable main file leaves no save pending, as equalValueChangesNothing also
    // checks. Missing files would cause a write of their own and disturb the count.
    writeBytes(env.prefsPath(), "{}");
    env.loadPrefs();
    const int before = Preferences::instance().writeCount();
    setPref(QStringLiteral("SongNo"), PrefValue(1));
    QTest::qWait(500);
    setPref(QStringLiteral("SongNo"), PrefValue(2));
    // By now 1.3 s have passed since the first change but only 0.8 s since the second. A delay
    // counted from the first change would already have written.
    QTest::qWait(800);
    QCOMPARE(Preferences::instance().writeCount(), before); // 1.3 s after the first change: nothing yet
    QVERIFY(waitUntil([&]() { return Preferences::instance().writeCount() == before + 1; }, 2000));
    // Longer than the delay, so a second write left over from the first change would have time to
    // appear.
    QTest::qWait(1200);
    QCOMPARE(Preferences::instance().writeCount(), before + 1);
    QCOMPARE(readAll(env.prefsPath()), QByteArray("{\"SongNo\":2}"));
}

void PreferencesTest::changeBeforeQuitIsFlushed()
{
    TestEnvironment env;
    writeBytes(env.prefsPath(), "{}");
    env.loadPrefs();
    setPref(QStringLiteral("SongNo"), PrefValue(42));
    QVERIFY(Preferences::instance().hasPendingSave());
    // The signal is emitted by hand so that the application keeps running for the remaining tests.
    // Its private argument type cannot be named here, but an empty pair of braces creates one. The
    // file is read on the next line without returning to the event loop, so the write must be
    // finished inside the signal.
    Q_EMIT QCoreApplication::instance()->aboutToQuit({});
    QCOMPARE(readAll(env.prefsPath()), QByteArray("{\"SongNo\":42}"));
    QVERIFY(!Preferences::instance().hasPendingSave());
}

void PreferencesTest::truncatedMainFileKeepsBackup()
{
    TestEnvironment env;
    env.loadPrefs();
    setPref(QStringLiteral("BookName"), prefText(QStringLiteral("诗歌")));
    QVERIFY(Preferences::instance().flush());
    const QByteArray good = readAll(env.prefsPath());
    // Forgets the state in memory, so that the next load depends on the files as a new start
    // would.
    Preferences::instance().reset();
    // The good file has 21 bytes, so half of it is the first 10, {"BookName, which no longer
    // parses.
    writeBytes(env.prefsPath(), good.left(good.size() / 2));
    env.loadPrefs();
    QCOMPARE(getStringPref(QStringLiteral("BookName")), QStringLiteral("诗歌"));
    // Checked before the flush: loading a cut main file must not copy the damage, or an empty set
    // of defaults, over the only good copy.
    QCOMPARE(readAll(env.prefsPath() + QStringLiteral(".backup")), good);
    QVERIFY(Preferences::instance().flush());
    QCOMPARE(readAll(env.prefsPath()), good);
}

// keptAside lists the files expected to be set aside by their suffix: an empty suffix is the main
// file, ".backup" the backup. Damaged files are kept only when neither file can be used, and an
// empty file has nothing worth keeping.
void PreferencesTest::damagedFilesAreKeptAside_data()
{
    QTest::addColumn<QByteArray>("main");
    QTest::addColumn<QByteArray>("backup");
    QTest::addColumn<QStringList>("keptAside");
    const QByteArray broken = "{\"BookName\":\"圣";
    QTest::newRow("both damaged") << broken << QByteArray("{\"SongNo\":") << QStringList{"", ".backup"};
    QTest::newRow("damaged main, empty backup") << broken << QByteArray() << QStringList{""};
    // The backup supplies the values, so the damaged main file is simply rewritten and leaves no
    // copy behind.
    QTest::newRow("damaged main, good backup") << broken << QByteArray("{\"SongNo\":7}") << QStringList{};
    QTest::newRow("empty main, no backup") << QByteArray() << QByteArray() << QStringList{};
    QTest::newRow("deep main, no backup") << deepFile(100000) << QByteArray() << QStringList{""};
    QTest::newRow("both nested past the limit")
        << deepFile(512) << deepFile(30000) << QStringList{"", ".backup"};
}

void PreferencesTest::damagedFilesAreKeptAside()
{
    QFETCH(QByteArray, main);
    QFETCH(QByteArray, backup);
    QFETCH(QStringList, keptAside);
    TestEnvironment env;
    ScriptedSheets sheets;
    // The kept copies carry the time in their names, where 13:05:09 becomes 130509. A fixed clock
    // lets the test spell these names out in full.
    Clock::setNowOverride([]() { return QDateTime(QDate(2026, 12, 31), QTime(13, 5, 9)); });
    writeBytes(env.prefsPath(), main);
    // An empty backup value in a row means that no backup file is written at all.
    if (!backup.isEmpty())
        writeBytes(env.prefsPath() + QStringLiteral(".backup"), backup);
    env.loadPrefs();
    QVERIFY(Preferences::instance().flush());
    if (!keptAside.isEmpty()) {
        // Defaults replace what could not be read.
        QCOMPARE(readAll(env.prefsPath()), QByteArray("{}"));
        QCOMPARE(getIntPref(QStringLiteral("SongNo")), 0);
    }
    // The user is told once, naming every kept copy; a usable backup is nothing to tell.
    Preferences::instance().tellDamagedFilesOnce();
    // The second call must add nothing: one sheet covers both files, and it is shown once.
    Preferences::instance().tellDamagedFilesOnce();
    QCOMPARE(sheets.sheets.size(), keptAside.isEmpty() ? 0 : 1);
    for (const QString& suffix : keptAside) {
        const QString name =
            QStringLiteral("Velmora.config") + suffix + QStringLiteral(".bad.20261231-130509");
        QVERIFY2(sheets.sheets.first().text.contains(name), qPrintable(sheets.sheets.first().text));
    }
    if (!keptAside.isEmpty())
        QVERIFY(sheets.sheets.first().text.startsWith(QStringLiteral("设置文件已损坏")));
    QStringList expected;
    for (const QString& suffix : keptAside)
        expected << QStringLiteral("Velmora.config") + suffix + QStringLiteral(".bad.20261231-130509");
    // Both lists are sorted before they are compared. The order differs from keptAside, because
    // ".backup.bad" sorts ahead of ".bad". Comparing whole lists also catches a copy that should
    // not have been made.
    expected.sort();
    const QStringList found =
        QDir(env.supportDir()).entryList({QStringLiteral("*.bad.*")}, QDir::Files, QDir::Name);
    QCOMPARE(found, expected);
    const QString kept = env.supportDir() + QStringLiteral("/Velmora.config");
    if (!keptAside.isEmpty()) {
        // A kept copy holds the damaged bytes exactly as they were, so a user can still recover
        // something from it by hand.
        QCOMPARE(readAll(kept + QStringLiteral(".bad.20261231-130509")), main);
        QVERIFY(anyLineStartsWith(env.logLines, QStringLiteral("loadPrefs")));
    }
    // Two entries mean that the backup was set aside as well, and its copy needs the same check.
    if (keptAside.size() == 2)
        QCOMPARE(readAll(kept + QStringLiteral(".backup.bad.20261231-130509")), backup);
}

void PreferencesTest::unwritableFileIsToldOnce_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("the file is a folder") << "folder";
    QTest::newRow("its folder is a file") << "parent";
    QTest::newRow("its folder is read-only") << "readonly";
}

// Each fault makes saving fail in a different way, but the outcome is the same: flush reports
// false each time, the user sees one toast, and the values stay usable in memory.
void PreferencesTest::unwritableFileIsToldOnce()
{
    QFETCH(QString, fault);
    TestEnvironment env;
    RecordedToasts toasts;
    QString path = env.prefsPath();
    if (fault == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (fault == QLatin1String("parent")) {
        writeBytes(env.supportDir() + QStringLiteral("/blocker"), "a file");
        path = env.supportDir() + QStringLiteral("/blocker/Velmora.config");
    } else {
        // Permission bits do not hold back root, so under that user the write would succeed and
        // the row would prove nothing.
        if (geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        QVERIFY(QFile::setPermissions(env.supportDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // The path is passed explicitly because the "parent" row needs a file other than the
    // environment's usual one.
    setPrefsFileAndLoad(path);
    setPref(QStringLiteral("SongNo"), PrefValue(3));
    QVERIFY(!Preferences::instance().flush());
    setPref(QStringLiteral("SongNo"), PrefValue(4));
    QVERIFY(!Preferences::instance().flush());
    // Write permission is restored before the last comparisons, as a failed QCOMPARE leaves the
    // function at once and would skip it.
    QFile::setPermissions(env.supportDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(toasts.texts(),
             QStringList{QStringLiteral("设置无法保存：设置文件无法写入，本次的更改将在关闭后丢失")});
    // The change is still there for the rest of the run.
    QCOMPARE(getIntPref(QStringLiteral("SongNo")), 4);
}

// A getter accepts only a value of its own kind, and anything else gives the default of the key. A
// number is not converted: 900 under a real key yields 800, while 900.0 yields 900.
void PreferencesTest::typedGetters_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer under a real key gives the default")
        << QByteArray("{\"WindowWidth\":900}") << "WindowWidth"
        << "800";
    QTest::newRow("real under a real key") << QByteArray("{\"WindowWidth\":900.0}") << "WindowWidth"
                                           << "900";
    QTest::newRow("text under an integer key gives the default")
        << QByteArray("{\"SongNo\":\"12\"}") << "SongNo"
        << "0";
    QTest::newRow("null gives the default") << QByteArray("{\"InvertImage\":null}") << "InvertImage"
                                            << "true";
    // 2148676694 is 0x80123456. The stored alpha of 0x80 is dropped and replaced by ff, which
    // leaves #ff123456.
    QTest::newRow("colour keeps rgb, alpha opaque")
        << QByteArray("{\"ColorPrimary\":2148676694}") << "ColorPrimary"
        << "#ff123456";
    QTest::newRow("colour default when absent") << QByteArray("{}") << "ColorPrimary"
                                                << "#ff3498db";
}

void PreferencesTest::typedGetters()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, getter);
    QFETCH(QString, expected);
    TestEnvironment env;
    writeBytes(env.prefsPath(), file);
    env.loadPrefs();
    QString actual;
    // The keys return different types, so each is turned into text by its own branch. A row naming
    // a key with no branch leaves the text empty and fails the comparison.
    if (getter == QLatin1String("WindowWidth"))
        actual = QString::number(PrefKeys::WindowWidth.get());
    else if (getter == QLatin1String("SongNo"))
        actual = QString::number(PrefKeys::SongNo.get());
    else if (getter == QLatin1String("InvertImage"))
        actual = PrefKeys::InvertImage.get() ? QStringLiteral("true") : QStringLiteral("false");
    else if (getter == QLatin1String("ColorPrimary"))
        actual = PrefKeys::ColorPrimary.get().name(QColor::HexArgb);
    QCOMPARE(actual, expected);
}

// Setting a value that is already stored must neither schedule a write nor call the listeners.
void PreferencesTest::equalValueChangesNothing()
{
    TestEnvironment env;
    writeBytes(env.prefsPath(), "{\"SongNo\":5}");
    env.loadPrefs();
    int calls = 0;
    QObject context;
    addPrefListener(QStringLiteral("SongNo"), &context, [&](const PrefValue&) { ++calls; });
    setPref(QStringLiteral("SongNo"), PrefValue(5));
    QVERIFY(!Preferences::instance().hasPendingSave());
    QCOMPARE(calls, 0);
}

// A listener belongs to one exact key and lives only as long as its context object.
void PreferencesTest::listenerFollowsItsKeyAndContext()
{
    TestEnvironment env;
    env.loadPrefs();
    int calls = 0;
    auto context = std::make_unique<QObject>();
    addPrefListener(QStringLiteral("ColorPrimary"), context.get(), [&](const PrefValue& v) {
        ++calls;
        QCOMPARE(v.get<qint64>(), 0x112233);
        // A listener that adds a listener during its call does not break the others.
        addPrefListener(QStringLiteral("ColorPrimary"), context.get(), [](const PrefValue&) {});
    });
    setPref(QStringLiteral("ColorPrimary"), PrefValue(0x112233));
    // This key starts with the name of the one listened to, so matching by prefix would raise the
    // count to two.
    setPref(QStringLiteral("ColorPrimaryDark"), PrefValue(0x112233));
    QCOMPARE(calls, 1);
    context.reset();
    setPref(QStringLiteral("ColorPrimary"), PrefValue(0x445566)); // its context is gone: no call, no crash
    QCOMPARE(calls, 1);
}

void PreferencesTest::firstStartDefaults()
{
    TestEnvironment env;
    env.loadPrefs();
    QCOMPARE(PrefKeys::FavoriteOrder.get(), 2);
    QVERIFY(PrefKeys::IsWakeLock.get() && PrefKeys::SongAddendum.get() && PrefKeys::WifiDownloadOnly.get() &&
            PrefKeys::InvertImage.get());
    QVERIFY(!PrefKeys::ShowPlay.get() && !PrefKeys::UseScale.get() && !PrefKeys::ClearCache.get());
    QCOMPARE(PrefKeys::WindowWidth.get(), 800.0);
    QCOMPARE(PrefKeys::WindowHeight.get(), 600.0);
    // A bool key without a registered default reads as true, not false, so a misspelt name looks
    // like a setting that is switched on.
    QCOMPARE(getBoolPref(QStringLiteral("Unknown")), true);
    QCOMPARE(getStringPref(QStringLiteral("Unknown")), QString());
    QCOMPARE(getIntPref(QStringLiteral("Unknown")), 0);
}

void PreferencesTest::tooDeepValueIsNotStored()
{
    TestEnvironment env;
    env.loadPrefs();
    // Builds the given number of nested lists: the innermost one counts as the first level, and
    // the loop wraps it levels - 1 times.
    auto nested = [](int levels) {
        PrefValue value = PrefValue::array();
        for (int i = 1; i < levels; ++i)
            value = PrefValue::array({std::move(value)});
        return value;
    };
    setPref(QStringLiteral("SongNo"), PrefValue(7));
    // 511 levels plus the file's object make 512, the deepest that can still be read back.
    setPref(QStringLiteral("Kept"), nested(511));
    // Inside the file's object this one would be past the reader's limit, and the next start would
    // find every setting unreadable.
    setPref(QStringLiteral("Refused"), nested(512));
    // The value is turned away when it is set, before any save, so the values around it are still
    // written.
    QVERIFY(!Preferences::instance().contains(QStringLiteral("Refused")));
    QVERIFY(Preferences::instance().flush());
    Preferences::instance().reset();
    env.loadPrefs();
    QCOMPARE(getIntPref(QStringLiteral("SongNo")), 7);
    QVERIFY(Preferences::instance().contains(QStringLiteral("Kept")));
    // No kept copies after the reload means the file was read as it stood, without falling back to
    // the defaults.
    QVERIFY(Preferences::instance().keptDamagedCopies().isEmpty());
}

QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
