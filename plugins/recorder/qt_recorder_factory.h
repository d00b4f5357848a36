#pragma once

#include "app/platform/recorder_factory.h"

class PluginRegistrar;

#include <QString>

// Makes recorders over QtMultimedia, which live in the media library: it is loaded at the first
// take, so a run that never records neither waits for it at start nor keeps it in memory.
// Without the library there is no recorder (createRecorder gives null).
class QtRecorderFactory : public RecorderFactory
{
    Q_OBJECT
public:
    // libraryFolder: the folder of the media library; empty for "data" beside the program.
    explicit QtRecorderFactory(const QString& libraryFolder = QString(), QObject* parent = nullptr);
    RecorderBackend* createRecorder(QObject* owner) override;

private:
    QString m_libraryPath;
};

void registerRecorderPlugin(PluginRegistrar& registrar, QObject* owner);
