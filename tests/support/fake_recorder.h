#pragma once

#include "app/platform/recorder_factory.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

// A scripted recorder: start and stop resolve at once unless the test holds them, and stop
// writes the scripted bytes to the started path.
class FakeRecorder : public RecorderBackend
{
    Q_OBJECT
public:
    using RecorderBackend::RecorderBackend;

    bool recordable = true;
    bool permitted = true;
    RecorderStart startResult{true, QString()};
    // Written at stop; none: nothing is written and no path is reported.
    std::optional<QByteArray> content = QByteArray("take");
    // Reports the path even when nothing was written there.
    bool reportPathAlways = false;
    bool holdStop = false;

    QStringList calls;
    QString startedPath;
    RecordingSettings settingsSeen;

    bool canRecord() const override { return recordable; }
    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<RecorderStart> start(QString path, RecordingSettings settings) override;
    QCoro::Task<QString> stop() override;
    // Lets a held stop finish.
    void releaseStop() { Q_EMIT stopReleased(); }

Q_SIGNALS:
    void stopReleased();
};

class FakeRecorderFactory : public RecorderFactory
{
    Q_OBJECT
public:
    using RecorderFactory::RecorderFactory;
    // Copied onto every recorder made from now on.
    bool recordable = true;
    bool permitted = true;
    RecorderStart startResult{true, QString()};
    std::optional<QByteArray> content = QByteArray("take");
    bool reportPathAlways = false;
    bool holdStop = false;

    QList<QPointer<FakeRecorder>> made;
    RecorderBackend* createRecorder(QObject* owner) override;
    FakeRecorder* last() const { return made.isEmpty() ? nullptr : made.constLast().data(); }
};
