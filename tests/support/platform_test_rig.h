#pragma once

#include "tests/support/fake_credential_store.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/test_environment.h"

#include <QString>

// A clean app with its preferences loaded, fake platform services as the main registrar with
// an in-memory keyring, recorded toasts, and the data folder "Velmora" in the documents folder.
class PlatformTestRig
{
public:
    PlatformTestRig();
    ~PlatformTestRig();
    PlatformTestRig(const PlatformTestRig&) = delete;
    PlatformTestRig& operator=(const PlatformTestRig&) = delete;

    TestEnvironment env;
    FakePlatform platform;
    FakeCredentialStore* keyring = nullptr; // owned by the platform
    RecordedToasts toasts;
    QString dataRoot;
};
