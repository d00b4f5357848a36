#pragma once

#include <functional>

// What runs when the main window closes or the user leaves by a double back request:
// steps are added by the rooms that own something to clear or stop.
namespace CloseCleanup {
void addStep(std::function<void()> step);
void run();
bool hasRun();
void resetForTests();
} // namespace CloseCleanup
