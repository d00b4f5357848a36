#pragma once

// The few steps of the program's start that differ by platform.
namespace HostPlatform {
// Windows: attach or open a console, initialise COM. Linux: nothing.
void beginProcess();
void endProcess();
} // namespace HostPlatform
