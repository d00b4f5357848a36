#pragma once

#include "app/service/service_host_state.h"

#include <QStringList>
#include <memory>
#include <optional>

// The online service's state of a first start, for as long as a test holds it: its own host
// state (the configuration cache, the fallback list, the host lists, no downloaded files) and
// the 15 s time-out.
class ServiceTestState
{
public:
    explicit ServiceTestState(std::optional<QStringList> fallbackHosts = std::nullopt);
    ~ServiceTestState();

    ServiceHostState& hosts() { return *m_hosts; }
    // A later start of the same installation: what the preferences keep stays, the rest is new.
    void restart(std::optional<QStringList> fallbackHosts = std::nullopt);

private:
    std::unique_ptr<ServiceHostState> m_hosts;
};
