/*
 * Each start method creates its server, starts it and only then stores its address as the API
 * host, so a failed start leaves that preference untouched.
 */
#include "tests/support/server_test_rig.h"

#include "app/core/preference_keys.h"

LocalServiceLauncher::Options ServerTestRig::catalogueOptions()
{
    LocalServiceLauncher::Options options;
    options.catalogueSqlDir = QStringLiteral(VELMORA_SOURCE_DIR "/assets/sql");
    return options;
}

bool ServerTestRig::startService(QString* error, LocalServiceLauncher::Options options)
{
    // The new launcher is built before an earlier one is destroyed.
    service = std::make_unique<LocalServiceLauncher>(std::move(options));
    if (!service->start(error))
        return false;
    PrefKeys::TestApiHost.set(service->apiUrl());
    return true;
}

bool ServerTestRig::startRecordingServer()
{
    server = std::make_unique<RecordingServer>();
    if (server->start().isEmpty())
        return false;
    PrefKeys::TestApiHost.set(server->url());
    return true;
}
