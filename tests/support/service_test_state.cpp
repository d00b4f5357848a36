/*
 * Holds one host state at a time and resets the REST client's time-out whenever that state is made
 * or dropped.
 */
#include "tests/support/service_test_state.h"

#include "app/service/rest_client.h"

ServiceTestState::ServiceTestState(std::optional<QStringList> fallbackHosts)
    : m_hosts(std::make_unique<ServiceHostState>(std::move(fallbackHosts)))
{
    RestClient::setTimeoutMillisForTests(0);
}

ServiceTestState::~ServiceTestState()
{
    m_hosts.reset();
    RestClient::setTimeoutMillisForTests(0);
}

void ServiceTestState::restart(std::optional<QStringList> fallbackHosts)
{
    // Dropped first, so the old and new states never exist together.
    m_hosts.reset();
    m_hosts = std::make_unique<ServiceHostState>(std::move(fallbackHosts));
    RestClient::setTimeoutMillisForTests(0);
}
