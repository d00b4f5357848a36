#pragma once

// Small pieces the benchmark programs share.

#include "app/core/app_environment.h"
#include "app/core/preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <benchmark/benchmark.h>

namespace Bench {
// Puts the app's support, documents and cache folders under the root and starts with empty
// preferences kept in the support folder.
inline void useAppFolders(const QString& root)
{
    AppEnvironment::supportDir = root + QStringLiteral("/support");
    AppEnvironment::documentsDir = root + QStringLiteral("/documents");
    AppEnvironment::cacheDir = root + QStringLiteral("/cache");
    QDir().mkpath(AppEnvironment::supportDir);
    Preferences::instance().reset();
    Preferences::instance().setFilePath(AppEnvironment::supportDir + QStringLiteral("/Velmora.config"));
}

// Runs the benchmarks the command line names, with the event loop's application they need.
inline int runBenchmarks(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace Bench
