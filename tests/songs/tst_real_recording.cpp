// ctest-labels: audio
#include "app/core/paths.h"
#include "app/platform/plugin_registrar.h"
#include "app/songs/score_recorder.h"
#include "app/viewer/score_controller.h"
#include "plugins/recorder/qt_recorder_factory.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The real factory, keeping the recorder it made so the test can follow its duration.
class WatchedRecorderFactory : public QtRecorderFactory
{
public:
    WatchedRecorderFactory() : QtRecorderFactory(QStringLiteral(VELMORA_BINARY_DIR "/data")) {}
    RecorderBackend* createRecorder(QObject* owner) override
    {
        last = QtRecorderFactory::createRecorder(owner);
        // The recorder is both sender and context, so the connection ends with it. The lambda
        // writes into this factory, which therefore has to outlive the recorder.
        QObject::connect(last, &RecorderBackend::durationChanged, last,
                         [this](qint64 ms) { reportedMs = ms; });
        return last;
    }
    // The recorder belongs to the owner passed in, not to the factory; QPointer turns null when it
    // is deleted.
    QPointer<RecorderBackend> last;
    // Last duration the recorder announced, in milliseconds; the test uses it both to decide when
    // to stop and as the expected length of the file.
    qint64 reportedMs = 0;
};
} // namespace

// A real take through Qt Multimedia, from a private PulseAudio server whose only input hears a sine.
class RealRecordingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void takeIsAacLcStereoOfTheRecordedLength();

private:
    QString script() const { return QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/pulse-null-sink.sh"); }
    QTemporaryDir m_pulseDir;
    bool m_pulseStarted = false;
};

void RealRecordingTest::initTestCase()
{
    QProcess start;
    start.start(QStringLiteral("bash"),
                {script(), QStringLiteral("start"), m_pulseDir.path(), QStringLiteral("sine")});
    if (!start.waitForFinished(20000) || start.exitStatus() != QProcess::NormalExit ||
        start.exitCode() != 0) {
        const QString reason = QString::fromUtf8(start.readAllStandardError()).trimmed();
        QSKIP(qPrintable(QStringLiteral("no sound server can start here: ") +
                         (reason.isEmpty() ? start.errorString() : reason)));
    }
    m_pulseStarted = true;
    const QString line = QString::fromUtf8(start.readAllStandardOutput()).trimmed();
    QVERIFY2(line.startsWith(QStringLiteral("PULSE_SERVER=")), qPrintable(line));
    qputenv("PULSE_SERVER", line.mid(13).toUtf8());
    // A missing sound server only skips the test, but a missing analysis tool aborts the run, so
    // the format checks cannot drop out unnoticed.
    if (QStandardPaths::findExecutable(QStringLiteral("gst-discoverer-1.0")).isEmpty())
        qFatal("gst-discoverer-1.0 must be installed for the recording test (scripts/deps.sh)");
}

void RealRecordingTest::cleanupTestCase()
{
    if (m_pulseStarted)
        QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), m_pulseDir.path()});
}

// Records about three seconds through the app's own recorder, then lets an independent tool read
// the file's format and length.
void RealRecordingTest::takeIsAacLcStereoOfTheRecordedLength()
{
    TestEnvironment env;
    env.loadPrefs();
    PluginRegistrar registrar;
    WatchedRecorderFactory factory;
    registrar.provide<RecorderFactory>(&factory);
    PluginRegistrar::setMainRegistrar(&registrar);
    // The main registrar is a global pointer to a local object. The guard clears it on every
    // return, including the early ones from a failed QVERIFY, and runs before the registrar is
    // destroyed.
    auto cleanup = qScopeGuard([]() { PluginRegistrar::setMainRegistrar(nullptr); });
    RecordedToasts toasts;
    ScoreController screen;
    auto recorder = std::make_shared<ScoreRecorder>([&]() { return &screen; });

    // These fields make up the expected file name: the addendum flag gives "f", then number 12,
    // tag "a" and name "T", hence "f12a T.m4a" in the book's folder.
    auto song = SongPtr::create();
    song->id = 801;
    song->bookId = 1;
    song->bookName = QStringLiteral("晨星");
    song->no = 12;
    song->multiTag = QStringLiteral("a");
    song->isAddendum = true;
    song->name = QStringLiteral("T");
    screen.setDisplayedScore(song);

    recorder->startRecording();
    // Recording starts asynchronously. If it does not start, the toasts shown are printed as the
    // likely reason.
    QVERIFY2(waitUntil([&]() { return screen.recording(); }, 10000), qPrintable(toasts.texts().join('|')));
    // Sound reaches the recorder some time after the start; the length counts what was heard.
    QVERIFY(waitUntil([&]() { return factory.reportedMs >= 3000; }, 15000));
    QCoro::waitFor(recorder->stopRecording());
    // Read after the stop has finished, because the duration can still grow until then.
    const qint64 reportedMs = factory.reportedMs;
    QVERIFY2(toasts.texts().isEmpty(), qPrintable(toasts.texts().join('|')));

    const QString target = dataRootPath() + QStringLiteral("/晨星/录音/f12a T.m4a");
    QCOMPARE(song->recordingPath.value_or(QString()), target);
    QVERIFY(QFileInfo(target).size() > 0);

    QProcess discoverer;
    discoverer.start(QStringLiteral("gst-discoverer-1.0"), {QStringLiteral("-v"), target});
    QVERIFY(discoverer.waitForFinished(20000));
    const QString info = QString::fromUtf8(discoverer.readAllStandardOutput());
    QVERIFY2(info.contains(QStringLiteral("MPEG-4 AAC")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("profile=(string)lc")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("rate=(int)44100")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("channels=(int)2")), qPrintable(info));
    const auto bitrate = QRegularExpression(QStringLiteral("\\bBitrate: (\\d+)")).match(info);
    QVERIFY2(bitrate.hasMatch(), qPrintable(info));
    // Two percent of 128000 is 2560, so 125440 to 130560 bits per second pass.
    QVERIFY2(qAbs(bitrate.captured(1).toDouble() - 128000) <= 128000 * 0.02, qPrintable(bitrate.captured(0)));
    const auto duration =
        QRegularExpression(QStringLiteral("Duration: (\\d+):(\\d+):(\\d+\\.\\d+)")).match(info);
    QVERIFY2(duration.hasMatch(), qPrintable(info));
    // A printed duration of 0:00:03.105 gives 0 * 3600 + 0 * 60 + 3.105 = 3.105 seconds.
    const double seconds = duration.captured(1).toDouble() * 3600 + duration.captured(2).toDouble() * 60 +
                           duration.captured(3).toDouble();
    // With 3050 ms reported, a file of 3.105 s is off by 0.055 s and passes; a difference above
    // 0.15 s fails.
    QVERIFY2(qAbs(seconds - reportedMs / 1000.0) <= 0.15,
             qPrintable(QStringLiteral("file %1 s, reported %2 ms").arg(seconds).arg(reportedMs)));
}

QTEST_MAIN(RealRecordingTest)
#include "tst_real_recording.moc"
