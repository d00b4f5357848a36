#pragma once

#include "app/service/account_controller.h"
#include "tests/support/fake_credential_store.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recorded_toasts.h"
#include "tests/support/scripted_sheets.h"
#include "tests/support/service_test_state.h"
#include "tests/support/test_environment.h"

#include <QPointer>
#include <memory>

// One run of the app as far as the account needs it: clean preferences pointed at the given
// API host, fake platform services with a keyring (the fake one unless the test brings a real
// store), recorded toasts, scripted sheets, a counted account-panel opener and the registered
// AccountController.
class AccountTestRig
{
public:
    explicit AccountTestRig(const QString& apiUrl, CredentialStore* store = nullptr);
    ~AccountTestRig();
    AccountTestRig(const AccountTestRig&) = delete;
    AccountTestRig& operator=(const AccountTestRig&) = delete;

    AccountController* controller() const { return m_controller; }
    // Quits and starts again: the preferences file is written and read back, the controller
    // is made anew; the keyring and the service keep what they hold.
    AccountController* restart();
    // The text of "Velmora.config" once pending changes are written.
    QByteArray preferencesFileText();

    std::unique_ptr<TestEnvironment> env;
    FakePlatform platform;
    FakeCredentialStore keyring;
    RecordedToasts toasts;
    ScriptedSheets sheets;
    int panelOpenings = 0;

private:
    AccountController* makeController();
    std::optional<ServiceTestState> m_serviceState;
    QString m_apiUrl;
    QPointer<AccountController> m_controller;
};
