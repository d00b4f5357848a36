/*
 * Runs a ScoreRecorder against a scripted platform recorder and checks where a finished take ends
 * up: as a file in the book's folder, in the score's own fields and in the rp column of the
 * catalogue database. Rig wires the pieces together, and its record() drives one whole start and
 * stop. Cases set the factory's script first, then look at the files, the toasts and the score.
 * Starting is asynchronous, so a case waits for the screen to show recording, or for a toast,
 * before it goes on.
 */
#include "app/core/paths.h"
#include "app/library/score_entries.h"
#include "app/platform/plugin_registrar.h"
#include "app/songs/score_recorder.h"
#include "app/viewer/score_controller.h"
#include "tests/library/library_test_support.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// One row of book 1 ("B"), appendix 12 with letters "a".
const char* const kCatalogue = "insert into Book(id,name,booktype,ts,oid,mt) values(1,'B',0,330000001,1,0);"
                               "insert into Image(id,bookid,n,key,no,mt,a,gid,bid,ts,fs) values"
                               "(701,1,'T','T',12,'a',1,0,0,334000000,10),"
                               "(702,1,'上/下','上/下',3,'',0,0,0,334000000,10);";

// The book is fixed to id 1 and name B, matching the catalogue row and the folder that
// recordingsFolder() returns. The id has to match an Image row when the stored path is read back.
SongPtr score(qint64 id, int no, const QString& letters, bool appendix, const QString& title)
{
    auto song = SongPtr::create();
    song->id = id;
    song->bookId = 1;
    song->bookName = QStringLiteral("B");
    song->no = no;
    song->multiTag = letters;
    song->isAddendum = appendix;
    song->name = title;
    song->key = title;
    return song;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file exists.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString recordingsFolder()
{
    return dataRootPath() + QStringLiteral("/B/录音");
}

// Reads the path from the database and not from the score object, so a path that was only set in
// memory does not pass.
QString storedRecordingPath(qint64 id)
{
    return LibraryTest::query(databaseFilePath(QLatin1String(kBooksDatabase)),
                              QStringLiteral("select rp from Image where id=") + QString::number(id))
        .firstRow()
        .value("rp")
        .toString();
}

// The score screen, the scripted platform recorder and the recorder under test.
struct Rig
{
    // The recorder reaches the screen through a callback that holds the address of this Rig, so a
    // Rig must not be copied or moved and the callback must not run after it is gone. The factory
    // is registered before the recorder is built.
    Rig()
    {
        env.loadPrefs();
        registrar.provide<RecorderFactory>(&factory);
        PluginRegistrar::setMainRegistrar(&registrar);
        recorder = std::make_shared<ScoreRecorder>([this]() { return &screen; });
    }
    // The registrar is a member whose address was handed out. The destructor body runs before
    // members are destroyed, so the pointer is withdrawn while it is still valid.
    ~Rig() { PluginRegistrar::setMainRegistrar(nullptr); }

    // startRecording() returns before recording is under way, hence the wait before the stop. A
    // failing QVERIFY leaves only record(), and the calling test carries on to its own checks.
    void record(const SongPtr& song)
    {
        screen.setDisplayedScore(song);
        recorder->startRecording();
        QVERIFY(waitUntil([this]() { return screen.recording(); }));
        QCoro::waitFor(recorder->stopRecording());
    }

    // Members are destroyed from the bottom up: the hold on the recorder is given up first, then
    // the screen its callback points to, and the environment last.
    TestEnvironment env;
    PluginRegistrar registrar;
    FakeRecorderFactory factory;
    RecordedToasts toasts;
    ScoreController screen;
    std::shared_ptr<ScoreRecorder> recorder;
};
} // namespace

class ScoreRecorderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void takeIsFiledUnderTheBook_data();
    void takeIsFiledUnderTheBook();
    void secondStartIsIgnored();
    void stopWhileIdleDoesNothing();
    void scoreShownDuringTheStopDoesNotGetTheTake();
    void lostTakeStoresNothing_data();
    void lostTakeStoresNothing();
    void failedStartStaysIdle_data();
    void failedStartStaysIdle();
    void earlierRecordingIsReplaced();
};

void ScoreRecorderTest::takeIsFiledUnderTheBook_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("no");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("appendix");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    // The name is built from f for the appendix, the number 12, the letters a, a blank and the
    // title.
    QTest::newRow("appendix with letters") << qint64(701) << 12 << "a" << true << "T"
                                           << "f12a T.m4a";
    // Without appendix and letters only the number and the title are left. An unreplaced slash
    // would make "3 上" a subfolder with a file "下.m4a" in it.
    QTest::newRow("slash in the title stays in the folder") << qint64(702) << 3 << "" << false << "上/下"
                                                            << "3 上_下.m4a";
}

