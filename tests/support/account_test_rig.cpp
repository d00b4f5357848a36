/*
 * Starts, restarts and tears down the account part of the app for a test. The constructor readies
 * service state, preferences and credential store before makeController() creates the controller,
 * since that order gives it a complete surrounding. restart() and the destructor first wait for
 * the stored login to settle, so that work is done before the state around it goes.
 */
#include "tests/support/account_test_rig.h"

#include "app/core/preference_keys.h"
#include "app/core/preferences.h"
#include "app/core/registry.h"
#include "app/platform/plugin_registrar.h"
#include "app/service/account_panel_opener.h"
#include "tests/support/service_test_state.h"

#include <QFile>

namespace {
// The counter is borrowed and must outlive the opener. After a restart a new opener goes on adding
// to the same number.
class CountingPanelOpener : public AccountPanelOpener
{
public:
    explicit CountingPanelOpener(int* openings) : m_openings(openings) {}
    void openAccountPanel() override { ++*m_openings; }

private:
    int* m_openings;
};
} // namespace

AccountTestRig::AccountTestRig(const QString& apiUrl, CredentialStore* store)
    : env(std::make_unique<TestEnvironment>()), m_apiUrl(apiUrl)
{
    m_serviceState.emplace();
    env->loadPrefs();
    // Set only here: restart() relies on the preferences file to bring the host back.
    PrefKeys::TestApiHost.set(apiUrl);
    platform.registrar.provide<CredentialStore>(store ? store : &keyring);
    PluginRegistrar::setMainRegistrar(&platform.registrar);
    m_controller = makeController();
}

AccountTestRig::~AccountTestRig()
{
    if (m_controller)
        QCoro::waitFor(m_controller->storedLogin().settled());
    env.reset();
    // The registrar is a member of this rig, so the global pointer must not outlast it.
    PluginRegistrar::setMainRegistrar(nullptr);
}

AccountController* AccountTestRig::makeController()
{
    // Made with the controller, since a restart clears the registry.
    Registry::serve<AccountPanelOpener>(std::make_shared<CountingPanelOpener>(&panelOpenings));
    Registry::put<AccountController>([]() { return new AccountController(); });
    return Registry::find<AccountController>();
}

AccountController* AccountTestRig::restart()
{
    if (m_controller)
        QCoro::waitFor(m_controller->storedLogin().settled());
    // Written out before reset(), or pending changes would be missing when the file is read back.
    Preferences::instance().flush();
    Registry::clear();
    m_serviceState->restart();
    Preferences::instance().reset();
    env->loadPrefs();
    m_controller = makeController();
    return m_controller;
}

QByteArray AccountTestRig::preferencesFileText()
{
    Preferences::instance().flush();
    QFile file(env->prefsPath());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
