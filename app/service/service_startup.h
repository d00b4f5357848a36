#pragma once

#include <functional>

// The service's part of the start sequence. The shell runs the sequence and passes its
// registrars in, so this room needs nothing from above it.
namespace ServiceStartup {
using StepRegistrar = std::function<void(std::function<void()>)>;

// Adds, in this order, the probes of the primary and secondary API host, the configuration
// refresh, the loading of the download hosts and the host-list refresh as background steps
// (none is waited for), and the close step that removes this run's cached downloads when
// "ClearCache" is on.
void install(const StepRegistrar& addBackgroundStep, const StepRegistrar& addCloseStep);
} // namespace ServiceStartup
