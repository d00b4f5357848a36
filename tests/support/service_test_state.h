#pragma once

// Puts the online service's process-wide state back to a first start: the configuration
// cache and fallback list, the host lists, the downloaded-files list and the time-out.
namespace ServiceTestState {
void reset();
} // namespace ServiceTestState