void ScoreRecorderTest::takeIsFiledUnderTheBook()
{
    QFETCH(qint64, id);
    QFETCH(int, no);
    QFETCH(QString, letters);
    QFETCH(bool, appendix);
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    Rig rig;
    // The Image rows must exist before the take is stored, as the path is written to the row with
    // the score's id.
    QVERIFY(LibraryTest::makeCatalogue(QString::fromUtf8(kCatalogue)));
    const SongPtr song = score(id, no, letters, appendix, title);
    rig.record(song);

    const QString target = recordingsFolder() + QLatin1Char('/') + fileName;
    QCOMPARE(readAll(target), QStringLiteral("take"));
    // The listing must hold this one name, so a second copy or a leftover under another name
    // fails.
    QCOMPARE(QDir(recordingsFolder()).entryList(QDir::Files), QStringList{fileName});
    QVERIFY(waitUntil([&]() { return rig.factory.last() == nullptr; })); // released after the stop
    QVERIFY(!QFile::exists(ScoreRecorder::temporaryFilePath(*song)));
    // The same path has to turn up on the score object and, below, in the database, both naming
    // the file just found on disk.
    QCOMPARE(song->recordingPath.value_or(QString()), target);
    QVERIFY(song->hasRecording);
    QCOMPARE(storedRecordingPath(id), target);
    QVERIFY(!rig.screen.recording());
    QVERIFY(rig.toasts.texts().isEmpty());
}

// Repeats the start at two moments: right after the first call, before the screen shows recording,
// and again while recording runs. Both repeats must be dropped without making a second recorder.
void ScoreRecorderTest::secondStartIsIgnored()
{
    Rig rig;
    rig.screen.setDisplayedScore(score(701, 12, QStringLiteral("a"), true, QStringLiteral("T")));
    rig.recorder->startRecording();
    rig.recorder->startRecording();
    QVERIFY(waitUntil([&]() { return rig.screen.recording(); }));
    rig.recorder->startRecording();
    QCOMPARE(rig.factory.made.size(), 1);
    // Comparing the whole list fixes the order too: permission is asked before the start, and
    // neither call is repeated.
    QCOMPARE(rig.factory.last()->calls, (QStringList{"hasPermission", "start"}));
    const RecordingSettings settings = rig.factory.last()->settingsSeen;
    QCOMPARE(settings.bitRate, 128000);
    QCOMPARE(settings.sampleRate, 44100);
    QCOMPARE(settings.channels, 2);
    QVERIFY(!settings.autoGainControl && !settings.echoCancellation && !settings.noiseSuppression);
    // The take is first written to the cache under the score's id, not straight into the book's
    // folder.
    QCOMPARE(rig.factory.last()->startedPath, cacheDirPath() + QStringLiteral("/701.m4a"));
}

// With no recorder running, a stop must finish without making one, without creating the folder and
// without the toast that a lost take brings.
void ScoreRecorderTest::stopWhileIdleDoesNothing()
{
    Rig rig;
    rig.screen.setDisplayedScore(score(701, 12, QStringLiteral("a"), true, QStringLiteral("T")));
    QCoro::waitFor(rig.recorder->stopRecording());
    QVERIFY(rig.factory.made.isEmpty());
    QVERIFY(rig.toasts.texts().isEmpty());
    QVERIFY(!QDir(recordingsFolder()).exists());
}

// holdStop suspends the first stop until releaseStop(), which leaves a gap where the displayed
// score changes from 701 to 702. The take must still go to 701, so the recorder may not ask the
// screen for the score after the gap.
void ScoreRecorderTest::scoreShownDuringTheStopDoesNotGetTheTake()
{
    Rig rig;
    rig.factory.holdStop = true;
    const SongPtr first = score(701, 12, QStringLiteral("a"), true, QStringLiteral("T"));
    const SongPtr second = score(702, 3, QString(), false, QStringLiteral("U"));
    rig.screen.setDisplayedScore(first);
    rig.recorder->startRecording();
    QVERIFY(waitUntil([&]() { return rig.screen.recording(); }));
    // Not awaited here: the coroutine runs up to the held stop, and the task is kept so that it
    // can be finished below.
    auto stopping = rig.recorder->stopRecording();
    rig.screen.setDisplayedScore(second);
    // The recorder is taken at once, so the stop the new score brings does nothing more.
    QVERIFY(!rig.recorder->hasRecorder());
    // This second stop has to complete while the first is still held, since the release comes only
    // after it.
    QCoro::waitFor(rig.recorder->stopRecording());
    rig.factory.made.first()->releaseStop();
    QVERIFY(LibraryTest::finishes(stopping));
    QCOMPARE(first->recordingPath.value_or(QString()), recordingsFolder() + QStringLiteral("/f12a T.m4a"));
    QVERIFY(!second->recordingPath.has_value());
    QCOMPARE(QDir(recordingsFolder()).entryList(QDir::Files), QStringList{"f12a T.m4a"});
}

