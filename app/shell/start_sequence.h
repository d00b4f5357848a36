#pragma once

#include "app/shell/app_service.h"

#include <functional>
#include <vector>

// The app's start while the start page shows, in its order: what each room adds to it is
// listed in start_sequence.cpp, so a new step is one line there.
namespace StartSequence {
using ShowMainPage = std::function<void()>;

// Every step of the app service's start sequence, ending with the hand-over to the main page.
StartSteps appSteps(ShowMainPage showMainPage);
// The rooms' parts of it, each in its order.
std::vector<StartSteps::BackgroundStep> serviceSteps();
std::vector<StartSteps::AwaitedStep> librarySteps();
// What the window's close clears; added before the controllers add theirs.
void addCloseSteps();
// What runs after every successful log-in, in this order.
void addAfterLoginSteps();
} // namespace StartSequence
