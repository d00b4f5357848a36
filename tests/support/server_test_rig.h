#pragma once

#include "tests/support/local_service_launcher.h"
#include "tests/support/recording_server.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QString>
#include <memory>

// A clean run of the app whose API host is a server of the test's own on loopback: the test
// environment, a first start's service state, and the local service or a recording server.
// The server goes first, the environment last.
class ServerTestRig
{
public:
    ServerTestRig() = default;
    ServerTestRig(const ServerTestRig&) = delete;
    ServerTestRig& operator=(const ServerTestRig&) = delete;

    // The local service serving the shipped catalogue.
    static LocalServiceLauncher::Options catalogueOptions();
    // Starts the local service and makes it the API host.
    bool startService(QString* error, LocalServiceLauncher::Options options = catalogueOptions());
    // Starts a recording server and makes it the API host.
    bool startRecordingServer();

    TestEnvironment env;
    ServiceTestState state;
    std::unique_ptr<LocalServiceLauncher> service;
    std::unique_ptr<RecordingServer> server;
};