void ScoreRecorderTest::lostTakeStoresNothing_data()
{
    QTest::addColumn<bool>("permitted");
    QTest::addColumn<bool>("writes");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("reportPathAlways");
    // This row and the next write no file. They differ in whether the fake recorder reports a path
    // all the same.
    QTest::newRow("no file reported") << true << false << QByteArray() << false;
    QTest::newRow("reported file missing") << true << false << QByteArray() << true;
    // Here a file exists but has no bytes, so a check for existence alone would let it through.
    QTest::newRow("empty file after a recorder error") << true << true << QByteArray() << false;
    // The screen still goes into recording, as record() waits for that. The refusal shows only at
    // the stop, as a lost take.
    QTest::newRow("permission refused") << false << true << QByteArray("take") << false;
}

void ScoreRecorderTest::lostTakeStoresNothing()
{
    QFETCH(bool, permitted);
    QFETCH(bool, writes);
    QFETCH(QByteArray, content);
    QFETCH(bool, reportPathAlways);
    Rig rig;
    rig.factory.permitted = permitted;
    // nullopt means that no file is written, while an empty array means a file of zero bytes. The
    // two must stay distinct.
    rig.factory.content = writes ? std::optional<QByteArray>(content) : std::nullopt;
    rig.factory.reportPathAlways = reportPathAlways;
    const SongPtr song = score(701, 12, QStringLiteral("a"), true, QStringLiteral("T"));
    rig.record(song);
    QCOMPARE(rig.toasts.texts(), QStringList{"出现异常，录音文件丢失"});
    QVERIFY(!song->recordingPath.has_value());
    QVERIFY(!song->hasRecording);
    // Not even an empty folder may be left behind by a take that was lost.
    QVERIFY(!QFile::exists(recordingsFolder()));
    QVERIFY(!QFile::exists(ScoreRecorder::temporaryFilePath(*song)));
    QVERIFY(!rig.screen.recording());
    QVERIFY(!rig.recorder->hasRecorder());
}

void ScoreRecorderTest::failedStartStaysIdle_data()
{
    QTest::addColumn<bool>("recordable");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("toast");
    QTest::newRow("no device or no AAC encoder") << false << ""
                                                 << "出现异常";
    // A text that comes with the error is shown as it is; the general message appears only when
    // there is none.
    QTest::newRow("start error with its text") << true << "设备忙"
                                               << "设备忙";
    QTest::newRow("start error without text") << true << ""
                                              << "出现异常";
}

void ScoreRecorderTest::failedStartStaysIdle()
{
    QFETCH(bool, recordable);
    QFETCH(QString, error);
    QFETCH(QString, toast);
    Rig rig;
    rig.factory.recordable = recordable;
    rig.factory.startResult = RecorderStart{false, error};
    rig.screen.setDisplayedScore(score(701, 12, QStringLiteral("a"), true, QStringLiteral("T")));
    rig.recorder->startRecording();
    // A failed start does not set recording, so the toast is the sign to wait for. Rig::record()
    // would run into its timeout here.
    QVERIFY(waitUntil([&]() { return !rig.toasts.texts().isEmpty(); }));
    QCOMPARE(rig.toasts.texts(), QStringList{toast});
    QVERIFY(!rig.recorder->hasRecorder());
    QVERIFY(!rig.screen.recording());
    QVERIFY(waitUntil([&]() { return rig.factory.last() == nullptr; })); // released

    // Idle again: the next press tries anew.
    rig.recorder->startRecording();
    // One recorder from the failed start and one from this press. The count is read without
    // waiting, so the recorder has to be made within the startRecording() call itself.
    QCOMPARE(rig.factory.made.size(), 2);
}

// The old file holds 23 bytes and the new take 3, so writing over the old one without truncating
// it would leave a visible tail.
void ScoreRecorderTest::earlierRecordingIsReplaced()
{
    Rig rig;
    const QString target = recordingsFolder() + QStringLiteral("/f12a T.m4a");
    QVERIFY(QDir().mkpath(recordingsFolder()));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an earlier, longer take");
    // Closing flushes the bytes to disk and lets go of the file before the recorder replaces it.
    old.close();
    rig.factory.content = QByteArray("new");
    rig.record(score(701, 12, QStringLiteral("a"), true, QStringLiteral("T")));
    QCOMPARE(readAll(target), QStringLiteral("new"));
    // Hidden files are listed as well, so a backup or partial file with a leading dot would be
    // noticed.
    QCOMPARE(QDir(recordingsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"f12a T.m4a"});
}

QTEST_GUILESS_MAIN(ScoreRecorderTest)
#include "tst_score_recorder.moc"
