#include "tests/support/fake_recorder.h"

#include <QCoro/QCoroSignal>
#include <QFile>

QCoro::Task<bool> FakeRecorder::hasPermission()
{
    calls << QStringLiteral("hasPermission");
    co_return permitted;
}

QCoro::Task<RecorderStart> FakeRecorder::start(QString path, RecordingSettings settings)
{
    calls << QStringLiteral("start");
    startedPath = path;
    settingsSeen = settings;
    co_return startResult;
}

QCoro::Task<QString> FakeRecorder::stop()
{
    calls << QStringLiteral("stop");
    if (holdStop)
        co_await qCoro(this, &FakeRecorder::stopReleased);
    if (startedPath.isEmpty())
        co_return QString();
    if (content) {
        QFile file(startedPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(*content);
        co_return startedPath;
    }
    co_return reportPathAlways ? startedPath : QString();
}

RecorderBackend* FakeRecorderFactory::createRecorder(QObject* owner)
{
    auto* recorder = new FakeRecorder(owner);
    recorder->recordable = recordable;
    recorder->permitted = permitted;
    recorder->startResult = startResult;
    recorder->content = content;
    recorder->reportPathAlways = reportPathAlways;
    recorder->holdStop = holdStop;
    made << recorder;
    return recorder;
}
