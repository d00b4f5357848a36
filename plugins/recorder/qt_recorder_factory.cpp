/*
 * Turns the media library on disk into recorder objects: the constructor only works out the
 * library's path, and createRecorder loads it and calls its exported creation function.
 */
#include "plugins/recorder/qt_recorder_factory.h"

#include "app/platform/plugin_registrar.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

QtRecorderFactory::QtRecorderFactory(const QString& libraryFolder, QObject* parent) : RecorderFactory(parent)
{
    const QString folder = libraryFolder.isEmpty()
                               ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"))
                               : libraryFolder;
    m_libraryPath = QDir(folder).filePath(QStringLiteral(VELMORA_MEDIA_LIBRARY));
}

RecorderBackend* QtRecorderFactory::createRecorder(QObject* owner)
{
    // The library stays loaded for the rest of the run: its recorders outlive this call.
    QLibrary library(m_libraryPath);
    using Create = RecorderBackend* (*)(QObject*);
    // A failed load and a missing symbol both end in null. The name and signature must match the
    // library's extern "C" function, since the cast is not checked.
    const auto create = library.load()
                            ? reinterpret_cast<Create>(library.resolve("velmora_create_recorder_backend"))
                            : nullptr;
    return create ? create(owner) : nullptr;
}

void registerRecorderPlugin(PluginRegistrar& registrar, QObject* owner)
{
    registrar.provide<RecorderFactory>(new QtRecorderFactory(QString(), owner));
}
